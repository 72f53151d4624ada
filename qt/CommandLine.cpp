#include "qt/CommandLine.h"

#include <charconv>
#include <string_view>

#include "motion/StepCaptions.h"
#include "qt/VideoWriter.h"
#include "script/Script.h"
#include "track/EventLog.h"

namespace {

// "WxH", each a whole number from 1 to kMaxViewSize.
bool ParseSize(std::string_view s, int& w, int& h) {
    const std::size_t x = s.find('x');
    if (x == std::string_view::npos) return false;
    const auto number = [](std::string_view d, int& out) {
        if (d.empty() || d.find_first_not_of("0123456789") != std::string_view::npos) return false;
        const auto [end, ec] = std::from_chars(d.data(), d.data() + d.size(), out);
        return ec == std::errc() && end == d.data() + d.size() && out >= 1 && out <= kMaxViewSize;
    };
    return number(s.substr(0, x), w) && number(s.substr(x + 1), h);
}

// A whole number from lo to hi, digits only.
bool ParseCount(std::string_view d, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
    if (d.empty() || d.find_first_not_of("0123456789") != std::string_view::npos) return false;
    const auto [end, ec] = std::from_chars(d.data(), d.data() + d.size(), out);
    return ec == std::errc() && end == d.data() + d.size() && out >= lo && out <= hi;
}

}  // namespace

const char* Usage() {
    return "Usage: kelvorin [--script FILE] [--no-overlay]\n"
           "       kelvorin --headless --script FILE [--size WxH] [--events FILE] [--no-overlay]\n"
           "       kelvorin --headless --record OUT [--size WxH] [--fps N] [--cycles N | --ticks N]\n"
           "                [--script FILE] [--progress] [--events FILE] [--no-overlay]\n"
           "       kelvorin --headless --commands FILE|- [--clock lockstep|fast|realtime] [--tool FILE]\n"
           "                [--script FILE] [--events FILE] [--no-overlay]\n"
           "       kelvorin --help | --help-script | --version\n"
           "\n"
           "  --script FILE   play the script FILE in the window; the window stays open\n"
           "  --headless      run the script off screen, with no display, and exit:\n"
           "                  0 when every line ran, 1 at the first failing line\n"
           "  --size WxH      the view's size in pixels when headless (default 598x300)\n"
           "  --events FILE   when headless, write the event log to FILE at the end of the run:\n"
           "                  CSV for a .csv name, JSON Lines for .jsonl\n"
           "  --no-overlay    draw no interlock outlines over the view\n"
           "  --record OUT    record the transfer off screen: OUT.mp4 (H.264), or PNG frames\n"
           "                  into the folder OUT/; after the set-up script FILE, if given,\n"
           "                  the transfer is started (or resumed) and filmed at real speed\n"
           "  --fps N         frames a second of the recording, 1 to 120 (default 25)\n"
           "  --cycles N      how long: N whole cycles of the transfer (default 1)\n"
           "  --ticks N       how long: N ticks of the transfer instead\n"
           "  --progress      progress lines \"progress FRAME TOTAL\" on stderr\n"
           "  --commands FILE the virtual tool: command the tool as a controller would, one JSON\n"
           "                  request a line from FILE (- for standard input), answers and events\n"
           "                  on standard output; after the set-up script FILE, if given\n"
           "  --clock C       the virtual tool's clock: realtime (default), lockstep (moved by\n"
           "                  step requests) or fast (on to the next answer at once)\n"
           "  --tool FILE     the virtual tool's speeds and times, a JSON tool file\n"
           "  --help          show this text\n"
           "  --help-script   list the commands a script may use\n"
           "  --version       show the version\n";
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine cl;
    bool headless = false, help = false, version = false, sized = false, scripted = false, logged = false;
    bool helpScript = false;
    bool recorded = false, framed = false, cycled = false, ticked = false;
    bool commanded = false, clocked = false, tooled = false;
    const auto bad = [&](std::string message) {
        CommandLine b;
        b.What = CommandLine::Bad;
        b.Error = std::move(message);
        return b;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        bool inlineValue = false;
        if (arg.starts_with("--")) {
            if (const std::size_t eq = arg.find('='); eq != std::string_view::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                inlineValue = true;
            }
        }
        const auto takeValue = [&] {
            if (inlineValue) return !value.empty();
            // An option in the place of a value means the value was left out.
            if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--")) return false;
            value = argv[++i];
            return !value.empty();
        };
        const bool flag = arg == "--headless" || arg == "--help" || arg == "--help-script" || arg == "--version" ||
                          arg == "--no-overlay" || arg == "--progress";
        if (flag && inlineValue) return bad(std::string(arg) + " takes no value");
        if (arg == "--headless") {
            if (headless) return bad("--headless given twice");
            headless = true;
        } else if (arg == "--help") {
            help = true;
        } else if (arg == "--help-script") {
            helpScript = true;
        } else if (arg == "--version") {
            version = true;
        } else if (arg == "--script") {
            if (scripted) return bad("--script given twice");
            if (!takeValue()) return bad("--script needs a FILE");
            scripted = true;
            cl.Script = std::string(value);
        } else if (arg == "--size") {
            if (sized) return bad("--size given twice");
            if (!takeValue()) return bad("--size needs WxH");
            if (!ParseSize(value, cl.Width, cl.Height))
                return bad("--size takes WxH, each from 1 to " + std::to_string(kMaxViewSize) + ", not '" +
                           std::string(value) + "'");
            sized = true;
        } else if (arg == "--events") {
            if (logged) return bad("--events given twice");
            if (!takeValue()) return bad("--events needs a FILE");
            if (track::EventFormatOf(value) == track::EventFormat::Unknown)
                return bad("--events takes a .csv or a .jsonl file, not '" + std::string(value) + "'");
            logged = true;
            cl.Events = std::string(value);
        } else if (arg == "--no-overlay") {
            cl.Overlay = false;
        } else if (arg == "--record") {
            if (recorded) return bad("--record given twice");
            if (!takeValue()) return bad("--record needs OUT.mp4 or a folder OUT/");
            recorded = true;
            cl.Record = std::string(value);
        } else if (arg == "--fps") {
            if (framed) return bad("--fps given twice");
            std::int64_t n;
            if (!takeValue() || !ParseCount(value, 1, 120, n))
                return bad("--fps takes a whole number from 1 to 120, not '" + std::string(value) + "'");
            framed = true;
            cl.Fps = static_cast<int>(n);
        } else if (arg == "--cycles") {
            if (cycled) return bad("--cycles given twice");
            std::int64_t n;
            if (!takeValue() || !ParseCount(value, 1, kMaxRecordCycles, n))
                return bad("--cycles takes a whole number from 1 to " + std::to_string(kMaxRecordCycles) + ", not '" +
                           std::string(value) + "'");
            cycled = true;
            cl.Cycles = static_cast<int>(n);
        } else if (arg == "--ticks") {
            if (ticked) return bad("--ticks given twice");
            const std::int64_t most = std::int64_t{kMaxRecordCycles} * motion::CycleTicks();
            if (!takeValue() || !ParseCount(value, 1, most, cl.Ticks))
                return bad("--ticks takes a whole number from 1 to " + std::to_string(most) + ", not '" +
                           std::string(value) + "'");
            ticked = true;
        } else if (arg == "--progress") {
            if (cl.Progress) return bad("--progress given twice");
            cl.Progress = true;
        } else if (arg == "--commands") {
            if (commanded) return bad("--commands given twice");
            if (!takeValue()) return bad("--commands needs a FILE, or - for standard input");
            commanded = true;
            cl.Commands = std::string(value);
        } else if (arg == "--clock") {
            if (clocked) return bad("--clock given twice");
            if (!takeValue() || (value != "lockstep" && value != "fast" && value != "realtime"))
                return bad("--clock takes lockstep, fast or realtime, not '" + std::string(value) + "'");
            clocked = true;
            cl.Clock = std::string(value);
        } else if (arg == "--tool") {
            if (tooled) return bad("--tool given twice");
            if (!takeValue()) return bad("--tool needs a tool FILE (JSON)");
            tooled = true;
            cl.ToolFile = std::string(value);
        } else if (arg.starts_with("-") && arg.size() > 1) {
            return bad("unknown option '" + std::string(argv[i]) + "'");
        } else {
            return bad("unexpected argument '" + std::string(arg) + "'");
        }
    }
    if (headless && !scripted && !recorded && !commanded)
        return bad("--headless needs --script FILE, --record OUT or --commands FILE");
    if (commanded && !headless) return bad("--commands goes with --headless");
    if (commanded && recorded) return bad("--commands and --record are two runs: give one");
    for (const auto& [given, name] : {std::pair{clocked, "--clock"}, {tooled, "--tool"}})
        if (given && !commanded) return bad(std::string(name) + " goes with --commands");
    if (sized && !headless) return bad("--size goes with --headless");
    if (logged && !headless) return bad("--events goes with --headless (in the window: File > Export events)");
    if (recorded && !headless) return bad("--record goes with --headless (in the window: File > Record video...)");
    for (const auto& [given, name] : {std::pair{framed, "--fps"}, {cycled, "--cycles"}, {ticked, "--ticks"},
                                      {cl.Progress, "--progress"}})
        if (given && !recorded) return bad(std::string(name) + " goes with --record");
    if (cycled && ticked) return bad("--cycles and --ticks both say how long: give one");
    if (recorded) {
        if (std::string why = VideoOptionsError({cl.Record, cl.Width, cl.Height, cl.Fps}); !why.empty()) return bad(why);
    }
    if (help) {
        cl.What = CommandLine::Help;
    } else if (helpScript) {
        cl.What = CommandLine::HelpScript;
    } else if (version) {
        cl.What = CommandLine::Version;
    } else if (headless) {
        cl.What = CommandLine::Headless;
    } else if (scripted) {
        cl.What = CommandLine::WindowScript;
    }
    return cl;
}
