// Record and replay: a recorded link replays to the same event log, seeks land where
// playing lands, a hand-made bad trace gives its findings, recorded lines come back as
// they were received, and the one writer leaves a file whole or absent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "link/Link.h"
#include "link/OutputFile.h"
#include "link/Player.h"
#include "link/Publish.h"
#include "link/Trace.h"
#include "tests/link/LinkFixture.h"
#include "track/EventLog.h"

namespace {

namespace fs = std::filesystem;

// A folder of the test's own, empty, removed afterwards.
struct Scratch {
    fs::path dir;
    // The name keeps the tests of one run apart and the process id keeps runs at the same time
    // apart. A folder left by an earlier process with the same id is cleared first, as Files()
    // counts whatever is there.
    explicit Scratch(const char* name)
        : dir(fs::temp_directory_path() / (std::string("kelvorin-link-") + name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // The tests declare their Scratch before the files and players that use it, so it is destroyed
    // after them.
    ~Scratch() { fs::remove_all(dir); }
    std::string operator/(const char* name) const { return (dir / name).string(); }
    std::size_t Files() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {})); }
};

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A failed ASSERT returns from this function only, which is why it must be void; the calling test
// goes on and fails at its next use of the file.
void WriteFile(const std::string& path, const std::string& text) {
    live::OutputFile out;
    ASSERT_EQ(out.Open(path), "");
    ASSERT_TRUE(out.Write(text));
    ASSERT_EQ(out.Commit(), "");
}

// The transfer played on a tool of its own, published at every tick: the lines a
// source would send, each with its time.
std::vector<std::pair<double, std::string>> TransferStream(int ticks) {
    LinkTool source;
    Ctl<TButton>(*source.tool, "Btn_AnimationStart")->Click();
    live::Publisher publisher;
    std::vector<std::pair<double, std::string>> lines;
    std::string out = live::Publisher::Hello("kelvorin", "test");
    for (int i = 0; i <= ticks; ++i) {
        // The first round publishes before the clock moves, so the start of the transfer is in the
        // stream and ticks + 1 rounds are published. At 50 ms a tick, 600 ticks are 30 s.
        if (i > 0) source.clock.Advance(50);
        publisher.Publish(*source.tool, source.clock.Now() / 1000.0, out);
        std::size_t at = 0;
        for (std::size_t nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1)
            lines.emplace_back(source.clock.Now() / 1000.0, out.substr(at, nl - at));
        out.clear();
    }
    return lines;
}

// What a replay leaves in the tool: every control the model drives, the FOUP slots and
// the event log.
std::string Where(const Tool& tool) {
    // Controls and slots go on the first line and the event log follows the newline, so a caller
    // can compare the whole or cut at the first newline and compare the panel alone.
    std::string s;
    for (const live::FieldRow& row : live::Fields()) {
        if (!row.control) continue;
        const TControl* c = tool.FindControl(row.control);
        if (const auto* bar = dynamic_cast<const TTrackBar*>(c)) s += std::to_string(bar->Position());
        if (const auto* combo = dynamic_cast<const TComboBox*>(c)) s += std::to_string(combo->ItemIndex());
        if (const auto* box = dynamic_cast<const TCheckBox*>(c)) s += box->Checked() ? "+" : "-";
        s += " ";
    }
    for (const auto& port : tool.State().FoupSlots)
        for (bool slot : port) s += slot ? "1" : "0";
    return s + "\n" + track::EventsJsonLines(tool.Tracking().Events());
}

TEST(LinkTrace, ARecordedLinkReplaysToTheSameEventLog) {
    Scratch scratch("record");
    auto stream = TransferStream(600);  // 30 s of the transfer: picks, places, valves
    // Both bad lines are put in from the front to the back, so the second index counts the first
    // insertion too. Their times, 2 and 4, are close to those of their neighbours.
    stream.insert(stream.begin() + 40, {2.0, "{\"kind\":\"sample\",\"t\":2"});  // a writer gone mid-line
    stream.insert(stream.begin() + 80, {4.0, "{\"kind\":\"sample\",\"t\":4,\"stations\":{\"ALG\":\"\xfe\"}}"});

    LinkTool live;
    live::Link link(*live.tool);
    live::OutputFile recording;
    ASSERT_EQ(recording.Open(scratch / "rec.jsonl"), "");
    for (const auto& [t, line] : stream) {
        // The receiver's clock runs 1000 s and a millisecond ahead of the source's. The replay can
        // arrive at the same clock offset only by using the times in the recording.
        const double rx = 1000 + t + 0.001;
        // Each line is recorded before Receive judges it, so the refused ones are in the file and
        // can be refused again in the replay.
        recording.Write(live::RecordLine(line, rx) + "\n");
        if (const live::Received r = link.Receive(line, rx);
            r.What == live::Received::Taken && r.Of == live::Kind::Sample)
            link.DriveLatest();
    }
    // Only the length of such a line is passed on, both to the recording and to the link; its
    // bytes are not needed.
    recording.Write(live::RecordOverLong(10u << 20, 1031) + "\n");
    link.ReceiveOverLong(10u << 20, 1031);
    ASSERT_EQ(recording.Commit(), "");
    const track::EventLog& events = live.tool->Tracking().Events();
    // Two empty logs would also be equal, so the comparison below needs proof that something was
    // logged.
    ASSERT_GT(events.Count(), 10);

    LinkTool replayed;
    live::TracePlayer player(*replayed.tool);
    ASSERT_EQ(player.Open(scratch / "rec.jsonl"), "");
    EXPECT_EQ(player.Lines(), static_cast<std::int64_t>(stream.size() + 1));
    ASSERT_EQ(player.RunToEnd(), "");
    EXPECT_EQ(track::EventsJsonLines(replayed.tool->Tracking().Events()), track::EventsJsonLines(events));
    EXPECT_EQ(Where(*replayed.tool), Where(*live.tool));
    const live::Health a = link.HealthAt(1031), b = player.Follower().HealthAt(1031);
    EXPECT_EQ(b.Invalid, 3) << "the cut line, the bytes that are no text and the line too long, as when received";
    EXPECT_EQ(b.Invalid, a.Invalid);
    EXPECT_EQ(b.LastInvalid, a.LastInvalid);
    EXPECT_EQ(b.Samples, a.Samples);
    EXPECT_NEAR(b.ClockOffset, a.ClockOffset, 1e-9);
}

TEST(LinkTrace, SeeksLandWherePlayingLands) {
    Scratch scratch("seek");
    std::string text;
    for (const auto& [t, line] : TransferStream(400)) text += live::RecordLine(line, t) + "\n";
    WriteFile(scratch / "trace.jsonl", text);

    LinkTool a, b;
    live::TracePlayer seeking(*a.tool), stepping(*b.tool);
    ASSERT_EQ(seeking.Open(scratch / "trace.jsonl"), "");
    ASSERT_EQ(stepping.Open(scratch / "trace.jsonl"), "");
    ASSERT_EQ(seeking.RunToEnd(), "");
    const std::string end = Where(*a.tool);
    const std::int64_t half = seeking.Lines() / 2;
    // Going back must undo more than the controls: Where also holds the event log, so events
    // logged after the halfway line have to be gone.
    ASSERT_EQ(seeking.SeekLine(half), "");  // back from the end
    for (std::int64_t i = 0; i < half; ++i) ASSERT_TRUE(stepping.Step());
    EXPECT_EQ(seeking.Position(), half);
    EXPECT_EQ(Where(*a.tool), Where(*b.tool));
    ASSERT_EQ(seeking.SeekTime(seeking.End()), "");  // and on to the end again
    EXPECT_EQ(Where(*a.tool), end);
    EXPECT_TRUE(seeking.AtEnd());
    ASSERT_EQ(seeking.SeekLine(0), "");
    // The temporary LinkTool lives until its state has been written to a string, so no pointer
    // into it is left over.
    EXPECT_EQ(Where(*a.tool), Where(*LinkTool().tool)) << "the tool as the trace found it";
}

// Timed play: the trace's clock runs at the speed asked, pauses, and ends where the trace does.
TEST(LinkTrace, TimedPlayFollowsTheTracesClock) {
    Scratch scratch("timed");
    std::string text;
    for (const auto& [t, line] : TransferStream(200)) text += live::RecordLine(line, t) + "\n";
    WriteFile(scratch / "trace.jsonl", text);
    LinkTool tool, ref;
    live::TracePlayer player(*tool.tool), reference(*ref.tool);
    ASSERT_EQ(player.Open(scratch / "trace.jsonl"), "");
    ASSERT_EQ(reference.Open(scratch / "trace.jsonl"), "");
    player.SetSpeed(2);
    // 60 frames of 1/60 s at double speed make 2 s of the trace's time, well inside its 10 s.
    for (int frame = 0; frame < 60; ++frame) player.Advance(1.0 / 60);  // a second at x2
    EXPECT_NEAR(player.Time(), player.Start() + 2.0, 1e-9);
    EXPECT_GT(player.Position(), 10);
    EXPECT_LT(player.Position(), player.Lines());
    player.SetPaused(true);
    const std::int64_t held = player.Position();
    player.Advance(1);
    EXPECT_EQ(player.Position(), held);
    player.SetPaused(false);
    // The limit of 600 frames is 20 s of trace at double speed, twice its whole length, so a
    // player that never reached the end would not hang the test.
    for (int frame = 0; frame < 600 && !player.AtEnd(); ++frame) player.Advance(1.0 / 60);
    player.Advance(1);  // the delay passed: the last sample shows
    ASSERT_EQ(reference.RunToEnd(), "");
    // Only the first line of Where is compared: the controls and the slots, without the event log.
    EXPECT_EQ(Where(*tool.tool).substr(0, Where(*tool.tool).find('\n')),
              Where(*ref.tool).substr(0, Where(*ref.tool).find('\n')));
}

TEST(LinkTrace, FindingsOfAHandMadeBadTrace) {
    Scratch scratch("findings");
    const std::string lines[] = {
        R"({"kind":"hello","tool":"etch-07","protocol":1})",
        SampleText(0.0, 0,
                   R"("robots":{"VAC":{"T":180,"R1":-0.2,"wafers":{"R1":null}}},"valves":{"GV3":"closed"},)"
                   R"("pins":{"PM1":"up"},"stations":{"PM1":"W1"})"),
        SampleText(0.1, 1, R"("robots":{"VAC":{"R1":0.82}})"),             // into PM1 with GV3 shut
        SampleText(0.2, 4, R"("robots":{"VAC":{"R1":-0.2}})"),             // two samples lost
        SampleText(0.15, 5),                                               // time backwards
        SampleText(0.3, 5, R"("robots":{"VAC":{"wafers":{"R1":"W1"}}})"),  // W1 on the arm and in PM1
        SampleText(0.4, 6, R"("robots":{"VAC":{"wafers":{"R1":null}}},"stations":{"PM1":null})"),  // and gone
        "{\"kind\":\"sample\",",
        SampleText(0.5, 7),
    };
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    WriteFile(scratch / "bad.jsonl", text);

    LinkTool t;
    live::TracePlayer player(*t.tool);
    std::vector<live::Finding> found;
    player.OnFinding = [&](const live::Finding& f) { found.push_back(f); };
    ASSERT_EQ(player.Open(scratch / "bad.jsonl"), "");
    ASSERT_EQ(player.RunToEnd(), "");
    struct Want {
        const char* what;
        std::int64_t line;
    };
    const Want wanted[] = {{"interlock", 3},   {"sequence-gap", 4}, {"time-backwards", 5},
                           {"wafer-twice", 6}, {"wafer-lost", 7},   {"invalid", 8}};
    ASSERT_EQ(found.size(), std::size(wanted));
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].What, wanted[i].what) << i;
        EXPECT_EQ(found[i].Line, wanted[i].line) << found[i].What;
    }
    EXPECT_EQ(found[0].Rule, "valve-not-open");
    // After seq 1 comes 4, so 2 and 3 are the two samples missing.
    EXPECT_EQ(live::FindingJson(found[1]),
              R"({"line":4,"t":0.2,"finding":"sequence-gap","seq":4,"message":"seq 4 after 1: 2 samples missing"})");
    EXPECT_EQ(found[3].Message, "wafer W1 is in two places: VAC and PM1");
    EXPECT_EQ(found[4].Message, "wafer W1 was in VAC and is nowhere now");

    // A seek plays the findings again, the same ones.
    found.clear();
    // The player already stands at the last line, yet the seek goes through the trace again from
    // its start, so a handler must expect each finding anew.
    ASSERT_EQ(player.SeekLine(player.Lines()), "");
    EXPECT_EQ(found.size(), std::size(wanted));
}

TEST(LinkTrace, RecordedLinesComeBackAsReceived) {
    struct Case {
        const char* name;
        std::string line;
    };
    const Case cases[] = {
        {"a message", SampleText(1, 2, R"("stations":{"ALG":"W\"1"})")},
        {"bytes that are no text", std::string("{\"kind\":\"sample\",\"t\":1,\xff\xfe}")},
        {"a line of anything", "not even json \t with a tab"},
        {"an empty line", ""},
    };
    for (const Case& c : cases) {
        const std::string record = live::RecordLine(c.line, 12.5);
        EXPECT_EQ(record.find('\n'), std::string::npos) << c.name;
        // The 0 is a time to fall back on. Getting 12.5 back shows that the time came from the
        // record itself.
        const live::TraceLine back = live::ReadTraceLine(record, 0);
        EXPECT_EQ(back.What, live::TraceLine::Message) << c.name;
        EXPECT_EQ(back.Text, c.line) << c.name;
        EXPECT_EQ(back.Rx, 12.5) << c.name;
    }
    const live::TraceLine longOne = live::ReadTraceLine(live::RecordOverLong(10u << 20, 3), 0);
    EXPECT_EQ(longOne.What, live::TraceLine::OverLong);
    EXPECT_EQ(longOne.Length, 10u << 20);
    // A stream as a source wrote it: each line received at its own time.
    const live::TraceLine raw = live::ReadTraceLine(SampleText(7.25, 1), 3);
    EXPECT_EQ(raw.Rx, 7.25);
    // A hello has no t, so it gets the time passed in, 3; the sample above had its own 7.25, which
    // went before that.
    EXPECT_EQ(live::ReadTraceLine(R"({"kind":"hello","tool":"x","protocol":1})", 3).Rx, 3);
}

// Lines from a pipe: one too long to keep is told by its length, and a last line a
// writer left without its newline is a line.
TEST(LinkTrace, LinesFromAPipe) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string longLine(2u << 20, 'x');
    // A pipe holds far less than 2 MiB, so writing and reading in one thread would block for good.
    // The loop is there because write may take only a part of the bytes.
    std::thread writer([&] {
        const std::string text = "first\n" + longLine + "\n\nlast without newline";
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fds[1]);
    });
    live::LineReader reader(fds[0]);
    std::string line;
    std::size_t length = 0;
    // EXPECT and not ASSERT from here to the join: an early return would destroy a thread that is
    // still joinable, which ends the whole program.
    EXPECT_EQ(reader.Next(line, length), live::LineReader::Line);
    EXPECT_EQ(line, "first");
    EXPECT_EQ(reader.Next(line, length), live::LineReader::OverLong);
    EXPECT_EQ(length, longLine.size());
    // The capacity shows what was really held: at most the line limit and 64 KiB on top, though
    // the line had 2 MiB.
    EXPECT_LE(line.capacity(), live::kMaxLineBytes + (1u << 16)) << "its bytes were not kept";
    EXPECT_EQ(reader.Next(line, length), live::LineReader::Line);
    EXPECT_EQ(line, "");
    EXPECT_EQ(reader.Next(line, length), live::LineReader::Line);
    EXPECT_EQ(line, "last without newline");
    // The end is seen only once the writer has closed its side of the pipe; until then a read
    // would wait for more.
    EXPECT_EQ(reader.Next(line, length), live::LineReader::End);
    writer.join();
    ::close(fds[0]);
}

TEST(LinkTrace, TheWriterLeavesAFileWholeOrAbsent) {
    Scratch scratch("writer");
    {
        // The inner block matters: leaving it runs the destructor without a Commit, and that is
        // what has to clear the temporary away.
        live::OutputFile out;
        ASSERT_EQ(out.Open(scratch / "a.jsonl"), "");
        ASSERT_TRUE(out.Write(std::string(200000, 'a')));
        EXPECT_FALSE(fs::exists(scratch / "a.jsonl")) << "not under its name before it is whole";
    }  // never committed: an exception, a failure
    EXPECT_EQ(scratch.Files(), 0u) << "nothing left behind, not even the temporary";

    WriteFile(scratch / "b.jsonl", "old\n");
    {
        live::OutputFile out;
        ASSERT_EQ(out.Open(scratch / "b.jsonl"), "");
        out.Write("new, but never finished\n");
    }
    EXPECT_EQ(Read(scratch / "b.jsonl"), "old\n") << "a file being replaced stays as it was until the new one is whole";
    WriteFile(scratch / "b.jsonl", "new\n");
    EXPECT_EQ(Read(scratch / "b.jsonl"), "new\n");
    // After a replacement just the file itself is left, so Commit leaves no temporary beside it.
    EXPECT_EQ(scratch.Files(), 1u);

    // A path that cannot be written is told at Open, before any data is produced: one with no such
    // folder, and one that is itself a folder.
    live::OutputFile bad;
    EXPECT_EQ(bad.Open(scratch / "no/such/c.jsonl"),
              "cannot write '" + (scratch / "no/such/c.jsonl") + "': No such file or directory");
    EXPECT_EQ(bad.Open(scratch.dir.string()), "cannot write '" + scratch.dir.string() + "': Is a directory");
}

}  // namespace
