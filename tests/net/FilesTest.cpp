// Files and standard input/output as transports: a file's lines read on their own
// thread without loss, a pipe standing in for standard input, and the writer whose file
// is whole or absent.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "net/Files.h"
#include "tests/net/Tools.h"

namespace {

using namespace nettest;

net::Opened OpenName(const std::string& name, net::Options o = {}) {
    const net::AddressResult a = net::ParseAddress(name);
    EXPECT_TRUE(a.ok()) << a.error;
    return net::Open(a.address, o);
}

TEST(FileLink, ReadsEveryLineOfABigFileWithoutLoss) {
    TempDir d;
    // Far more lines than a live mailbox holds: a file waits for the consumer instead.
    constexpr int kLines = 50000;
    std::string text;
    for (int i = 0; i < kLines; ++i) text += "{\"seq\":" + std::to_string(i) + "}\n";
    text += "{\"last\":true}";  // a file's last line needs no newline
    WriteText(d / "run.jsonl", text);
    net::Opened o = OpenName(d / "run.jsonl");
    ASSERT_TRUE(o.endpoint) << o.error;
    Collected got;
    ASSERT_TRUE(CollectUntil(*o.endpoint, got, [](const Collected& c) { return c.lines.size() == kLines + 1; }));
    for (int i = 0; i < kLines; ++i) ASSERT_EQ(got.lines[i].text, "{\"seq\":" + std::to_string(i) + "}");
    EXPECT_EQ(got.lines.back().text, "{\"last\":true}");
    ASSERT_TRUE(WaitFor([&] { return o.endpoint->ReadHealth().ended; }));
    const net::Health h = o.endpoint->ReadHealth();
    EXPECT_EQ(h.droppedLines, 0u);
    EXPECT_EQ(h.linesReceived, kLines + 1u);
    EXPECT_EQ(h.bytesReceived, text.size());
    EXPECT_FALSE(h.connected);
}

TEST(FileLink, CloseStopsAReaderWaitingForTheConsumer) {
    TempDir d;
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "line\n";
    WriteText(d / "big.jsonl", text);
    net::Opened o = OpenName(d / "big.jsonl");
    ASSERT_TRUE(o.endpoint);
    ASSERT_TRUE(WaitFor([&] { return o.endpoint->Inbox().Counts()[4].held > 0; }));
    EXPECT_EQ(o.endpoint->Close(), "");  // returns although nobody drained
    EXPECT_TRUE(o.endpoint->ReadHealth().ended);
}

TEST(FileLink, ABadFileSaysWhich) {
    TempDir d;
    struct Row {
        std::string name;
        std::string error;
    };
    const Row rows[] = {
        {d / "absent.jsonl", d / "absent.jsonl" + ": cannot open it (No such file or directory)"},
        {d.path.string(), d.path.string() + ": is a folder; give a file of JSON Lines"},
    };
    for (const Row& r : rows) {
        net::Opened o = OpenName(r.name);
        EXPECT_FALSE(o.endpoint);
        EXPECT_EQ(o.error, r.error);
    }
}

TEST(FileLink, StandardInputIsALinkToo) {
    // A pipe where standard input would be: the reader takes the same descriptor road.
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    const int saved = dup(0);
    dup2(p[0], 0);
    close(p[0]);
    net::Opened o = OpenName("-");
    ASSERT_TRUE(o.endpoint) << o.error;
    const std::string text = "{\"a\":1}\n{\"b\":2}\n{\"cut";
    ASSERT_EQ(write(p[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    Collected got;
    ASSERT_TRUE(CollectUntil(*o.endpoint, got, [](const Collected& c) { return c.lines.size() == 2; }));
    close(p[1]);  // the writer's end: standard input ends; its last line is whole
    ASSERT_TRUE(WaitFor([&] { return o.endpoint->ReadHealth().ended; }));
    got.From(*o.endpoint);
    EXPECT_EQ(got.Texts(), (std::vector<std::string>{"{\"a\":1}", "{\"b\":2}", "{\"cut"}));
    EXPECT_EQ(o.endpoint->Describe(), "-");
    o.endpoint->Close();
    dup2(saved, 0);
    close(saved);
}

TEST(FileOutput, AppearsWholeAtCloseAndNotBefore) {
    TempDir d;
    const std::string target = d / "out.jsonl";
    WriteText(target, "the old run\n");
    net::Options opt;
    opt.role = net::Role::Publish;
    opt.greeting = "{\"hello\":1}";
    net::Opened o = OpenName(target, opt);
    ASSERT_TRUE(o.endpoint) << o.error;
    for (int i = 0; i < 1000; ++i)
        EXPECT_TRUE(o.endpoint->Send(net::Channel::Sample, "{\"seq\":" + std::to_string(i) + "}"));
    EXPECT_EQ(ReadText(target), "the old run\n");  // the target untouched until the end
    EXPECT_EQ(o.endpoint->Close(), "");
    std::string want = "{\"hello\":1}\n";
    for (int i = 0; i < 1000; ++i) want += "{\"seq\":" + std::to_string(i) + "}\n";
    EXPECT_EQ(ReadText(target), want);
    // Nothing but the target is left in the folder, and it has an ordinary file's mode.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(d.path)) ++entries;
    EXPECT_EQ(entries, 1);
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(FileOutput, ClosedWithoutCloseLeavesTheTargetAsItWas) {
    TempDir d;
    const std::string target = d / "out.jsonl";
    WriteText(target, "the old run\n");
    net::Options opt;
    opt.role = net::Role::Publish;
    {
        net::Opened o = OpenName(target, opt);
        ASSERT_TRUE(o.endpoint);
        o.endpoint->Send(net::Channel::Sample, "{\"seq\":1}");
    }  // destroyed: an interrupted run, not a clean end
    EXPECT_EQ(ReadText(target), "the old run\n");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(d.path)) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(FileOutput, AFileThatCannotBeWrittenSaysWhy) {
    TempDir d;
    net::Options opt;
    opt.role = net::Role::Publish;
    struct Row {
        std::string target;
        std::string error;
    };
    const Row rows[] = {
        {d / "no/such/folder/out.jsonl", "cannot write '" + d / "no/such/folder/out.jsonl" + "': No such file or directory"},
        {d.path.string(), "cannot write '" + d.path.string() + "': Is a directory"},
    };
    for (const Row& r : rows) {
        net::Opened o = OpenName(r.target, opt);
        EXPECT_FALSE(o.endpoint);
        EXPECT_EQ(o.error, r.error);
    }
}

TEST(FileOutput, AFailedEndKeepsNothing) {
    // The folder vanishes under the writer before the rename: no target, no temporary.
    TempDir d;
    std::string error;
    const std::string folder = d / "gone";
    fs::create_directory(folder);
    auto f = net::AtomicFile::Create(folder + "/out.jsonl", &error);
    ASSERT_TRUE(f) << error;
    ASSERT_TRUE(f->Write("a line\n", &error)) << error;
    fs::remove_all(folder);  // the temporary and its folder go
    EXPECT_FALSE(f->Commit(&error));
    EXPECT_EQ(error, "cannot write '" + folder + "/out.jsonl': No such file or directory; nothing was kept");
    EXPECT_FALSE(fs::exists(folder + "/out.jsonl"));
}

TEST(StandardOutput, AClosedReaderIsAnErrorNotTheEnd) {
    // Standard output on a pipe whose reader has gone: the writer stops with a message
    // and the program goes on (the broken pipe is no signal on the writer's thread).
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    const int saved = dup(1);
    dup2(p[1], 1);
    close(p[1]);
    close(p[0]);
    net::Options opt;
    opt.role = net::Role::Publish;
    net::Opened o = OpenName("-", opt);
    ASSERT_TRUE(o.endpoint);
    o.endpoint->Send(net::Channel::Sample, "nobody reads this");
    ASSERT_TRUE(WaitFor([&] { return o.endpoint->ReadHealth().ended; }));
    EXPECT_EQ(o.endpoint->Close(), "standard output was closed by its reader");
    dup2(saved, 1);
    close(saved);
    EXPECT_FALSE(o.endpoint->Send(net::Channel::Sample, "after the end"));
}

}  // namespace
