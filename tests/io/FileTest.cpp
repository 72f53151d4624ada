// The one way the program writes a file, and reads an input, on disks that fail: whatever
// happens the target is the whole new file or the one that was there before, no
// temporary is left, and the message names the file and says why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/FileBytes.h"
#include "io/File.h"
#include "io/Interrupt.h"
#include "tests/io/Faults.h"

namespace fs = std::filesystem;

namespace {

// 40 kB that tell one writer's file from another's.
std::string Bytes(char c) { return std::string(40000, c); }

struct IoTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kelvorin-io-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::vector<std::string> Names(const fs::path& folder) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

//-----------------------------------------------------------------------------
// Writing
//-----------------------------------------------------------------------------

TEST_F(IoTest, AWriterWritesBesideItsTargetAndRenamesOverItWhenWhole) {
    const fs::path target = dir / "view.png";
    Put(target, "earlier");
    io::FileWriter w;
    ASSERT_EQ(w.Open(target.string()), "");
    // The temporary is the target's name and a tag of its own, in the same folder.
    const fs::path temp = w.Temporary();
    EXPECT_EQ(temp.parent_path(), target.parent_path());
    EXPECT_EQ(temp.filename().string().rfind("view.png.", 0), 0u) << temp;
    EXPECT_EQ(temp.extension(), ".part");
    ASSERT_EQ(w.Write(Bytes('a')), "");
    EXPECT_EQ(Slurp(target), "earlier") << "the target is untouched until the commit";
    ASSERT_EQ(w.Commit(), "");
    EXPECT_EQ(Slurp(target), Bytes('a'));
    EXPECT_EQ(Names(dir), std::vector<std::string>{"view.png"});
}

TEST_F(IoTest, AWriterThatIsNotCommittedLeavesTheEarlierFile) {
    const fs::path target = dir / "state.json";
    Put(target, "earlier");
    {
        io::FileWriter w;
        ASSERT_EQ(w.Open(target.string()), "");
        ASSERT_EQ(w.Write("half a fi"), "");
    }  // gone without a commit: a failure, a signal, an exception
    EXPECT_EQ(Slurp(target), "earlier");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"state.json"});
    io::FileWriter abandoned;
    ASSERT_EQ(abandoned.Open(target.string()), "");
    abandoned.Abandon();
    EXPECT_EQ(abandoned.Commit(), "cannot write '" + target.string() + "': it is not open");
    EXPECT_EQ(Slurp(target), "earlier");
}

// Two runs writing one file at once never share a temporary: whichever commits last
// leaves its own whole file, never a mix of the two.
TEST_F(IoTest, TwoWritersAtOnceLeaveOneWholeFile) {
    const fs::path target = dir / "events.csv";
    io::FileWriter first, second;
    ASSERT_EQ(first.Open(target.string()), "");
    ASSERT_EQ(second.Open(target.string()), "");
    EXPECT_NE(first.Temporary(), second.Temporary());
    for (int k = 0; k < 10; ++k) {  // interleaved, as two processes would
        ASSERT_EQ(first.Write(std::string(4000, 'a')), "");
        ASSERT_EQ(second.Write(std::string(4000, 'b')), "");
    }
    ASSERT_EQ(second.Commit(), "");
    EXPECT_EQ(Slurp(target), Bytes('b'));
    ASSERT_EQ(first.Commit(), "");
    EXPECT_EQ(Slurp(target), Bytes('a'));
    EXPECT_EQ(Names(dir), std::vector<std::string>{"events.csv"});

    // And as threads, many times over: every reading is one writer's whole file.
    std::vector<std::thread> writers;
    for (char c : {'x', 'y', 'z'})
        writers.emplace_back([&, c] {
            for (int k = 0; k < 20; ++k) EXPECT_EQ(io::WriteFile(target.string(), Bytes(c)), "");
        });
    for (int k = 0; k < 50; ++k) {
        const std::string now = Slurp(target);
        EXPECT_TRUE(now == Bytes('a') || now == Bytes('x') || now == Bytes('y') || now == Bytes('z'))
            << now.size() << " bytes, starting " << now.substr(0, 8);
    }
    for (std::thread& t : writers) t.join();
    EXPECT_EQ(Names(dir), std::vector<std::string>{"events.csv"});
}

// A link stays a link: the file it names is replaced. A file replaced keeps its
// permissions. A folder cannot be replaced by a file.
TEST_F(IoTest, LinksPermissionsAndFolders) {
    const fs::path real = dir / "real.json", link = dir / "link.json";
    Put(real, "earlier");
    ::chmod(real.c_str(), 0640);
    fs::create_symlink(real.filename(), link);
    ASSERT_EQ(io::WriteFile(link.string(), "new"), "");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Slurp(real), "new");
    struct stat st;
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    fs::create_directory(dir / "folder.png");
    EXPECT_EQ(io::WriteFile((dir / "folder.png").string(), "x"),
              "cannot write '" + (dir / "folder.png").string() + "': Is a directory");
    EXPECT_EQ(io::WriteFile((dir / "no/such/a.png").string(), "x"),
              "cannot write '" + (dir / "no/such/a.png").string() + "': No such file or directory");
    EXPECT_EQ(io::WriteFile("", "x"), "cannot write a file without a name");
    // A name as long as a name may be still gets a temporary beside it.
    const fs::path longest = dir / (std::string(251, 'n') + ".png");
    EXPECT_EQ(io::WriteFile(longest.string(), "x"), "");
    EXPECT_EQ(Slurp(longest), "x");
}

// The check before a long run touches nothing: an earlier file stays, no temporary stays.
TEST_F(IoTest, CheckingAPlaceLeavesItAsItWas) {
    const fs::path target = dir / "ev.csv";
    Put(target, "earlier");
    EXPECT_EQ(io::CheckWritable(target.string()), "");
    EXPECT_EQ(Slurp(target), "earlier");
    EXPECT_EQ(io::CheckWritable((dir / "none" / "ev.csv").string()),
              "cannot write '" + (dir / "none" / "ev.csv").string() + "': No such file or directory");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"ev.csv"});
}

// A writer through another library (the video encoder) gets an empty temporary of its own.
TEST_F(IoTest, ATemporaryForAnotherLibrary) {
    const fs::path target = dir / "cycle.mp4";
    std::string a, b;
    ASSERT_EQ(io::MakeTemporary(target.string(), a), "");
    ASSERT_EQ(io::MakeTemporary(target.string(), b), "");
    EXPECT_NE(a, b);
    EXPECT_TRUE(fs::exists(a));
    Put(a, "video");
    ASSERT_EQ(io::CommitTemporary(a, target.string()), "");
    EXPECT_EQ(Slurp(target), "video");
    fs::remove(b);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"cycle.mp4"});
}

//-----------------------------------------------------------------------------
// The disk fails
//-----------------------------------------------------------------------------

// Every way of writing against every way a disk fails: the message names the file and
// the reason, the earlier file is untouched, and nothing else is left in the folder. The
// shim's rows run everywhere; the real tmpfs's where the test may mount one (as root).
TEST_F(IoTest, AFailingDiskLeavesTheEarlierFileAndSaysWhy) {
    struct Disk {
        const char* name;
        const char* reason;
        std::function<std::shared_ptr<void>(const fs::path& folder)> make;  // null: cannot be had here
    };
    const Disk disks[] = {
        {"full (shim)", "No space left on device",
         [](const fs::path& f) { return std::make_shared<faults::Scope>(f, "full:10000"); }},
        {"read-only (shim)", "Read-only file system",
         [](const fs::path& f) { return std::make_shared<faults::Scope>(f, "readonly"); }},
        {"full (tmpfs)", "No space left on device",
         [](const fs::path& f) -> std::shared_ptr<void> {
             auto disk = faults::Tmpfs::Mount(f, 64 * 1024);
             if (disk) Put(f / "filler", std::string(40 * 1024, 'f'));
             return disk;
         }},
        {"read-only (tmpfs)", "Read-only file system",
         [](const fs::path& f) -> std::shared_ptr<void> {
             auto disk = faults::Tmpfs::Mount(f, 1024 * 1024);
             if (disk) Put(f / "target", "earlier");
             return disk && disk->ReadOnly() ? std::shared_ptr<void>(std::move(disk)) : nullptr;
         }},
    };
    struct Way {
        const char* name;
        std::function<std::string(const std::string& path, const std::string& bytes)> write;
    };
    const Way ways[] = {
        {"WriteFile", [](const std::string& p, const std::string& b) { return io::WriteFile(p, b); }},
        {"FileWriter, a chunk at a time",
         [](const std::string& p, const std::string& b) {
             io::FileWriter w;
             if (std::string e = w.Open(p); !e.empty()) return e;
             for (std::size_t at = 0; at < b.size(); at += 1000)
                 if (std::string e = w.Write(std::string_view(b).substr(at, 1000)); !e.empty()) return e;
             return w.Commit();
         }},
    };
    for (const Disk& disk : disks) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(disk.name) + ", " + way.name);
            const fs::path folder = dir / "disk";
            fs::create_directories(folder);
            const fs::path target = folder / "target";
            if (std::string(disk.name).find("tmpfs") == std::string::npos) Put(target, "earlier");
            std::shared_ptr<void> fault = disk.make(folder);
            if (!fault) {
                std::cout << "[ SKIPPED  ] " << disk.name << ": no tmpfs can be mounted here (root only)\n";
                fs::remove_all(folder);
                continue;
            }
            const std::string error = way.write(target.string(), std::string(200 * 1024, 'n'));
            EXPECT_EQ(error, "cannot write '" + target.string() + "': " + disk.reason);
            if (fs::exists(target)) {
                EXPECT_EQ(Slurp(target), "earlier");
            }
            EXPECT_EQ(faults::Leftovers(folder), std::vector<std::string>{});
            fault.reset();
            fs::remove_all(folder);
        }
    }
}

// A stop signal in the middle of a write: the handler only takes note, the write goes
// on and the file is whole; the writer that streams sees the note at its next piece,
// gives up, and leaves the earlier file.
TEST_F(IoTest, AStopSignalInTheMiddleOfAWrite) {
    io::CatchStopSignals();
    io::ClearStopSignal();
    const fs::path target = dir / "frame.png";
    Put(target, "earlier");
    {
        faults::Scope fault(dir, "signal:5000:" + std::to_string(SIGTERM));
        EXPECT_EQ(io::WriteFile(target.string(), Bytes('a')), "");
    }
    EXPECT_EQ(io::StopSignal(), SIGTERM);
    EXPECT_EQ(Slurp(target), Bytes('a'));

    io::ClearStopSignal();
    {
        faults::Scope fault(dir, "signal:5000:" + std::to_string(SIGHUP));
        io::FileWriter w;
        ASSERT_EQ(w.Open(target.string()), "");
        for (int k = 0; k < 10 && !io::StopSignal(); ++k) ASSERT_EQ(w.Write(std::string(4000, 'b')), "");
        EXPECT_EQ(io::StopSignal(), SIGHUP);
    }
    EXPECT_EQ(Slurp(target), Bytes('a'));
    EXPECT_EQ(Names(dir), std::vector<std::string>{"frame.png"});
    io::ClearStopSignal();
}

//-----------------------------------------------------------------------------
// Stop signals
//-----------------------------------------------------------------------------

TEST(StopSignals, EachIsNotedWokenOnAndThrownOutOfAWait) {
    io::CatchStopSignals();
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        SCOPED_TRACE(io::SignalName(signal));
        io::ClearStopSignal();
        EXPECT_NO_THROW(io::ThrowIfStopped());
        ::raise(signal);
        ::raise(SIGINT);  // a second one changes nothing: the first one is the exit code
        EXPECT_EQ(io::StopSignal(), signal);
        EXPECT_EQ(io::StopExitCode(signal), 128 + signal);
        pollfd p{io::StopSignalDescriptor(), POLLIN, 0};
        EXPECT_EQ(::poll(&p, 1, 0), 1) << "an event loop watching the descriptor wakes";
        try {
            io::ThrowIfStopped();
            ADD_FAILURE() << "no Stopped thrown";
        } catch (const io::Stopped& e) {
            EXPECT_EQ(e.Signal, signal);
            EXPECT_EQ(std::string(e.what()), std::string("stopped by ") + io::SignalName(signal));
        }
    }
    io::ClearStopSignal();
    pollfd p{io::StopSignalDescriptor(), POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 0), 0);
}

//-----------------------------------------------------------------------------
// Inputs
//-----------------------------------------------------------------------------

// An input must be a regular file of a sane size; anything else is refused without
// being read (a FIFO would wait for a writer, /dev/zero never ends).
TEST_F(IoTest, InputsAreRegularFilesReadUpToACap) {
    Put(dir / "list.txt", "one.bmp two.bmp");
    Put(dir / "big.txt", std::string(1025, 'x'));
    Put(dir / "exact.txt", std::string(1024, 'x'));
    ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", dir / "zero.txt");
    fs::create_directory(dir / "folder.txt");
    fs::create_symlink("list.txt", dir / "link.txt");
    struct Case {
        const char* name;
        int error;
        const char* reason;  // empty: read
    };
    const Case cases[] = {
        {"list.txt", 0, ""},
        {"link.txt", 0, ""},
        {"exact.txt", 0, ""},
        {"big.txt", 0, "it is larger than 1 KiB"},
        {"fifo.txt", 0, "it is a FIFO (named pipe), not a file"},
        {"zero.txt", 0, "it is a device, not a file"},
        {"folder.txt", EISDIR, "Is a directory"},
        {"none.txt", ENOENT, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = "stale";
        const io::ReadFailure failure = io::ReadInputFile((dir / c.name).string(), 1024, bytes);
        EXPECT_EQ(failure.Reason, c.reason);
        EXPECT_EQ(failure.Error, c.error);
        EXPECT_EQ(static_cast<bool>(failure), *c.reason != '\0');
        EXPECT_EQ(bytes, failure ? "" : Slurp(dir / c.name));
    }
}

TEST_F(IoTest, SameFileThroughLinksButNotByName) {
    Put(dir / "s.csv", "set Chk_x2 on\n");
    fs::create_symlink("s.csv", dir / "soft.csv");
    fs::create_hard_link(dir / "s.csv", dir / "hard.csv");
    Put(dir / "other.csv", "set Chk_x2 on\n");
    EXPECT_TRUE(io::SameFile((dir / "s.csv").string(), (dir / "soft.csv").string()));
    EXPECT_TRUE(io::SameFile((dir / "s.csv").string(), (dir / "hard.csv").string()));
    EXPECT_TRUE(io::SameFile((dir / "s.csv").string(), (dir / "." / "s.csv").string()));
    EXPECT_FALSE(io::SameFile((dir / "s.csv").string(), (dir / "other.csv").string()));
    EXPECT_FALSE(io::SameFile((dir / "none.csv").string(), (dir / "none.csv").string()));
    EXPECT_FALSE(io::SameFile("", ""));
}

TEST(SizeText, AsAMessageSaysIt) {
    EXPECT_EQ(io::SizeText(16u << 20), "16 MiB");
    EXPECT_EQ(io::SizeText(64u << 10), "64 KiB");
    EXPECT_EQ(io::SizeText(1000), "1000 bytes");
    EXPECT_EQ(io::SizeText(1), "1 byte");
}

}  // namespace

int main(int argc, char** argv) {
    faults::RequireShim(argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
