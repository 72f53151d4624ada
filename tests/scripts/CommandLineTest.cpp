// The program's options, and the PNG a snapshot writes.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <string>
#include <vector>

#include "qt/CommandLine.h"
#include "qt/PngImage.h"
#include "qt/VideoRecording.h"
#include "qt/VideoWriter.h"

namespace {

// Takes the list by value so it can put a program name in front, giving the parser the usual argv
// layout. With no further arguments the result is the plain window, so the name itself is not
// reported as an unexpected argument. No null pointer follows the last entry, so the parser has to
// stop at the count it is given.
CommandLine Parse(std::vector<const char*> args) {
    // This has to come before size() and data() are read: the insert makes the list one longer and
    // may move its storage.
    args.insert(args.begin(), "kelvorin");
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

// Each row is a command line that has to be accepted, with the mode it selects and the values it
// leaves behind. Fields the row does not set are expected at their defaults, an empty script and
// 598 x 300.
TEST(CommandLine, ModesAndTheirValues) {
    struct Case {
        std::vector<const char*> args;
        CommandLine::Mode mode;
        std::string script;
        int width, height;
    };
    // The rows pin three rules. A value may follow its option or be joined with '='. Order does
    // not matter, as --size may come before the --headless it depends on. When several information
    // options meet, --help wins over --help-script, which wins over --version, whichever comes
    // first. "-.kvs" shows that a value may begin with a single dash, and 1x4096 touches both ends
    // of the size range.
    const Case cases[] = {
        {{}, CommandLine::Window, "", 598, 300},
        {{"--script", "a.kvs"}, CommandLine::WindowScript, "a.kvs", 598, 300},
        {{"--script=a.kvs"}, CommandLine::WindowScript, "a.kvs", 598, 300},
        {{"--headless", "--script", "a.kvs"}, CommandLine::Headless, "a.kvs", 598, 300},
        {{"--size", "800x600", "--script", "-.kvs", "--headless"}, CommandLine::Headless, "-.kvs", 800, 600},
        {{"--headless", "--script=a b.kvs", "--size=1x4096"}, CommandLine::Headless, "a b.kvs", 1, 4096},
        {{"--script", "a.kvs", "--version", "--help"}, CommandLine::Help, "a.kvs", 598, 300},
        {{"--version"}, CommandLine::Version, "", 598, 300},
        {{"--help-script"}, CommandLine::HelpScript, "", 598, 300},
        {{"--help-script", "--help"}, CommandLine::Help, "", 598, 300},
        {{"--version", "--help-script"}, CommandLine::HelpScript, "", 598, 300},
    };
    for (const Case& c : cases) {
        const CommandLine cl = Parse(c.args);
        // The parser's own message is printed on failure, so a row that was wrongly refused also
        // says why.
        EXPECT_EQ(cl.What, c.mode) << cl.Error;
        EXPECT_EQ(cl.Script, c.script);
        EXPECT_EQ(cl.Width, c.width);
        EXPECT_EQ(cl.Height, c.height);
    }
}

// --events is matched by its ending without regard to case, yet the path is stored exactly as
// typed: "run/ev.JSONL" passes and keeps its capitals. Without the options, Events is empty and
// Overlay is on.
TEST(CommandLine, EventsFileAndOverlaySwitch) {
    const CommandLine plain = Parse({"--headless", "--script", "a.kvs"});
    EXPECT_EQ(plain.Events, "");
    EXPECT_TRUE(plain.Overlay);
    const CommandLine both = Parse({"--headless", "--script", "a.kvs", "--events=run/ev.JSONL", "--no-overlay"});
    EXPECT_EQ(both.What, CommandLine::Headless) << both.Error;
    EXPECT_EQ(both.Events, "run/ev.JSONL");
    EXPECT_FALSE(both.Overlay);
    EXPECT_FALSE(Parse({"--no-overlay"}).Overlay);  // the window too
}

// The full text of each message is compared, so rewording one in the parser means changing its row
// here. Where a line breaks more than one rule, the row also fixes which mistake is reported.
TEST(CommandLine, MistakesAreNamed) {
    struct Case {
        std::vector<const char*> args;
        std::string error;
    };
    // The size rows share this beginning and add the refused value in quotes, as typed.
    const std::string size = "--size takes WxH, each from 1 to 4096, not ";
    // A mistake beats a request for help: "--help --bogus" is still Bad. An argument starting with
    // two dashes is not taken as a value, so "--script --headless" lacks its file. Repeating an
    // option is refused even with the same value, as with 1x1 twice. Sizes need plain digits
    // around a small x, and the twenty-digit width is more than 64 bits can hold, so it must be
    // refused and not wrap into range. --clock without a value is reported as the empty value ''.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--help", "--bogus"}, "unknown option '--bogus'"},
        {{"--bogus=1"}, "unknown option '--bogus=1'"},
        {{"-platform", "xcb"}, "unknown option '-platform'"},
        {{"a.kvs"}, "unexpected argument 'a.kvs'"},
        {{"-"}, "unexpected argument '-'"},
        {{"--script"}, "--script needs a FILE"},
        {{"--script", "--headless"}, "--script needs a FILE"},
        {{"--script="}, "--script needs a FILE"},
        {{"--script", ""}, "--script needs a FILE"},
        {{"--size"}, "--size needs WxH"},
        {{"--help=yes"}, "--help takes no value"},
        {{"--help-script=set"}, "--help-script takes no value"},
        {{"--headless=1", "--script", "a"}, "--headless takes no value"},
        {{"--script", "a", "--script", "b"}, "--script given twice"},
        {{"--headless", "--headless", "--script", "a"}, "--headless given twice"},
        {{"--headless", "--script", "a", "--size", "1x1", "--size", "1x1"}, "--size given twice"},
        {{"--headless"}, "--headless needs --script FILE, --record OUT, --link FILE, --replay FILE or --commands FILE"},
        {{"--headless", "--size", "10x10"},
         "--headless needs --script FILE, --record OUT, --link FILE, --replay FILE or --commands FILE"},
        {{"--script", "a", "--size", "800x600"}, "--size goes with --headless"},
        {{"--headless", "--script", "a", "--size", "0x300"}, size + "'0x300'"},
        {{"--headless", "--script", "a", "--size", "4097x300"}, size + "'4097x300'"},
        {{"--headless", "--script", "a", "--size", "800"}, size + "'800'"},
        {{"--headless", "--script", "a", "--size", "800x"}, size + "'800x'"},
        {{"--headless", "--script", "a", "--size", "x600"}, size + "'x600'"},
        {{"--headless", "--script", "a", "--size", "800x600x2"}, size + "'800x600x2'"},
        {{"--headless", "--script", "a", "--size", "800X600"}, size + "'800X600'"},
        {{"--headless", "--script", "a", "--size", "+8x6"}, size + "'+8x6'"},
        {{"--headless", "--script", "a", "--size", "99999999999999999999x1"}, size + "'99999999999999999999x1'"},
        {{"--headless", "--script", "a", "--events"}, "--events needs a FILE"},
        {{"--headless", "--script", "a", "--events", "log.txt"},
         "--events takes a .csv or a .jsonl file, not 'log.txt'"},
        {{"--headless", "--script", "a", "--events=a.csv", "--events=b.csv"}, "--events given twice"},
        {{"--script", "a", "--events", "a.csv"}, "--events goes with --headless (in the window: File > Export events)"},
        {{"--no-overlay=1"}, "--no-overlay takes no value"},
        {{"--commands", "-"}, "--commands goes with --headless"},
        {{"--headless", "--commands"}, "--commands needs a FILE, or - for standard input"},
        {{"--headless", "--commands", "a", "--commands", "b"}, "--commands given twice"},
        {{"--headless", "--commands", "-", "--record", "a.mp4"}, "--commands and --record are two runs: give one"},
        {{"--headless", "--commands", "-", "--clock", "slow"}, "--clock takes lockstep, fast or realtime, not 'slow'"},
        {{"--headless", "--commands", "-", "--clock"}, "--clock takes lockstep, fast or realtime, not ''"},
        {{"--headless", "--script", "a", "--clock", "fast"}, "--clock goes with --commands"},
        {{"--headless", "--script", "a", "--tool", "t.json"}, "--tool goes with --commands"},
        {{"--headless", "--commands", "-", "--tool"}, "--tool needs a tool FILE (JSON)"},
    };
    // The expected message doubles as the row's label. EXPECT is used so that one wrong row does
    // not hide the rows after it.
    for (const Case& c : cases) {
        const CommandLine cl = Parse(c.args);
        EXPECT_EQ(cl.What, CommandLine::Bad) << c.error;
        EXPECT_EQ(cl.Error, c.error);
    }
}

// The live link's options: a source followed or a trace replayed before the script.
TEST(CommandLine, LinkOptions) {
    // --replay is enough work for a headless run by itself, which is why Script is expected to
    // stay empty. The "-" given to --publish is kept as typed.
    const CommandLine replay =
        Parse({"--headless", "--replay", "run.jsonl", "--findings=f.jsonl", "--link-map", "m.json", "--publish", "-"});
    // ASSERT ends the test here if the line was refused, as the fields checked below would then
    // say nothing useful.
    ASSERT_EQ(replay.What, CommandLine::Headless) << replay.Error;
    EXPECT_EQ(replay.Replay, "run.jsonl");
    EXPECT_EQ(replay.Findings, "f.jsonl");
    EXPECT_EQ(replay.LinkMap, "m.json");
    EXPECT_EQ(replay.Publish, "-");
    EXPECT_EQ(replay.Script, "");
    // A followed link can be combined with a script and recorded at the same time. As with
    // --events, the capitals in the ending are accepted and kept.
    const CommandLine link = Parse({"--headless", "--link", "-", "--record-link", "rec.JSONL", "--script", "a.kvs"});
    ASSERT_EQ(link.What, CommandLine::Headless) << link.Error;
    EXPECT_EQ(link.Link, "-");
    EXPECT_EQ(link.RecordLink, "rec.JSONL");
    // --publish needs neither --link nor --replay; a headless script run is enough.
    const CommandLine publish = Parse({"--headless", "--script", "a.kvs", "--publish", "out.jsonl"});
    ASSERT_EQ(publish.What, CommandLine::Headless) << publish.Error;
    EXPECT_EQ(publish.Publish, "out.jsonl");

    struct Case {
        std::vector<const char*> args;
        std::string error;
    };
    // The dependencies differ by option: --findings and --link-map accept either --link or
    // --replay, while --record-link accepts --link alone. File endings differ too: --findings
    // refuses the .csv that --events takes, and --publish refuses .json because it wants .jsonl.
    const Case mistakes[] = {
        {{"--headless", "--link"}, "--link needs a FILE or - (standard input)"},
        {{"--headless", "--replay", "a.jsonl", "--replay", "b.jsonl"}, "--replay given twice"},
        {{"--replay", "a.jsonl"}, "--replay goes with --headless"},
        {{"--script", "a.kvs", "--publish", "p.jsonl"}, "--publish goes with --headless"},
        {{"--headless", "--record", "a.mp4", "--publish", "p.jsonl"}, "--publish does not go with --record"},
        {{"--headless", "--link", "a.jsonl", "--replay", "b.jsonl"},
         "--link and --replay both say what to follow: give one"},
        {{"--headless", "--link", "tcp://127.0.0.1:5000"},
         "--link takes a FILE or - (standard input) here, not 'tcp://127.0.0.1:5000'"},
        {{"--headless", "--replay", "trace.txt"}, "--replay takes a trace FILE.jsonl, not 'trace.txt'"},
        {{"--headless", "--script", "a.kvs", "--findings", "f.jsonl"}, "--findings goes with --replay or --link"},
        {{"--headless", "--script", "a.kvs", "--link-map", "m.json"}, "--link-map goes with --link or --replay"},
        {{"--headless", "--replay", "a.jsonl", "--record-link", "r.jsonl"}, "--record-link goes with --link"},
        {{"--headless", "--replay", "a.jsonl", "--findings", "f.csv"},
         "--findings takes an OUT.jsonl file, not 'f.csv'"},
        {{"--headless", "--script", "a.kvs", "--publish", "p.json"},
         "--publish takes a FILE.jsonl or - (standard output), not 'p.json'"},
    };
    for (const Case& c : mistakes) {
        const CommandLine cl = Parse(c.args);
        EXPECT_EQ(cl.What, CommandLine::Bad) << c.error;
        EXPECT_EQ(cl.Error, c.error);
    }
}

// --commands makes a headless run valid without a script, and the clock is then "realtime". The
// second line shows that a script, an events file and tool settings can all accompany it.
TEST(CommandLine, VirtualToolOptions) {
    const CommandLine plain = Parse({"--headless", "--commands", "-"});
    ASSERT_EQ(plain.What, CommandLine::Headless) << plain.Error;
    EXPECT_EQ(plain.Commands, "-");
    EXPECT_EQ(plain.Clock, "realtime");
    EXPECT_EQ(plain.ToolSettings, "");
    const CommandLine all = Parse({"--commands=run.jsonl", "--headless", "--clock", "lockstep", "--tool=slow.json",
                                   "--script", "set-up.kvs", "--events", "ev.jsonl"});
    ASSERT_EQ(all.What, CommandLine::Headless) << all.Error;
    EXPECT_EQ(all.Commands, "run.jsonl");
    EXPECT_EQ(all.Clock, "lockstep");
    EXPECT_EQ(all.ToolSettings, "slow.json");
    EXPECT_EQ(all.Script, "set-up.kvs");
    EXPECT_EQ(all.Events, "ev.jsonl");
}

TEST(CommandLine, RecordingOptions) {
    // One accepted recording line and every value it should leave, with name used to label
    // failures.
    struct Case {
        const char* name;
        std::vector<const char*> args;
        std::string record, script;
        int width, height, fps, cycles;
        std::int64_t ticks;
        bool progress;
    };
    // Ticks is 0 when --ticks is absent, a value the option itself refuses. Cycles stays at its
    // default of 1 even beside 40 ticks, so it is a non-zero Ticks that tells which length was
    // asked for. The odd 99 x 77 passes because the output is a folder of PNG frames; an .mp4
    // needs even sides.
    const Case cases[] = {
        {"defaults", {"--headless", "--record", "a.mp4"}, "a.mp4", "", 598, 300, 25, 1, 0, false},
        {"everything", {"--record=v.mp4", "--headless", "--size", "1280x720", "--fps", "30", "--cycles", "3", "--script",
                        "set-up.kvs", "--progress"},
         "v.mp4", "set-up.kvs", 1280, 720, 30, 3, 0, true},
        {"ticks into a folder, odd size", {"--headless", "--record", "frames/", "--ticks=40", "--size", "99x77"},
         "frames/", "", 99, 77, 25, 1, 40, false},
    };
    for (const Case& c : cases) {
        // Adds the row's name to each failure inside this pass, including the ASSERT below, which
        // ends the whole test and leaves later rows unrun.
        SCOPED_TRACE(c.name);
        const CommandLine cl = Parse(c.args);
        ASSERT_EQ(cl.What, CommandLine::Headless) << cl.Error;
        EXPECT_EQ(cl.Record, c.record);
        EXPECT_EQ(cl.Script, c.script);
        EXPECT_EQ(cl.Width, c.width);
        EXPECT_EQ(cl.Height, c.height);
        EXPECT_EQ(cl.Fps, c.fps);
        EXPECT_EQ(cl.Cycles, c.cycles);
        EXPECT_EQ(cl.Ticks, c.ticks);
        EXPECT_EQ(cl.Progress, c.progress);
    }
}

TEST(CommandLine, RecordingMistakesAreNamed) {
    struct Case {
        std::vector<const char*> args;
        std::string error;
    };
    // The upper limit for --ticks matches that of --cycles: 1000 cycles of 1091 ticks are 1091000.
    // The size suggested for a video rounds odd sides down, 599 to 598, but 1 becomes 2, since
    // rounding it down would leave nothing. "-4" is taken as the value of --ticks and then refused
    // by the range.
    const Case cases[] = {
        {{"--record", "a.mp4"}, "--record goes with --headless (in the window: File > Record video...)"},
        {{"--headless", "--record"}, "--record needs OUT.mp4 or a folder OUT/"},
        {{"--headless", "--record", "a.mp4", "--record", "b.mp4"}, "--record given twice"},
        {{"--headless", "--script", "a", "--fps", "30"}, "--fps goes with --record"},
        {{"--headless", "--script", "a", "--ticks", "3"}, "--ticks goes with --record"},
        {{"--headless", "--script", "a", "--progress"}, "--progress goes with --record"},
        {{"--headless", "--record", "a.mp4", "--progress=1"}, "--progress takes no value"},
        {{"--headless", "--record", "a.mp4", "--fps", "121"}, "--fps takes a whole number from 1 to 120, not '121'"},
        {{"--headless", "--record", "a.mp4", "--fps", "2.5"}, "--fps takes a whole number from 1 to 120, not '2.5'"},
        {{"--headless", "--record", "a.mp4", "--cycles", "0"}, "--cycles takes a whole number from 1 to 1000, not '0'"},
        {{"--headless", "--record", "a.mp4", "--ticks", "-4"}, "--ticks takes a whole number from 1 to 1091000, not '-4'"},
        {{"--headless", "--record", "a.mp4", "--ticks", "4", "--cycles", "1"},
         "--cycles and --ticks both say how long: give one"},
        {{"--headless", "--record", "a.mp4", "--size", "599x300"},
         "an H.264 video needs an even width and height, not 599x300: 598x300 would do (PNG frames take any size)"},
        {{"--headless", "--record", "a.mp4", "--size", "1x1"},
         "an H.264 video needs an even width and height, not 1x1: 2x2 would do (PNG frames take any size)"},
        {{"--headless", "--record", "a.webm"},
         "a recording is written as OUT.mp4, or as PNG frames into a folder (OUT/), not as a.webm"},
    };
    for (const Case& c : cases) {
        const CommandLine cl = Parse(c.args);
        EXPECT_EQ(cl.What, CommandLine::Bad) << c.error;
        EXPECT_EQ(cl.Error, c.error);
    }
}

// How many frames a recording takes, and when each is taken.
TEST(Recording, FramesCoverTheTransferAtItsSpeed) {
    // interval is the milliseconds per tick and quarters the speed in quarter steps, so 4 is
    // normal speed and 16 is four times as fast.
    struct Case {
        const char* name;
        std::int64_t ticks;
        int interval, quarters, fps;
        std::int64_t frames;
    };
    // Frames are ticks x interval x 4 / quarters x fps / 1000, rounded up so that a last partial
    // frame is still taken. For one cycle, 1091 x 50 is 54550 ms, which at 25 a second gives
    // 1363.75 and so 1364. A single 50 ms tick at 1 a second is 0.05 of a frame and still yields
    // one. Whole results gain nothing extra: 2000 ms at 25 is exactly 50.
    const Case cases[] = {
        {"a cycle", 1091, 50, 4, 25, 1364},  // 54.55 s: the last frame starts at 54.52 s
        {"a cycle with x2", 1091, 25, 4, 25, 682},
        {"a cycle at speed 4", 1091, 50, 16, 25, 341},
        {"a cycle at speed 1/4", 1091, 50, 1, 25, 5455},
        {"two seconds", 40, 50, 4, 25, 50},
        {"two seconds at 30", 40, 50, 4, 30, 60},
        {"one tick at 1 a second", 1, 50, 4, 1, 1},
        {"25 cycles at 120", 25 * 1091, 50, 4, 120, 163650},
    };
    for (const Case& c : cases) EXPECT_EQ(RecordingFrames(c.ticks, c.interval, c.quarters, c.fps), c.frames) << c.name;

    // At 30 a second the times fall between whole ms; each comes from its own frame number.
    EXPECT_EQ(FrameTimeMs(1, 30), 33);
    // 2000 / 30 is 66.67, and the fraction is dropped, not rounded to 67.
    EXPECT_EQ(FrameTimeMs(2, 30), 66);
    // Adding up steps of 33 ms would give 99 here. Over the 108000 frames of the next check that
    // drift would grow to 36 seconds.
    EXPECT_EQ(FrameTimeMs(3, 30), 100);
    EXPECT_EQ(FrameTimeMs(30 * 3600, 30), 3600 * 1000) << "an hour later, not a frame off";
}

TEST(Recording, ProgressSaysHowFarAndHowLong) {
    // With no frame finished there is no pace to reckon from, so the time left is omitted.
    EXPECT_EQ(ProgressText(0, 1364, 0.2), "0%  0/1364 frames  0:00 elapsed");
    // The time left scales the elapsed time by the frames still to do: 341 frames took 10 s, so
    // the other 1023 need 30 s.
    EXPECT_EQ(ProgressText(341, 1364, 10.0), "25%  341/1364 frames  0:10 elapsed  0:30 left");
    // 41.6 s is shown rounded to 0:42, and a finished recording has no time left to show.
    EXPECT_EQ(ProgressText(1364, 1364, 41.6), "100%  1364/1364 frames  0:42 elapsed");
    // At 2 s a frame the remaining 163649 frames need 327298 s, which is 90 h 54 min 58 s. The
    // hours have to appear as a field of their own and may pass 24.
    EXPECT_EQ(ProgressText(1, 163650, 2.0), "0%  1/163650 frames  0:02 elapsed  90:54:58 left");
}

// The view is cleared with alpha 0: the file must still show the colours, opaque.
TEST(PngImage, KeepsTheColoursAndDropsTheAlpha) {
    RgbaImage frame;
    frame.Width = 3;
    frame.Height = 2;
    // Four bytes a pixel, red, green, blue, alpha, row after row: 3 x 2 x 4 is 24. Alphas of 0,
    // 128 and 255 are mixed with non-black colours, so multiplying colour by alpha would show up.
    // A width of 3 also helps to expose a wrong row length, as 9 bytes of RGB is not a multiple of
    // 4.
    frame.Pixels = {10, 20, 30, 0, 40, 50, 60, 255, 70, 80, 90, 128, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0};
    std::string png;
    ASSERT_TRUE(EncodePng(frame, png));
    // The size is passed explicitly because PNG data contains zero bytes and cannot be treated as
    // a C string.
    const QImage img = QImage::fromData(QByteArray(png.data(), static_cast<qsizetype>(png.size())), "PNG");
    ASSERT_FALSE(img.isNull());
    EXPECT_FALSE(img.hasAlphaChannel());
    // The size is asserted before the loop, which would otherwise ask for pixels outside the
    // image.
    ASSERT_EQ(img.width(), 3);
    ASSERT_EQ(img.height(), 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const std::uint8_t* p = frame.At(x, y);
            // qRgb sets alpha to 255, so this compares opacity as well as colour; the source alpha
            // in p[3] is left out on purpose.
            EXPECT_EQ(img.pixel(x, y), qRgb(p[0], p[1], p[2])) << x << ", " << y;
        }
    }
    frame.Pixels.pop_back();  // no longer 3 x 2 pixels: refused, never read past
    EXPECT_FALSE(EncodePng(frame, png));
    // An image with no size or pixels filled in is refused too, and does not produce an empty
    // file.
    EXPECT_FALSE(EncodePng(RgbaImage{}, png));
}

}  // namespace
