// Scripts: every command acting through the controls' own setters and events, every
// kind of fault reported with its line and never acted on, and the state dump that
// `dump` writes and `expect` reads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "script/Commands.h"
#include "script/Dump.h"
#include "script/Script.h"
#include "gl/Lights.h"
#include "tests/ToolFixture.h"

namespace {

namespace fs = std::filesystem;

// A form on the virtual clock, a fake view picture and encoder, and a scratch folder.
struct Scripts : ToolFixture {
    // The folder carries the process id and the test's name, so test processes running side by
    // side and tests within one process don't share files. Several tests take an empty folder as
    // proof that no command wrote anything.
    fs::path dir;
    // Collects what the Print service is given, across every Play of a test. Nothing clears it, so
    // a test that compares it sees the output of all its scripts so far.
    std::string printed;
    // Read each time the frame is asked for, not when the services are built, so a test can switch
    // it off at any point.
    bool haveFrame = true;

    void SetUp() override {
        ToolFixture::SetUp();
        dir = fs::temp_directory_path() / ("kelvorin-script-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clearing before creating matters when a run was killed and its process id came round
        // again: leftovers would break the tests that expect the folder to be empty.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        ToolFixture::TearDown();
        fs::remove_all(dir);
    }

    // Stands in for the front end. The functions capture this fixture, so a runner given them may
    // be used only while the fixture lives. Frame fetching and encoding are separate services,
    // which lets one fail without the other.
    ScriptServices Services() {
        ScriptServices s;
        s.LastFrame = [this](RgbaImage& frame, std::string& error) {
            if (!haveFrame) {
                error = "no frame yet";
                return false;
            }
            // Two by one pixels at four bytes each make the eight bytes below. The encoder keeps
            // only the size, so a written file reads "PNG 2x1" and a test can tell from its text
            // that the frame went through both services.
            frame.Width = 2;
            frame.Height = 1;
            frame.Pixels = {1, 2, 3, 0, 4, 5, 6, 0};
            return true;
        };
        s.EncodePng = [](const RgbaImage& frame, std::string& png) {
            png = "PNG " + std::to_string(frame.Width) + "x" + std::to_string(frame.Height);
            return true;
        };
        s.Print = [this](const std::string& text) { printed += text; };
        return s;
    }

    // Checks, then runs to the end on the fixture's clock: "" or "LINE: message".
    std::string Play(std::string_view text) {
        // Every call makes a new runner on the same tool. Line numbers begin again at 1, but the
        // positions of controls, the clock and the printed text carry over from one Play to the
        // next, and some tests below build on that.
        ScriptRunner runner(*tool, text, Services());
        // A `wait` reaches this function, which moves the virtual clock instead of sleeping.
        // Timers due in that span fire here, so a test's timing is exact and takes no real time.
        const auto failure = RunScript(runner, [this](std::int64_t ms) { clock.Advance(ms); });
        // The empty string means the script ran to its end, so one comparison covers both success
        // and the exact failure, for example "4: unknown command 'Set'".
        return failure ? std::to_string(failure->Line) + ": " + failure->Message : "";
    }
    // Runs the check alone, without the run that Play adds, and reports in the same form. It is
    // what shows that checking by itself has no effect.
    std::string Check(std::string_view text) {
        ScriptRunner runner(*tool, text, Services());
        const auto failure = runner.Check();
        return failure ? std::to_string(failure->Line) + ": " + failure->Message : "";
    }
    std::string File(const char* name) const { return (dir / name).string(); }
    // Reads in binary so that files compare byte for byte. A file that can't be opened gives an
    // empty string, which then fails the caller's comparison.
    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

//-----------------------------------------------------------------------------
// Faults
//-----------------------------------------------------------------------------

// Each line is wrong on its own; the check finds it before anything runs.
TEST_F(Scripts, EveryFaultInALineIsFoundByTheCheckWithItsMessage) {
    // The message is held without its line number, which the loop adds. The line is a std::string
    // because one case holds a NUL byte: it is built with an explicit length of 16, where a plain
    // C string would end after the 5.
    struct Case {
        std::string line;
        std::string message;
    };
    // Mouse coordinates accept the full 32-bit range, since a drag may leave the view, so the
    // cases for X and Y share this text.
    const std::string kInt32 = "from -2147483648 to 2147483647";
    // The example in the hint is the bar's present position, -250, divided by the label's scale of
    // 100. It stays the same in all these cases because none of them ever moves the bar.
    const std::string kZoomLabel = "; the label shows it / 100, so -2.50 is -250";
    // One row for each way a line can be wrong, grouped by what the check looks at: bytes and
    // quoting, control names and kinds, argument counts, values, and dump paths. A value beyond 32
    // bits such as 2147483648 is refused, while 2147483647 is accepted and clamped, as the test of
    // `set` shows further down.
    const Case cases[] = {
        // words
        {"frobnicate", "unknown command 'frobnicate'"},
        {"Set Tkb_Zoom 5", "unknown command 'Set'"},
        {"set Edt_TextData \"abc", "a string without its closing quote"},
        {"set Edt_TextData \"abc\\", "a string without its closing quote"},
        {"expect state.Zoom \"x\"y", "a space must follow a closing quote"},
        {"expect state.Zoom \"\\n\"", "unknown escape \\n in a string (only \\\" and \\\\)"},
        {std::string("set Tkb_Zoom \x01"), "the line holds the control byte 0x01"},
        {std::string("set Tkb_Zoom 5\0x", 16), "the line holds the control byte 0x00"},
        {"set Edt_TextData \x7F", "the line holds the control byte 0x7F"},
        {"set Edt_TextData \xFF\xFE", "the line is not UTF-8 text"},
        {"set Edt_TextData \xC3", "the line is not UTF-8 text"},             // a cut sequence
        {"set Edt_TextData \xC0\xAF", "the line is not UTF-8 text"},         // overlong
        {"set Edt_TextData \xED\xA0\x80", "the line is not UTF-8 text"},     // a surrogate
        // names and kinds
        {"set Tkb_Nope 5", "unknown control 'Tkb_Nope'"},
        {"set \"\" 5", "unknown control ''"},  // the unnamed captions stay out of reach
        {"set Lbl_Zoom 5", "set: Lbl_Zoom is a label; set takes a track bar, check box, combo box or edit"},
        {"set Btn_Exit 1", "set: Btn_Exit is a button; set takes a track bar, check box, combo box or edit"},
        {"set Tim_Draw 5", "set: Tim_Draw is a timer; set takes a track bar, check box, combo box or edit"},
        {"set Form1 5", "set: Form1 is the form; set takes a track bar, check box, combo box or edit"},
        {"click Tkb_Zoom", "click: Tkb_Zoom is a track bar; click takes a button or a check box"},
        {"click Shp_Color_Back", "click: Shp_Color_Back is a colour swatch; click takes a button or a check box"},
        {"color Btn_Exit 0xFF", "color: Btn_Exit is a button; color takes a colour swatch"},
        {"tick Btn_Exit", "tick: Btn_Exit is a button; tick takes a timer"},
        {"tick Tim_Nope", "unknown control 'Tim_Nope'"},
        // argument counts
        {"set", "set: missing argument (set NAME VALUE)"},
        {"set Tkb_Zoom", "set: missing argument (set NAME VALUE)"},
        {"set Tkb_Zoom 1 2", "set: too many arguments (set NAME VALUE)"},
        {"click", "click: missing argument (click NAME)"},
        {"click Btn_Exit now", "click: too many arguments (click NAME)"},
        {"color Shp_Color_Back", "color: missing argument (color NAME 0xBBGGRR|cancel)"},
        {"mouse down 1", "mouse: missing argument (mouse down|move|up X Y [left|right|middle] [shift])"},
        {"mouse down 1 2 left shift 3", "mouse: too many arguments (mouse down|move|up X Y [left|right|middle] [shift])"},
        {"resize 100", "resize: missing argument (resize W H)"},
        {"activate now", "activate: too many arguments (activate)"},
        {"deactivate now", "deactivate: too many arguments (deactivate)"},
        {"wait", "wait: missing argument (wait MS)"},
        {"tick", "tick: missing argument (tick TIMER [N])"},
        {"tick Tim_Draw 1 2", "tick: too many arguments (tick TIMER [N])"},
        {"snapshot", "snapshot: missing argument (snapshot FILE.png)"},
        {"dump a.json b.json", "dump: too many arguments (dump [FILE.json])"},
        {"expect state.Zoom", "expect: missing argument (expect PATH VALUE)"},
        // values
        // (the example is the bar's own position when the value is no number the label could show)
        {"set Tkb_Zoom abc", "set: Tkb_Zoom takes a position from -4000 to 500, not 'abc'" + kZoomLabel},
        {"set Tkb_Zoom 1.5", "set: Tkb_Zoom takes a position from -4000 to 500, not '1.5'; the label shows it / 100, so 1.50 is 150"},
        {"set Tkb_Zoom +5", "set: Tkb_Zoom takes a position from -4000 to 500, not '+5'" + kZoomLabel},
        {"set Tkb_Zoom -", "set: Tkb_Zoom takes a position from -4000 to 500, not '-'" + kZoomLabel},
        {"set Tkb_Zoom 2147483648", "set: Tkb_Zoom takes a position from -4000 to 500, not '2147483648'" + kZoomLabel},
        {"set Tkb_Zoom 99999999999999999999999999", "set: Tkb_Zoom takes a position from -4000 to 500, not '99999999999999999999999999'" + kZoomLabel},
        {"set Chk_Ortho yes", "set: Chk_Ortho takes on or off, not 'yes'"},
        {"set Chk_Ortho ON", "set: Chk_Ortho takes on or off, not 'ON'"},
        {"set Cmb_RBT1_Pos 17", "set: Cmb_RBT1_Pos (an item index) takes a whole number from 0 to 16, not '17'"},
        {"set Cmb_RBT1_Pos -1", "set: Cmb_RBT1_Pos (an item index) takes a whole number from 0 to 16, not '-1'"},
        {"color Shp_Color_Back red", "color: want 0xBBGGRR (up to six hex digits) or cancel, not 'red'"},
        {"color Shp_Color_Back 0x1234567", "color: want 0xBBGGRR (up to six hex digits) or cancel, not '0x1234567'"},
        {"color Shp_Color_Back 0x", "color: want 0xBBGGRR (up to six hex digits) or cancel, not '0x'"},
        {"color Shp_Color_Back 255", "color: want 0xBBGGRR (up to six hex digits) or cancel, not '255'"},
        {"mouse drag 1 2", "mouse: want down, move or up, not 'drag'"},
        {"mouse down x 2", "mouse: X takes a whole number " + kInt32 + ", not 'x'"},
        {"mouse up 1 9999999999", "mouse: Y takes a whole number " + kInt32 + ", not '9999999999'"},
        {"mouse down 1 2 ctrl", "mouse: want left, right, middle or shift, not 'ctrl'"},
        {"mouse down 1 2 left right", "mouse: more than one button"},
        {"mouse down 1 2 shift shift", "mouse: shift given twice"},
        {"resize 0 100", "resize: W takes a whole number from 1 to 4096, not '0'"},
        {"resize 100 4097", "resize: H takes a whole number from 1 to 4096, not '4097'"},
        {"wait -1", "wait: MS takes a whole number from 0 to 86400000, not '-1'"},
        {"wait 1e3", "wait: MS takes a whole number from 0 to 86400000, not '1e3'"},
        {"wait 86400001", "wait: MS takes a whole number from 0 to 86400000, not '86400001'"},
        {"tick Tim_Draw 0", "tick: N takes a whole number from 1 to 100000, not '0'"},
        {"snapshot out.jpg", "snapshot: the file name must end in .png, not 'out.jpg'"},
        {"snapshot png", "snapshot: the file name must end in .png, not 'png'"},
        {"dump out.txt", "dump: the file name must end in .json, not 'out.txt'"},
        {"expect state.Zoom abc", "expect: want a number, a \"string\", true or false, not 'abc'"},
        {"expect state.Zoom 1e999", "expect: want a number, a \"string\", true or false, not '1e999'"},
        {"expect state.Zoom nan", "expect: want a number, a \"string\", true or false, not 'nan'"},
        {"expect state.Zoom .5", "expect: want a number, a \"string\", true or false, not '.5'"},
        {"expect state.Zoom TRUE", "expect: want a number, a \"string\", true or false, not 'TRUE'"},
        // paths
        {"expect nope 1", "expect: the dump has no 'nope'"},
        {"expect state.Nope 1", "expect: 'state' has no 'Nope'"},
        {"expect controls.Tkb_Zoom.Caption 1", "expect: 'controls.Tkb_Zoom' has no 'Caption'"},
        {"expect state.RbtZ.2 0", "expect: 'state.RbtZ' has 2 elements; there is no 2"},
        {"expect state.RbtZ.x 0", "expect: 'state.RbtZ' is an array; 'x' is no index"},
        {"expect state.RbtZ.-1 0", "expect: 'state.RbtZ' is an array; '-1' is no index"},
        {"expect state.RbtZ.99999999999999999999999 0", "expect: 'state.RbtZ' is an array; '99999999999999999999999' is no index"},
        {"expect frames.x 0", "expect: 'frames' is a single value; it has no 'x'"},
        {"expect state..Zoom 0", "expect: empty part in the path 'state..Zoom'"},
        {"expect state. 0", "expect: empty part in the path 'state.'"},
        {"expect state.RbtZ 0", "expect: 'state.RbtZ' is an array, not a single value"},
        {"expect controls.Form1 0", "expect: 'controls.Form1' is an object, not a single value"},
        {"expect wafer.inTool 50", "expect: the dump has no 'wafer'"},  // a growing section's name is checked
        // the tracker's commands
        {"overlay", "overlay: missing argument (overlay on|off)"},
        {"overlay yes", "overlay: want on or off, not 'yes'"},
        {"events", "events: missing argument (events FILE.csv|FILE.jsonl)"},
        {"events out.json", "events: the file name must end in .csv or .jsonl, not 'out.json'"},
    };
    // The tool isn't restarted between cases, so a single comparison after the loop covers them
    // all: if one case had acted, its change would still be there.
    const std::string before = WriteDump(DumpForm(*tool));
    for (const Case& c : cases) {
        // Good lines around it: the fault is reported at its own line, and the good
        // line before it has not run.
        const std::string script = "set Tkb_Zoom -100\n# a comment\n\n" + c.line + "\nset Tkb_Zoom 100\n";
        // The faulty line is the fourth because the comment and the blank line count too. Play
        // stops at the first failure, so the text holds one fault and no more.
        EXPECT_EQ(Play(script), "4: " + c.message) << "line: " << c.line;
    }
    // The good first line would have moved the zoom from -250 to -100. An unchanged dump therefore
    // shows that the check goes through the whole script before any line runs.
    EXPECT_EQ(WriteDump(DumpForm(*tool)), before);
    // Covers the rows with a file command: a refused name must not leave a file behind.
    EXPECT_TRUE(fs::is_empty(dir));
}

// Faults only running shows: the line fails, the lines before it have run, none after.
TEST_F(Scripts, FaultsFoundWhileRunningStopAtTheirLine) {
    // Here a script may span several lines, so the expected line number is worked out in the loop
    // and not stored.
    struct Case {
        std::string script;
        std::string message;
    };
    // Comparison is strict about type: false equals neither 0 nor the string "false", and a
    // caption equals no number, even one that reads alike. Numbers have a small tolerance. Being
    // off by 0.000002 fails here, while being off by 0.0000009 passes in the test of snapshot and
    // dump below.
    const Case cases[] = {
        {"expect state.Zoom 1", "expect state.Zoom: got -3.5, want 1"},
        {"expect state.Zoom -3.500002", "expect state.Zoom: got -3.5, want -3.500002"},
        {"expect state.Ortho 0", "expect state.Ortho: got false, want 0"},
        {"expect state.Ortho \"false\"", "expect state.Ortho: got false, want \"false\""},
        {"expect controls.Lbl_Zoom.Caption \"-3.5\"", "expect controls.Lbl_Zoom.Caption: got \"-3.50\", want \"-3.5\""},
        {"expect controls.Lbl_Zoom.Caption -3.5", "expect controls.Lbl_Zoom.Caption: got \"-3.50\", want -3.5"},
        {"expect controls.Chk_Ortho.Checked true", "expect controls.Chk_Ortho.Checked: got false, want true"},
        {"snapshot " + File("no/such/dir/a.png"), "snapshot: cannot write '" + File("no/such/dir/a.png") + "': No such file or directory"},
        {"dump " + File("no/such/dir/a.json"), "dump: cannot write '" + File("no/such/dir/a.json") + "': No such file or directory"},
        {"click Btn_Exit\nset Tkb_Zoom 0", "the window has been closed"},
        // Paths into the tracker's sections may only exist once the tool has run.
        {"expect interlocks.broken.0.rule \"valve-not-open\"", "expect: 'interlocks.broken' has 0 elements; there is no 0"},
        {"events " + File("no/such/dir/a.csv"), "events: cannot write '" + File("no/such/dir/a.csv") + "': No such file or directory"},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh start, because the one before may have closed the window, and
        // each leaves the zoom at -350.
        Start();
        const std::string script = "set Tkb_Zoom -350\n" + c.script + "\nset Tkb_Zoom 0\n";
        const std::string got = Play(script);
        // One is added for the `set` line put in front and one because lines count from 1. With
        // `click Btn_Exit` followed by `set Tkb_Zoom 0` there is one line break, which gives 3:
        // the click itself succeeds, and the line after it is the one that fails.
        const int line = static_cast<int>(std::count(c.script.begin(), c.script.end(), '\n')) + 2;
        EXPECT_EQ(got, std::to_string(line) + ": " + c.message) << c.script;
        // -350 shows both halves at once: the line before the fault has run, and the closing `set
        // Tkb_Zoom 0` has not.
        EXPECT_EQ(Ctl<TTrackBar>(*tool, "Tkb_Zoom")->Position(), -350) << c.script;
    }
    // The service exists but has no picture yet, which only shows when the line runs. The
    // service's own error text becomes the message, behind the command's name.
    haveFrame = false;
    Start();
    EXPECT_EQ(Play("snapshot " + File("a.png")), "1: snapshot: no frame yet");
    EXPECT_FALSE(fs::exists(dir / "a.png"));
    // With no services passed at all, the lack of a picture is known beforehand, so here the check
    // already refuses the line.
    ScriptRunner bare(*tool, "snapshot " + File("a.png"));  // a run with no view
    EXPECT_EQ(bare.Check()->Message, "snapshot: this run has no picture of the view");
}

TEST_F(Scripts, AHandlersExceptionFailsItsLineAndATimersFailsTheWait) {
    Ctl<TButton>(*tool, "Btn_AnimationStart")->OnClick = [](TObject*) { throw std::runtime_error("no animation today"); };
    EXPECT_EQ(Play("set Tkb_Zoom 0\nclick Btn_AnimationStart\n"), "2: no animation today");
    Timer(*tool, "Tim_ActiveCheck")->OnTimer = [](TObject*) { throw std::runtime_error("clock trouble"); };
    EXPECT_EQ(Play("wait 50\nwait 100\nset Tkb_Zoom 1\n"), "2: clock trouble");
    // The 0 was set by the first script. The `set Tkb_Zoom 1` after the failed wait has not run.
    EXPECT_EQ(Ctl<TTrackBar>(*tool, "Tkb_Zoom")->Position(), 0);
}

// Where lines begin and end: a byte-order mark, CR LF, no final newline, comments.
TEST_F(Scripts, LinesAreCountedAsAnEditorShowsThem) {
    // The byte-order mark must not become part of the first word, and each CR LF ends one line and
    // not two. Counted that way the lines are the set, a blank, the comment, the indented expect,
    // and `frob` as the fifth, which needs no line break to count.
    EXPECT_EQ(Play("\xEF\xBB\xBFset Tkb_Zoom -100\r\n\r\n  # note\n\texpect state.Zoom -1 # trailing\r\nfrob"),
              "5: unknown command 'frob'");
    EXPECT_EQ(Ctl<TTrackBar>(*tool, "Tkb_Zoom")->Position(), -250);  // checked first: nothing ran
    // Run on its own, the same pair succeeds without a final newline. It also leaves the zoom at
    // -100, which the last case of this test relies on.
    EXPECT_EQ(Play("set Tkb_Zoom -100\nexpect state.Zoom -1"), "");
    EXPECT_EQ(Play(""), "");
    EXPECT_EQ(Play("\n\n# only comments\n"), "");
    // A # begins a comment only where a word would begin, so here it stays part of the value. The
    // hint's example now says -1.00 is -100 and not -2.50 is -250, because it follows the bar's
    // present position.
    EXPECT_EQ(Play("set Tkb_Zoom -200#no\n"),
              "1: set: Tkb_Zoom takes a position from -4000 to 500, not '-200#no'; the label shows it / 100, so -1.00 is -100");
}

// A new user's slips: each message says what to write instead. Checked before anything
// runs, like every other fault.
TEST_F(Scripts, MessagesSayHowToWriteTheLine) {
    // The name appears only in the test's output, to tell which slip failed.
    struct Case {
        const char* name;
        std::string line;
        std::string message;
    };
    // The hints are worked out from the line. 0.05 on a scale of 10000 is position 500; 12.34 on a
    // label with one decimal becomes 12.3, position 123. A bar whose label shows the position
    // itself gets no hint. Web colours put red first and scripts blue first, so #00FF80 turns into
    // 0x80FF00. A name near two controls lists both.
    const Case cases[] = {
        // A track bar's position, not the number its label shows.
        {"zoom as the label shows it", "set Tkb_Zoom -2.5",
         "set: Tkb_Zoom takes a position from -4000 to 500, not '-2.5'; the label shows it / 100, so -2.50 is -250"},
        {"lift in ten-thousandths", "set Tkb_RBT2_ZAxis 0.05",
         "set: Tkb_RBT2_ZAxis takes a position from 0 to 1500, not '0.05'; the label shows it / 10000, so 0.0500 is 500"},
        {"between two positions", "set Tkb_X_Angle 12.34",
         "set: Tkb_X_Angle takes a position from -900 to 900, not '12.34'; the label shows it / 10, so 12.3 is 123"},
        {"a bar its label shows as it is", "set Tkb_Resolution 30.5",
         "set: Tkb_Resolution takes a position from 4 to 100, not '30.5'"},
        // # begins a comment.
        {"a web colour", "color Shp_Color_Back #FF0000",
         "color: missing argument (color NAME 0xBBGGRR|cancel); # starts a comment, so '#FF0000' was not read: "
         "colours are written 0xBBGGRR, so #FF0000 is 0x0000FF"},
        {"a colour name after #", "color Shp_Color_Back # red",
         "color: missing argument (color NAME 0xBBGGRR|cancel); # starts a comment, so '#' was not read: "
         "colours are written 0xBBGGRR"},
        {"a quoted web colour", "color Shp_Color_Back \"#00FF80\"",
         "color: want 0xBBGGRR (up to six hex digits) or cancel, not '#00FF80'; blue comes first: #00FF80 is 0x80FF00"},
        {"a value after #", "set Tkb_Zoom #5",
         "set: missing argument (set NAME VALUE); # starts a comment, so '#5' was not read"},
        // Captions with spaces go in double quotes.
        {"a button's caption", "click Anime Start",
         "click: too many arguments (click NAME); a caption with spaces goes in double quotes: click \"Anime Start\""},
        {"a check box's caption", "set Show   Detail on  # the full panel",
         "set: too many arguments (set NAME VALUE); a caption with spaces goes in double quotes: set \"Show Detail\" on"},
        {"the other caption of a toggle", "click Anime Stop",
         "click: too many arguments (click NAME); a caption with spaces goes in double quotes: click \"Anime Stop\""},
        {"a caption two controls share", "click \"FOUP\"",
         "\"FOUP\" is the caption of Chk_LP1_FOUP and Chk_LP2_FOUP: use the name"},
        {"five controls share one", "set \"Wafer\" on",
         "\"Wafer\" is the caption of Chk_ALG_Wafer, Chk_LL1_Wafer1, Chk_LL1_Wafer2, Chk_PM1_Wafer and Chk_PM2_Wafer: use the name"},
        // Unknown names: the nearest of the kinds the command takes.
        {"one letter off", "click Chk_Orto", "unknown control 'Chk_Orto'; did you mean Chk_Ortho?"},
        {"case aside", "set chk_ortho on", "unknown control 'chk_ortho'; did you mean Chk_Ortho?"},
        {"two letters swapped", "tick Tim_Darw", "unknown control 'Tim_Darw'; did you mean Tim_Draw?"},
        {"two as near", "set Chk_Light on", "unknown control 'Chk_Light'; did you mean Chk_Light1 or Chk_Light2?"},
        {"only swatches for color", "color Shp_Color_Bak 0xFF", "unknown control 'Shp_Color_Bak'; did you mean Shp_Color_Back?"},
        {"a caption without quotes", "click Exit", "unknown control 'Exit'; did you mean \"Exit\"?"},
        {"a misspelt caption", "click \"Anime Strat\"",
         "no control is named or captioned \"Anime Strat\"; did you mean \"Anime Start\"?"},
        {"nothing near", "set Tkb_Nope 5", "unknown control 'Tkb_Nope'"},
        // A combo box's item by its text.
        {"an item's text", "set Cmb_TM_GV1 Open",
         "set: Cmb_TM_GV1 (an item index) takes a whole number from 0 to 2, not 'Open'; 'Open' is item 0"},
    };
    const std::string before = WriteDump(DumpForm(*tool));
    for (const Case& c : cases) {
        EXPECT_EQ(Play("set Tkb_Zoom -100\n" + c.line + "\n"), "2: " + c.message) << c.name;
    }
    EXPECT_EQ(WriteDump(DumpForm(*tool)), before);  // checked first: nothing ran
}

// A caption in double quotes goes wherever a name goes; a toggling button answers to
// the caption it shows when the line runs, and the check accepts either.
TEST_F(Scripts, QuotedCaptionsNameTheirControl) {
    // When this script is checked the button still reads "Anime Start", yet the line naming "Anime
    // Stop" has to pass, because the first click will have changed the caption by the time it
    // runs. The last line quotes a plain name, which works as well as a caption.
    EXPECT_EQ(Play("click \"Anime Start\"\nwait 100\nexpect controls.Btn_AnimationStart.Caption \"Anime Stop\"\n"
                   "click \"Anime Stop\"\nset \"Ortho\" on\nclick \"Show Detail\"\nset \"Tkb_X_Angle\" -100"),
              "");
    EXPECT_FALSE(tool->State().AnimRunning);
    // The animation was stopped again, so its flag alone can't show that it ever ran. One of the
    // two counters being above 0 shows that it moved during the 100 ms.
    EXPECT_GT(tool->State().AnimTick + tool->State().AnimStep, 0);
    EXPECT_TRUE(Ctl<TCheckBox>(*tool, "Chk_Ortho")->Checked());
    EXPECT_TRUE(Ctl<TCheckBox>(*tool, "Chk_ShowDetail")->Checked());
    EXPECT_EQ(Ctl<TTrackBar>(*tool, "Tkb_X_Angle")->Position(), -100);
    // The caption is matched as shown, when the line runs.
    EXPECT_EQ(Play("set Tkb_X_Angle 0\nclick \"Anime Stop\"\nset Tkb_X_Angle 100"),
              "2: no control reads \"Anime Stop\" now; Btn_AnimationStart reads \"Anime Start\"");
    // The 0 comes from the first line. The third, which would have set 100, was not reached.
    EXPECT_EQ(Ctl<TTrackBar>(*tool, "Tkb_X_Angle")->Position(), 0);
    // Quoted is a caption, not a kind: a label's caption finds the label.
    EXPECT_EQ(Play("click \"Back Color:\""), "1: click: Label5 is a label; click takes a button or a check box");
}

//-----------------------------------------------------------------------------
// Commands
//-----------------------------------------------------------------------------

TEST_F(Scripts, SetActsAsTheUserOnEachKindOfControl) {
    // The script must succeed, and then the function looks at the tool. It takes the tool as an
    // argument so that each case sees the one started for it.
    struct Case {
        std::string script;
        std::function<void(Tool&)> check;
    };
    // An edit takes the rest of the line. Blanks around it and a comment after a blank are
    // dropped, inner blanks and inner quotes are kept, and C# keeps its # because no blank
    // precedes it. Its limit of 20 counts characters, not bytes: the twelve non-ASCII ones leave
    // room for eight digits.
    const Case cases[] = {
        {"set Tkb_Zoom -200", [](Tool& f) {
             EXPECT_EQ(Ctl<TTrackBar>(f, "Tkb_Zoom")->Position(), -200);
             EXPECT_EQ(Ctl<TLabel>(f, "Lbl_Zoom")->Caption(), "-2.00");  // the change event ran
         }},
        {"set Tkb_Zoom 2147483647", [](Tool& f) { EXPECT_EQ(Ctl<TTrackBar>(f, "Tkb_Zoom")->Position(), 500); }},  // clamped
        {"set Tkb_Zoom -2147483648", [](Tool& f) { EXPECT_EQ(Ctl<TTrackBar>(f, "Tkb_Zoom")->Position(), -4000); }},
        {"set Chk_Ortho on", [](Tool& f) {
             EXPECT_TRUE(Ctl<TCheckBox>(f, "Chk_Ortho")->Checked());
             EXPECT_EQ(Ctl<TTrackBar>(f, "Tkb_Zoom")->Min(), 10);  // the click event re-ranged the zoom
         }},
        {"set Chk_DrawFloor off", [](Tool& f) { EXPECT_FALSE(Ctl<TCheckBox>(f, "Chk_DrawFloor")->Checked()); }},
        {"set Cmb_RBT1_Pos 3", [](Tool& f) {
             EXPECT_EQ(Ctl<TComboBox>(f, "Cmb_RBT1_Pos")->ItemIndex(), 3);
             // The first index of the teach table is the robot and the second the item picked, so
             // item 3 of the first robot's box must give exactly that row's values.
             EXPECT_EQ(Ctl<TTrackBar>(f, "Tkb_RBT1_TAxis")->Position(), f.State().TeachTable[0][3].T);  // the pose was applied
             EXPECT_EQ(Ctl<TTrackBar>(f, "Tkb_RBT1_R1Axis")->Position(), f.State().TeachTable[0][3].R1);
         }},
        // The same item again is still a pick: it puts back a pose moved by hand.
        {"set Tkb_RBT1_R1Axis 77\nset Cmb_RBT1_Pos 0", [](Tool& f) {
             EXPECT_EQ(Ctl<TTrackBar>(f, "Tkb_RBT1_R1Axis")->Position(), f.State().TeachTable[0][0].R1);
         }},
        {"set Edt_TextData   Hello   world   # a comment", [](Tool& f) { EXPECT_EQ(Ctl<TEdit>(f, "Edt_TextData")->Text(), "Hello   world"); }},
        {"set Edt_TextData say \"hi\" now", [](Tool& f) { EXPECT_EQ(Ctl<TEdit>(f, "Edt_TextData")->Text(), "say \"hi\" now"); }},
        {"set Edt_TextData \" #1 \\\"x\\\" \"", [](Tool& f) { EXPECT_EQ(Ctl<TEdit>(f, "Edt_TextData")->Text(), " #1 \"x\" "); }},
        {"set Edt_TextData C#", [](Tool& f) { EXPECT_EQ(Ctl<TEdit>(f, "Edt_TextData")->Text(), "C#"); }},
        {"set Edt_TextData", [](Tool& f) { EXPECT_EQ(Ctl<TEdit>(f, "Edt_TextData")->Text(), ""); }},
        {"set Edt_TextData \"\"", [](Tool& f) { EXPECT_EQ(Ctl<TEdit>(f, "Edt_TextData")->Text(), ""); }},
        {"set Edt_TextData 1234567890123456789012345", [](Tool& f) { EXPECT_EQ(Ctl<TEdit>(f, "Edt_TextData")->Text(), "12345678901234567890"); }},
        {"set Edt_TextData äöüßé¥€漢字ÄÖÜ12345678901", [](Tool& f) { EXPECT_EQ(Ctl<TEdit>(f, "Edt_TextData")->Text(), "äöüßé¥€漢字ÄÖÜ12345678"); }},
    };
    for (const Case& c : cases) {
        Start();
        // An ASSERT, because after a script that failed the check below would only report
        // follow-on errors about a state that was never reached.
        ASSERT_EQ(Play(c.script), "") << c.script;
        c.check(*tool);
    }
}

TEST_F(Scripts, ClickReachesButtonsAndCheckBoxesEvenDisabledOrHidden) {
    // These two lines guard the test's premise. If the design ever made the controls enabled or
    // visible, the clicks below would no longer show that `click` ignores both.
    ASSERT_FALSE(Ctl<TCheckBox>(*tool, "Chk_RBT1_DualArm")->Enabled());
    ASSERT_FALSE(Ctl<TCheckBox>(*tool, "Chk_RBT_MultiDraw")->Visible());
    const int frames = Frames();
    // The order matters: Chk_RBT1_DualArm is clicked while still disabled, before the click on
    // Chk_RBT_MultiDraw enables it. The last two clicks form a pair that must cancel out.
    EXPECT_EQ(Play("click Btn_AnimationStart\nclick Chk_RBT1_DualArm\nclick Chk_RBT_MultiDraw\nclick Chk_Ortho\nclick Chk_Ortho"), "");
    EXPECT_TRUE(tool->State().AnimRunning);
    EXPECT_EQ(Ctl<TButton>(*tool, "Btn_AnimationStart")->Caption(), "Anime Stop");
    EXPECT_TRUE(Ctl<TCheckBox>(*tool, "Chk_RBT1_DualArm")->Checked());
    EXPECT_TRUE(Ctl<TCheckBox>(*tool, "Chk_RBT_MultiDraw")->Checked());
    EXPECT_TRUE(Ctl<TCheckBox>(*tool, "Chk_RBT1_DualArm")->Enabled());  // the multi-draw handler ran
    EXPECT_FALSE(Ctl<TCheckBox>(*tool, "Chk_Ortho")->Checked());         // two clicks toggle back
    // The clicks reached the drawing too. Only an increase is asked for, so the test doesn't
    // depend on how many frames each click causes.
    EXPECT_GT(Frames(), frames);
}

TEST_F(Scripts, ColorAnswersTheSwatchsDialogAndLeavesTheDialogAsItWas) {
    bool asked = false;
    // Plays the part of the front end's own dialog. It notes that it was asked, so the test can
    // see both that `color` doesn't use it and that it is put back afterwards.
    tool->ColorDialog().Answer = [&](TColorDialog&) { return asked = true; };
    // Three kinds of answer: lower-case digits, a short number that is filled up with zeros to
    // 0x000001, and a cancel, after which the swatch must keep its starting colour.
    EXPECT_EQ(Play("color Shp_Color_Back 0x0000ff\ncolor Shp_Color_Wafer 0x1\ncolor Shp_Color_FOUP cancel"), "");
    EXPECT_EQ(Ctl<TShape>(*tool, "Shp_Color_Back")->BrushColor(), 0x0000FFu);
    EXPECT_EQ(tool->State().BackColor, 0x0000FFu);  // the handler read it back
    EXPECT_EQ(Ctl<TShape>(*tool, "Shp_Color_Wafer")->BrushColor(), 0x000001u);
    EXPECT_EQ(Ctl<TShape>(*tool, "Shp_Color_FOUP")->BrushColor(), 0x0080FFu);
    // The script's colours were given without the front end's answerer being called once.
    EXPECT_FALSE(asked);
    // Opening the dialog outside a script must reach the answerer set at the top of this test, not
    // one left behind by the last `color` line.
    tool->ColorDialog().Execute();
    EXPECT_TRUE(asked);  // the front end's answerer is back
}

TEST_F(Scripts, MouseDragsTheViewInViewPixels) {
    // The starting positions are read first, so the expectations below are differences and don't
    // depend on the design's defaults.
    const int x = Ctl<TTrackBar>(*tool, "Tkb_X_Angle")->Position(), z = Ctl<TTrackBar>(*tool, "Tkb_Z_Angle")->Position();
    const int zoom = Ctl<TTrackBar>(*tool, "Tkb_Zoom")->Position(), yShift = Ctl<TTrackBar>(*tool, "Tkb_Y_Shift")->Position();
    // Three drags, each starting from its own press. Button and shift may come in either order,
    // and the first drag names no button at all. The last one is never released and ends at
    // negative coordinates, outside the view.
    EXPECT_EQ(Play("mouse down 100 100\nmouse move 110 105\nmouse up 110 105\n"
                   "mouse down 10 10 shift right\nmouse move 10 0 right shift\nmouse up 10 0 right\n"
                   "mouse down 5 5 middle\nmouse move -20 -30"),
              "");
    // The first drag goes 10 pixels right and 5 down. At three positions a pixel this turns the Z
    // angle by 30 and the X angle by 15.
    EXPECT_EQ(Ctl<TTrackBar>(*tool, "Tkb_X_Angle")->Position(), x + 15);
    EXPECT_EQ(Ctl<TTrackBar>(*tool, "Tkb_Z_Angle")->Position(), z + 30);
    // Holding shift makes the right button move the Y shift in place of the zoom: 10 pixels up
    // give 30 positions, and the zoom stays where it was.
    EXPECT_EQ(Ctl<TTrackBar>(*tool, "Tkb_Zoom")->Position(), zoom);
    EXPECT_EQ(Ctl<TTrackBar>(*tool, "Tkb_Y_Shift")->Position(), yShift + 30);
    EXPECT_EQ(tool->State().MouseDrag, (std::array<bool, 4>{}));  // a middle press picks no mode
    // The last point is recorded even though no drag mode was picked, and it is not cut off at the
    // view's edge.
    EXPECT_EQ(tool->State().MouseLastX, -20);
    EXPECT_EQ(tool->State().MouseLastY, -30);
}

TEST_F(Scripts, ResizeActivateWaitAndTick) {
    // The wait gives the draw timer time to fire. Without it the frame that the resize asks for
    // would still be pending and Tim_Draw still enabled below.
    EXPECT_EQ(Play("resize 320 200\nwait 50"), "");
    EXPECT_EQ(Ctl<TPanel>(*tool, "Pnl_GL")->Width(), 320);
    EXPECT_EQ(Ctl<TPanel>(*tool, "Pnl_GL")->Height(), 200);
    EXPECT_EQ(tool->State().ViewHeight, 200u);
    EXPECT_EQ(Ctl<TPanel>(*tool, "Pnl_Bottom")->Height(), design::kBottomCompact);  // only the view changed
    EXPECT_FALSE(Timer(*tool, "Tim_Draw")->Enabled());                       // the resize's frame was drawn

    // The clock goes from 50 to 150 here and to 250 after the next script, so the check timer sees
    // the window active at 100 and inactive at 200.
    EXPECT_EQ(Play("activate\nwait 100"), "");
    EXPECT_TRUE(tool->Form().Active());
    // The check timer (every 100 ms) sees the window come back: one frame at its next tick.
    EXPECT_EQ(Play("deactivate\nwait 100"), "");
    // Counted only after the window has been seen inactive, so that just the frame caused by its
    // return is measured.
    int frames = Frames();
    // 250 and 49 make 299, one millisecond short of the check timer's tick at 300, so no frame may
    // be drawn yet. The `wait 1` that follows reaches it.
    EXPECT_EQ(Play("activate\nwait 49"), "");
    EXPECT_EQ(Frames(), frames);
    EXPECT_EQ(Play("wait 1"), "");
    EXPECT_EQ(Frames(), frames + 1);
    // The sum of all waits so far, 50 + 100 + 100 + 49 + 1. Nothing but `wait` has moved the
    // clock.
    EXPECT_EQ(clock.Now(), 300);

    // A disabled timer's event still runs: each draw-timer tick is a frame.
    ASSERT_FALSE(Timer(*tool, "Tim_Draw")->Enabled());
    frames = Frames();
    // Three ticks from the first line and one from the second, where the count is left out and
    // defaults to 1, make the four frames expected.
    EXPECT_EQ(Play("tick Tim_Draw 3\ntick Tim_Draw"), "");
    EXPECT_EQ(Frames(), frames + 4);
    EXPECT_EQ(clock.Now(), 300);  // ticks take no time
}

TEST_F(Scripts, SnapshotAndDumpWriteTheirFilesAndExpectReadsTheDump) {
    const std::string png = File("pose.png"), json = File("state.json");
    // The two zoom values lie 0.0000009 on either side of -2 and both pass within the tolerance of
    // `expect`. FoupSlots.0.24 is the last of the 25 slots of the first FOUP.
    EXPECT_EQ(Play("set Tkb_Zoom -200\nsnapshot " + png + "\ndump " + json + "\ndump\n"
                   "expect state.Zoom -2.0000009\nexpect state.Zoom -1.9999991\n"
                   "expect controls.Lbl_Zoom.Caption \"-2.00\"\nexpect controls.Chk_Ortho.Checked false\n"
                   "expect state.FoupSlots.0.24 true\nexpect controls.Tkb_Zoom.Position -200\n"
                   "expect controls.Cmb_RBT1_Pos.Items.1 \"LP1-Ret(Up)\""),
              "");
    EXPECT_EQ(Slurp(png), "PNG 2x1");
    // The file was written in the middle of the script, yet it equals a dump made now. The
    // `expect` lines after it have therefore changed nothing that the dump shows.
    EXPECT_EQ(Slurp(json), WriteDump(DumpForm(*tool)));
    // Without a file name `dump` prints, and it prints the same text that it would write to a
    // file.
    EXPECT_EQ(printed, Slurp(json));
    // Quoted names for spaces; upper-case extensions.
    EXPECT_EQ(Play("snapshot \"" + File("my pose.PNG") + "\""), "");
    EXPECT_TRUE(fs::exists(dir / "my pose.PNG"));
}

// The check acts on nothing: every command, a valid line of each, leaves the form,
// the clock, the dialog and the disk as they were.
TEST_F(Scripts, CheckingActsOnNothing) {
    const std::string script =
        "set Tkb_Zoom 0\nset Chk_Ortho on\nset Cmb_RBT1_Pos 3\nset Edt_TextData abc\nclick Btn_AnimationStart\n"
        "click Chk_DrawFloor\ncolor Shp_Color_Back 0xFF\nmouse down 1 1\nmouse move 50 50\nresize 100 100\n"
        "deactivate\nwait 500\ntick Tim_Draw 5\nsnapshot " + File("a.png") + "\ndump " + File("a.json") +
        "\ndump\nexpect state.Zoom 99\n";
    // Makes the form active first, so that a `deactivate` that acted would have something to
    // change.
    tool->Form().SetActive(true);
    const std::string before = WriteDump(DumpForm(*tool));
    // The last line wants a zoom of 99, which isn't the value, and still passes: the check only
    // makes sure that the path exists, and the comparison waits until the line runs.
    EXPECT_EQ(Check(script), "");
    EXPECT_EQ(WriteDump(DumpForm(*tool)), before);
    EXPECT_EQ(clock.Now(), 0);
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(fs::is_empty(dir));
    // No answerer was set before, and none may be left behind by the `color` line.
    EXPECT_FALSE(tool->ColorDialog().Answer);
}

// The same for every row of the command table, whatever rows it gains: each command has
// a valid line here, and checking all of them acts on nothing.
TEST_F(Scripts, EveryCommandOfTheTableIsCheckedWithoutActing) {
    // Keyed by command name, with each line valid in its arguments. The `overlay` line asks for
    // the opposite of the present setting, because asking for the same one would hide a check that
    // acts.
    const std::map<std::string, std::string> lines = {
        {"set", "set Tkb_Zoom 0"},
        {"click", "click Btn_AnimationStart"},
        {"color", "color Shp_Color_Back 0xFF"},
        {"mouse", "mouse down 1 1 right shift"},
        {"resize", "resize 100 100"},
        {"activate", "activate"},
        {"deactivate", "deactivate"},
        {"wait", "wait 500"},
        {"tick", "tick Tim_Draw 5"},
        {"snapshot", "snapshot " + File("a.png")},
        {"dump", "dump " + File("a.json")},
        {"expect", "expect state.Zoom 99"},
        {"pause", "pause"},
        {"resume", "resume"},
        {"step", "step next"},
        {"seek", "seek 50"},
        {"speed", "speed 2"},
        {"view", "view top"},
        {"wheel", "wheel 3"},
        {"overlay", tool->OverlayOn() ? "overlay off" : "overlay on"},
        {"events", "events " + File("a.csv")},
    };
    std::string script;
    // Walks the real command table, so a command added there fails this test until a valid line
    // for it is put into the map above.
    for (const script::Command& c : script::Commands()) {
        const auto line = lines.find(c.Name);
        // Stops the test here, since the iterator is used right after and would point past the
        // end.
        ASSERT_NE(line, lines.end()) << "no line for " << c.Name;
        script += line->second + "\n";
    }
    const std::string before = WriteDump(DumpForm(*tool));
    EXPECT_EQ(Check(script), "");
    EXPECT_EQ(WriteDump(DumpForm(*tool)), before);
    EXPECT_EQ(clock.Now(), 0);
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_FALSE(tool->ColorDialog().Answer);
}

// A script's wait hands the time to the front end and goes on where it stopped.
TEST_F(Scripts, RunStopsAtEachWaitAndGoesOnFromThere) {
    ScriptRunner runner(*tool, "set Tkb_Zoom 0\nwait 30\n\nset Tkb_Zoom 10\nwait 0\nfrob\nset Tkb_Zoom 20");
    ScriptStep s = runner.Run();
    EXPECT_EQ(s.What, ScriptStep::Wait);
    EXPECT_EQ(s.Line, 2);
    // Run only says how long to wait. It doesn't move the clock itself; its caller lets the time
    // pass and then calls it again.
    EXPECT_EQ(s.WaitMs, 30);
    EXPECT_EQ(Ctl<TTrackBar>(*tool, "Tkb_Zoom")->Position(), 0);
    s = runner.Run();
    EXPECT_EQ(s.What, ScriptStep::Wait);
    EXPECT_EQ(s.Line, 5);
    // A wait of 0 still hands control back, so a front end gets its turn even when no time is to
    // pass.
    EXPECT_EQ(s.WaitMs, 0);
    EXPECT_EQ(Ctl<TTrackBar>(*tool, "Tkb_Zoom")->Position(), 10);
    s = runner.Run();
    EXPECT_EQ(s.What, ScriptStep::Failed);
    EXPECT_EQ(s.Line, 6);
    EXPECT_EQ(runner.Run().What, ScriptStep::Failed);  // stays stopped
    EXPECT_EQ(Ctl<TTrackBar>(*tool, "Tkb_Zoom")->Position(), 10);
}

TEST(ScriptFile, ReadsWholeFilesAndRefusesWhatIsNoScript) {
    const fs::path dir = fs::temp_directory_path() / ("kelvorin-scriptfile-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path good = dir / "good.kvs", big = dir / "big.kvs";
    {
        // The nine bytes end in a NUL and a byte that is not UTF-8. Reading a script judges no
        // content; such bytes are refused later, by the check. The stream is a temporary, so the
        // file is closed before it is read.
        std::ofstream(good, std::ios::binary) << std::string("wait 1\n\0\xFF", 9);
        std::ofstream(big, std::ios::binary) << "";
    }
    // Grows the empty file to one byte above the limit without writing 16 MiB of data.
    fs::resize_file(big, kMaxScriptBytes + 1);
    std::string text, error;
    EXPECT_TRUE(ReadScriptFile(good.string(), text, error));
    EXPECT_EQ(text, std::string("wait 1\n\0\xFF", 9));
    EXPECT_FALSE(ReadScriptFile((dir / "none.kvs").string(), text, error));
    EXPECT_EQ(error, "cannot read the script: No such file or directory");
    // On Linux a directory can be opened for reading and fails only afterwards, so it needs a case
    // of its own beside the missing file.
    EXPECT_FALSE(ReadScriptFile(dir.string(), text, error));
    EXPECT_EQ(error, "cannot read the script: Is a directory");
    EXPECT_FALSE(ReadScriptFile(big.string(), text, error));
    EXPECT_EQ(error, "cannot read the script: it is larger than 16 MiB");
    // A FIFO would hold the start until something writes into it: refused unread.
    ASSERT_EQ(::mkfifo((dir / "fifo.kvs").c_str(), 0644), 0);
    EXPECT_FALSE(ReadScriptFile((dir / "fifo.kvs").string(), text, error));
    EXPECT_EQ(error, "cannot read the script: it is a FIFO (named pipe), not a file");
    EXPECT_EQ(FormatScriptFailure("a.kvs", {0, "x"}), "a.kvs: x");
    EXPECT_EQ(FormatScriptFailure("a.kvs", {7, "x"}), "a.kvs:7: x");
    fs::remove_all(dir);
}

//-----------------------------------------------------------------------------
// The dump
//-----------------------------------------------------------------------------

using Dump = ToolFixture;

// Gives a value as a message would show it. A path that isn't found gives the error in angle
// brackets, so a wrong path fails as a readable mismatch and not by using a null pointer.
std::string At(const DumpJson& root, const std::string& path) {
    std::string error;
    const DumpJson* v = FindDumpPath(root, path, error);
    return v ? DumpText(*v) : "<" + error + ">";
}

TEST_F(Dump, EveryNamedControlWithTheFieldsOfItsKind) {
    const DumpJson d = DumpForm(*tool);
    struct Case {
        const char* path;
        const char* value;
    };
    // The values are compared as text, so strings carry their quotes and a change of type, such as
    // a number turned into a string, fails as well.
    const Case cases[] = {
        {"controls.Form1.kind", "\"Form\""},
        {"controls.Form1.Caption", "\"Kelvorin Ver0.00\""},
        {"controls.Form1.ClientWidth", "598"},
        {"controls.Form1.ClientHeight", "340"},
        {"controls.Pnl_GL.kind", "\"Panel\""},
        {"controls.Pnl_GL.Width", "598"},
        {"controls.Pnl_GL.Height", "300"},
        {"controls.Tkb_Zoom.kind", "\"TrackBar\""},
        {"controls.Tkb_Zoom.Min", "-4000"},
        {"controls.Tkb_Zoom.Max", "500"},
        {"controls.Tkb_Zoom.Position", "-250"},
        {"controls.Chk_LP1_FOUP.kind", "\"CheckBox\""},
        {"controls.Chk_LP1_FOUP.Caption", "\"FOUP\""},
        {"controls.Chk_LP1_FOUP.Checked", "true"},
        {"controls.Cmb_TM_GV1.kind", "\"ComboBox\""},
        {"controls.Cmb_TM_GV1.ItemIndex", "1"},
        {"controls.Cmb_TM_GV1.Items", "[\"Open\",\"Close\",\"Moving\"]"},
        {"controls.Lbl_Zoom.kind", "\"Label\""},
        {"controls.Lbl_Zoom.Caption", "\"-2.50\""},
        {"controls.Edt_TextData.kind", "\"Edit\""},
        {"controls.Edt_TextData.Text", "\"Robot Test\""},
        {"controls.Edt_TextData.Enabled", "false"},
        {"controls.Btn_Exit.kind", "\"Button\""},
        {"controls.Btn_Exit.Caption", "\"Exit\""},
        {"controls.Shp_Color_FOUP.kind", "\"Shape\""},
        {"controls.Shp_Color_FOUP.BrushColor", "33023"},  // 0x0080FF
        {"controls.GroupBox8.kind", "\"GroupBox\""},
        {"controls.GroupBox8.Caption", "\"ATM\""},
        {"controls.Cmb_TM_GV2.Visible", "false"},
        {"controls.Tim_ActiveCheck.kind", "\"Timer\""},
        {"controls.Tim_ActiveCheck.Interval", "100"},
        {"controls.Tim_ActiveCheck.Enabled", "true"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(At(d, c.path), c.value) << c.path;
    }
    EXPECT_EQ(At(d, "frames"), std::to_string(tool->FramesDrawn()));
    // Every named control and timer is there with its kind; the captions without a
    // name are not.
    const DumpJson& controls = d.at("controls");
    std::size_t named = 0;
    for (const auto& c : tool->Form().Components()) {
        // Captions without a name can't be reached from a script and are left out of the dump, so
        // they must not be counted.
        if (c->Name().empty()) continue;
        ++named;
        // An ASSERT, because looking up a missing key in the next line would throw and hide which
        // control it was.
        ASSERT_TRUE(controls.contains(c->Name())) << c->Name();
        const DumpJson& entry = controls.at(c->Name());
        EXPECT_TRUE(entry.contains("kind") && entry.contains("Enabled") && entry.contains("Visible")) << c->Name();
    }
    // The 1 is the form itself, which is not among its own components. An exact size rules out
    // extra entries, and also two controls with the same name, which would share one entry.
    EXPECT_EQ(controls.size(), 1 + named + tool->Timers().size());
    EXPECT_EQ(d.at("lights").size(), 8u);
}

// Each field is given a value of its own; the dump must show each at its own path,
// arrays indexed [robot][arm] and [FOUP][slot] as the state holds them.
TEST_F(Dump, EveryStateAndLightFieldAtItsOwnPath) {
    // The tool hands out its state as const. Writing to it directly goes round the controls, whose
    // ranges would otherwise clamp the values used here.
    SceneState& s = const_cast<SceneState&>(tool->State());
    struct Field {
        const char* path;
        std::function<void(int)> set;
    };
    // Pairs a path in the dump with the one field it must come from. Names can differ between the
    // two, as with state.TextParam, which is read from Text. From arrays a few elements are picked
    // whose indices would show a mix-up of the two dimensions.
    const Field fields[] = {
        {"state.ViewWidth", [&](int v) { s.ViewWidth = v; }},
        {"state.ViewHeight", [&](int v) { s.ViewHeight = v; }},
        {"state.XAngle", [&](int v) { s.XAngle = v; }},
        {"state.ZAngle", [&](int v) { s.ZAngle = v; }},
        {"state.Zoom", [&](int v) { s.Zoom = v; }},
        {"state.XShift", [&](int v) { s.XShift = v; }},
        {"state.YShift", [&](int v) { s.YShift = v; }},
        {"state.ZShift", [&](int v) { s.ZShift = v; }},
        {"state.Alpha", [&](int v) { s.Alpha = v; }},
        {"state.Resolution", [&](int v) { s.Resolution = v; }},
        {"state.MouseLastX", [&](int v) { s.MouseLastX = v; }},
        {"state.MouseLastY", [&](int v) { s.MouseLastY = v; }},
        {"state.AnimStep", [&](int v) { s.AnimStep = v; }},
        {"state.AnimTick", [&](int v) { s.AnimTick = v; }},
        {"state.AnimSlot", [&](int v) { s.AnimSlot = v; }},
        {"state.BackColor", [&](int v) { s.BackColor = v; }},
        {"state.FrameColor", [&](int v) { s.FrameColor = v; }},
        {"state.TextVibrateOffset", [&](int v) { s.TextVibrateOffset = v; }},
        {"state.TextParam.Width", [&](int v) { s.Text.Width = v; }},
        {"state.TextParam.Size", [&](int v) { s.Text.Size = v; }},
        {"state.TextParam.Direction", [&](int v) { s.Text.Direction = v; }},
        {"state.TextParam.PosX", [&](int v) { s.Text.PosX = v; }},
        {"state.TextParam.PosY", [&](int v) { s.Text.PosY = v; }},
        {"state.TextParam.PosZ", [&](int v) { s.Text.PosZ = v; }},
        {"state.TextParam.Color", [&](int v) { s.Text.Color = v; }},
        {"state.TextParam.Alpha", [&](int v) { s.Text.Alpha = v; }},
        {"state.RbtR1.0", [&](int v) { s.RbtR1[0] = v; }},
        {"state.RbtR1.1", [&](int v) { s.RbtR1[1] = v; }},
        {"state.RbtR2.1", [&](int v) { s.RbtR2[1] = v; }},
        {"state.RbtZ.0", [&](int v) { s.RbtZ[0] = v; }},
        {"state.RbtX.1", [&](int v) { s.RbtX[1] = v; }},
        {"state.RbtT.0", [&](int v) { s.RbtT[0] = v; }},
        {"state.RbtSlot.0", [&](int v) { s.RbtSlot[0] = v; }},
        {"state.RbtBodyColor.1", [&](int v) { s.RbtBodyColor[1] = v; }},
        {"state.RbtHandColor.0", [&](int v) { s.RbtHandColor[0] = v; }},
        {"state.RbtTestPhase", [&](int v) { s.RbtTestPhase = v; }},
        {"state.RbtTestTick", [&](int v) { s.RbtTestTick = v; }},
        {"state.TeachTable.1.7.Z", [&](int v) { s.TeachTable[1][7].Z = v; }},
        {"state.TeachTable.0.3.R2", [&](int v) { s.TeachTable[0][3].R2 = v; }},
        {"state.AlgAngle", [&](int v) { s.AlgAngle = v; }},
        {"state.LlDoorValve", [&](int v) { s.LlDoorValve = v; }},
        {"state.GateValve.2", [&](int v) { s.GateValve[2] = v; }},
        {"state.PmPin.1", [&](int v) { s.PmPin[1] = v; }},
        {"state.FoupColor", [&](int v) { s.FoupColor = v; }},
        {"state.TmPlateColor", [&](int v) { s.TmPlateColor = v; }},
        {"state.ChamberColor", [&](int v) { s.ChamberColor = v; }},
        {"state.WaferColor", [&](int v) { s.WaferColor = v; }},
        {"state.Textures.4.TexName", [&](int v) { s.Textures[4].TexName = v; }},
        {"lights.3.PosX", [](int v) { LightTable[3].PosX = v; }},
        {"lights.3.PosY", [](int v) { LightTable[3].PosY = v; }},
        {"lights.3.PosZ", [](int v) { LightTable[3].PosZ = v; }},
        {"lights.3.PosW", [](int v) { LightTable[3].PosW = v; }},
        {"lights.3.Ambient", [](int v) { LightTable[3].Ambient = v; }},
        {"lights.3.Diffuse", [](int v) { LightTable[3].Diffuse = v; }},
        {"lights.3.SpotDirX", [](int v) { LightTable[3].SpotDirX = v; }},
        {"lights.3.SpotDirY", [](int v) { LightTable[3].SpotDirY = v; }},
        {"lights.3.SpotDirZ", [](int v) { LightTable[3].SpotDirZ = v; }},
        {"lights.3.SpotCutoff", [](int v) { LightTable[3].SpotCutoff = v; }},
        {"lights.3.SpotExponent", [](int v) { LightTable[3].SpotExponent = v; }},
        {"lights.3.Color", [](int v) { LightTable[3].Color = v; }},
    };
    int value = 1000;
    // The fields get 1001, 1002 and so on, all different, so a value dumped under a neighbour's
    // path can't pass unnoticed. Whole numbers of this size are exact in a float.
    for (const Field& f : fields) f.set(++value);
    // Flags: one of each pair on, its neighbours off.
    s.RbtWafer = {{{false, false}, {true, false}}};
    // Cleared first because slots are full at the start. Only then does a single true show that
    // the indices are in the right order.
    s.FoupSlots = {};
    s.FoupSlots[1][3] = true;
    s.PmWafer = {false, true};
    s.LpDock = {true, false};
    s.Textures[2].Loaded = true;
    LightTable[5].Enabled = true;
    LightTable[6].Spot = true;

    const DumpJson d = DumpForm(*tool);
    // Goes back to the start so that this loop gives every field the number it was set to. Both
    // loops must walk the table in the same order.
    value = 1000;
    for (const Field& f : fields) EXPECT_EQ(At(d, f.path), std::to_string(++value)) << f.path;
    struct Flag {
        const char* path;
        bool on;
    };
    const Flag flags[] = {
        {"state.RbtWafer.1.0", true}, {"state.RbtWafer.0.1", false}, {"state.RbtWafer.1.1", false},
        {"state.FoupSlots.1.3", true}, {"state.FoupSlots.0.3", false}, {"state.FoupSlots.1.4", false},
        {"state.PmWafer.1", true},    {"state.PmWafer.0", false},    {"state.LpDock.0", true},
        {"state.LpDock.1", false},    {"state.Textures.2.Loaded", true}, {"state.Textures.1.Loaded", false},
        {"lights.5.Enabled", true},   {"lights.6.Enabled", false},   {"lights.6.Spot", true},
    };
    for (const Flag& f : flags) EXPECT_EQ(At(d, f.path), f.on ? "true" : "false") << f.path;
    EXPECT_EQ(At(d, "state.TextParam.Text"), "\"Robot Test\"");
    EXPECT_EQ(d.at("state").at("FoupSlots").at(0).size(), 25u);
    // The light table is global and outlives the fixture's tool, so the values written here would
    // otherwise show up in later tests. The checks above don't end the test when they fail, so
    // this line is still reached.
    LightTable = {};
}

// `expect` reads one section as its line runs: each alone is what the whole dump holds.
TEST_F(Dump, EachSectionAloneIsAsInTheWholeDump) {
    // Some of everything: wafers moved, events logged, a run under way.
    ScriptRunner runner(*tool, "click Btn_AnimationStart\ntick Tim_Animation 60");
    // An empty result means that no line failed. The run is needed so that the sections hold more
    // than their starting values.
    ASSERT_FALSE(RunScript(runner, [this](std::int64_t ms) { clock.Advance(ms); }));
    const DumpJson whole = DumpForm(*tool);
    std::size_t n = 0;
    for (const auto& [name, value] : whole.items()) {
        // A single section must come wrapped under its own name, so that a full path such as
        // state.Zoom is looked up in it exactly as in the whole dump.
        EXPECT_EQ(DumpSection(*tool, name), DumpJson::object({{name, value}})) << name;
        ++n;
    }
    // Makes sure that the loop has seen every section. A new section in the dump means raising
    // this number.
    EXPECT_EQ(n, 10u);
    EXPECT_EQ(DumpSection(*tool, "nothing"), whole);  // so a wrong path's message names the dump
}

// The dump's numbers are floats: each is written in the shortest text that reads back as
// the same float (a double's writer would give 0.1f as 0.10000000149011612).
TEST(DumpNumbers, EachFloatIsWrittenShortAndReadsBackAsItself) {
    struct Case {
        float value;
        const char* text;     // as the dump writes it
        const char* message;  // as a message shows it
    };
    // The two texts differ on purpose. The dump keeps 15.0 and 1.234567e+06, while a message shows
    // 15 and 1234567, the way a user would write them. Zero keeps its sign in both.
    const Case cases[] = {
        {0.1f, "0.1", "0.1"},
        {-3.5f, "-3.5", "-3.5"},
        {15.0f, "15.0", "15"},
        {-0.0f, "-0.0", "-0"},
        {1e10f, "1e+10", "1e+10"},
        {1234567.0f, "1.234567e+06", "1234567"},
        {1.0f / 3, "0.33333334", "0.33333334"},
        {1e-45f, "1e-45", "1e-45"},  // the smallest subnormal
        {std::numeric_limits<float>::max(), "3.4028235e+38", "3.4028235e+38"},
        {std::numeric_limits<float>::infinity(), "null", "null"},  // JSON has no infinities
        {-std::numeric_limits<float>::infinity(), "null", "null"},
        {std::numeric_limits<float>::quiet_NaN(), "null", "null"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DumpJson(c.value).dump(), c.text) << c.text;
        EXPECT_EQ(DumpText(DumpJson(c.value)), c.message) << c.text;
    }
    // Every value a track bar's scale gives (position / 100 or / 10, as the labels show
    // it) and the degrees of a turn, bit for bit.
    for (int p = -4000; p <= 4000; ++p) {
        // The first two values are divided as doubles and then rounded to float, the third is
        // multiplied as a float. Over 8001 positions this makes 24003 numbers.
        for (const float v : {static_cast<float>(p / 100.0), static_cast<float>(p / 10.0), p * 0.36f}) {
            const std::string text = DumpJson(v).dump();
            // Reads straight into a float. Going through a double would round twice and could hide
            // or cause a difference in the last bit.
            const float back = std::strtof(text.c_str(), nullptr);
            // Compares the bits and not the values, since == would take -0 and 0 as equal. An
            // ASSERT stops at the first mismatch instead of reporting thousands.
            ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << text;
        }
    }
}

// Any bytes an edit holds come out as JSON: escaped where JSON wants it, U+FFFD where they
// are not UTF-8; objects indented by two, in the order their keys were added.
TEST(DumpText, WritesValidJsonWhateverTheTextHolds) {
    DumpJson o;
    // Holds a quote, a backslash, a line break, a control byte, a valid two-byte character, and
    // then two bytes that are not UTF-8. Each of those two must come out as a replacement
    // character of its own.
    o["text"] = "a\"b\\c\n\x01 \xC3\xA9 \xFF\xC3";
    // The unsigned maximum must not turn negative, and the inner empty array must stay an array.
    // Spelling out `array` keeps nlohmann's initializer lists from being read as objects.
    o["rows"] = DumpJson::array({DumpJson::array({true, 4294967295u}), DumpJson::array()});
    o["empty"] = DumpJson::object();
    EXPECT_EQ(WriteDump(o),
              "{\n"
              "  \"text\": \"a\\\"b\\\\c\\n\\u0001 \xC3\xA9 \xEF\xBF\xBD\xEF\xBF\xBD\",\n"
              "  \"rows\": [\n"
              "    [\n"
              "      true,\n"
              "      4294967295\n"
              "    ],\n"
              "    []\n"
              "  ],\n"
              "  \"empty\": {}\n"
              "}\n");
    // A message shows a value on one line without blanks, where the file is indented. Both replace
    // bad bytes in the same way, as the next line checks.
    EXPECT_EQ(DumpText(o.at("rows")), "[[true,4294967295],[]]");
    EXPECT_EQ(DumpText(DumpJson("\xFF")), "\"\xEF\xBF\xBD\"");
}

// The whole dump of a window whose edit holds bytes that are not UTF-8 and whose state
// holds an infinity and a NaN, read back by two readers that refuse anything but JSON:
// nlohmann's own and Python's json module (strict UTF-8, no NaN or Infinity).
TEST_F(Dump, IsJsonForAnyEditTextAndAnyFloat) {
    // 0xFF can't occur in UTF-8 at all, and 0xC3 begins a character that is never finished. The z
    // between them must survive.
    Ctl<TEdit>(*tool, "Edt_TextData")->SetText("a\xFFz\xC3");
    SceneState& s = const_cast<SceneState&>(tool->State());
    // JSON has no way to write an infinity or a NaN, so both have to come out as null. The 0.1
    // beside them checks that ordinary numbers are still written as numbers.
    s.XShift = std::numeric_limits<float>::infinity();
    s.YShift = std::numeric_limits<float>::quiet_NaN();
    s.ZShift = 0.1f;
    const std::string text = WriteDump(DumpForm(*tool));

    const DumpJson back = DumpJson::parse(text);  // throws on anything that is not JSON
    EXPECT_EQ(back.at("controls").at("Edt_TextData").at("Text"), "a\xEF\xBF\xBDz\xEF\xBF\xBD");
    EXPECT_TRUE(back.at("state").at("XShift").is_null());
    EXPECT_TRUE(back.at("state").at("YShift").is_null());
    EXPECT_EQ(back.at("state").at("ZShift").get<float>(), 0.1f);
    EXPECT_EQ(back.at("controls").begin().key(), "Form1");  // in the form's order, not sorted
    // Parsing and writing again gives the same text, so neither the order of the keys nor the text
    // of any number is lost on the way.
    EXPECT_EQ(WriteDump(back), text);

    const fs::path dir = fs::temp_directory_path() / ("kelvorin-dump-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "dump.json", std::ios::binary) << text;
    // Python's json module accepts NaN and Infinity by default and passes them to parse_constant,
    // so raising an error there is what makes the reader strict. Printing through ascii() keeps
    // the output the same in every locale.
    std::ofstream(dir / "read.py") << "import json, sys\n"
                                      "def refuse(name): raise ValueError(name + ' is not JSON')\n"
                                      "with open(sys.argv[1], encoding='utf-8', errors='strict') as f:\n"
                                      "    d = json.load(f, parse_constant=refuse)\n"
                                      "s = d['state']\n"
                                      "print(ascii(d['controls']['Edt_TextData']['Text']), s['XShift'], s['YShift'],"
                                      " s['ZShift'], list(d)[0], list(d['controls'])[0])\n";
    // The sanitized build preloads its runtime into the tests: not into Python.
    const std::string command = "env -u LD_PRELOAD -u LSAN_OPTIONS " KELVORIN_PYTHON3 " '" +
                                (dir / "read.py").string() + "' '" + (dir / "dump.json").string() + "' 2>&1";
    std::string out;
    // The command sends its error output into the same pipe, so a Python traceback ends up in the
    // failure message. If the command can't be started at all, the text stays empty and the
    // comparison after this block fails.
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        EXPECT_EQ(::pclose(p), 0) << out;
    }
    // Each nulled number reads as None, 0.1 is exact because the dump wrote its shortest text, and
    // the two names at the end show that the order of keys holds for a second reader as well.
    EXPECT_EQ(out, "'a\\ufffdz\\ufffd' None None 0.1 frames Form1\n");
    fs::remove_all(dir);
}

}  // namespace
