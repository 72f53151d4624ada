/*
 * Turns the program's arguments into one CommandLine: the kind of run to start with its values, or
 * Bad with a single message. ParseCommandLine walks argv once and offers each argument first to
 * ThroughputOption, then to its own chain of comparisons, in which ParseLinkOption takes the
 * link's options. The options are checked against each other only after the walk, so they may be
 * given in any order. The first error found ends the parsing. Usage holds the help text, which
 * repeats some of these rules and has to be changed together with them.
 */
#include "qt/CommandLine.h"

#include <cctype>
#include <charconv>
#include <functional>
#include <string_view>

#include "app/Design.h"
#include "io/File.h"
#include "motion/StepCaptions.h"
#include "qt/VideoWriter.h"
#include "script/Script.h"
#include "track/EventLog.h"

namespace {

// "WxH", each a whole number from 1 to kMaxViewSize.
bool ParseSize(std::string_view s, int& w, int& h) {
    // The split is at the first 'x', so "598x300" gives 598 and 300, while "5x5x5" leaves "5x5"
    // for the height and fails the digit test. A capital 'X' does not separate.
    const std::size_t x = s.find('x');
    if (x == std::string_view::npos) return false;
    const auto number = [](std::string_view d, int& out) {
        // from_chars alone would take a minus sign and would stop quietly at the first odd
        // character; the digit test refuses both "-5" and "5px" beforehand.
        if (d.empty() || d.find_first_not_of("0123456789") != std::string_view::npos) return false;
        const auto [end, ec] = std::from_chars(d.data(), d.data() + d.size(), out);
        // A number too big for int comes back as an error code, not wrapped round. The range is
        // tested after `out` has been written, so "0x300" leaves w at 0 although the result is
        // false: the caller must not use w or h after a failure.
        return ec == std::errc() && end == d.data() + d.size() && out >= 1 && out <= kMaxViewSize;
    };
    return number(s.substr(0, x), w) && number(s.substr(x + 1), h);
}

// `tail` must be given in lower case, because only the characters of `s` are folded. The folding
// covers A to Z and does not depend on the locale: "RUN.JSONL" ends with ".jsonl".
bool EndsWithNoCase(std::string_view s, std::string_view tail) {
    if (s.size() < tail.size()) return false;
    for (std::size_t k = 0; k < tail.size(); ++k) {
        const char c = s[s.size() - tail.size() + k];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != tail[k]) return false;
    }
    return true;
}

//-----------------------------------------------------------------------------
// The live link's options
//-----------------------------------------------------------------------------

// One of the link's options at argv[i], taking its value: true when arg was one of them
// (then `error` says what is wrong, if anything).
bool ParseLinkOption(std::string_view arg, const std::function<bool()>& takeValue, const std::string_view& value,
                     CommandLine& cl, std::string& error) {
    // The pointer to a member lets one loop fill six different fields of CommandLine; a new link
    // option that takes a value needs a row here, and a place in CheckLinkOptions for its rules.
    struct Row {
        const char* name;
        std::string CommandLine::*field;
        const char* what;  // for "needs"
    };
    static const Row rows[] = {
        {"--link", &CommandLine::Link, "a FILE or - (standard input)"},
        {"--replay", &CommandLine::Replay, "a trace FILE.jsonl"},
        {"--link-map", &CommandLine::LinkMap, "a mapping FILE.json"},
        {"--findings", &CommandLine::Findings, "an OUT.jsonl"},
        {"--publish", &CommandLine::Publish, "a FILE.jsonl or - (standard output)"},
        {"--record-link", &CommandLine::RecordLink, "an OUT.jsonl"},
    };
    for (const Row& row : rows) {
        if (arg != row.name) continue;
        std::string& field = cl.*row.field;
        // A field that is not empty serves as the "already given" mark. This holds because
        // takeValue refuses empty values, so an accepted option cannot leave its field empty.
        if (!field.empty())
            error = std::string(row.name) + " given twice";
        else if (!takeValue())
            error = std::string(row.name) + " needs " + row.what;
        else
            field = std::string(value);
        // True even when `error` was set: the argument was recognised, and false would send the
        // caller on to report it as an unknown option.
        return true;
    }
    return false;
}

// What the link's options need of each other and of the rest; "" when they fit.
std::string CheckLinkOptions(const CommandLine& cl, bool headless, bool recorded) {
    // An empty string means the option was not given. Without any link option there is nothing to
    // check, and the rules below need not allow for that case.
    const bool any = !cl.Link.empty() || !cl.Replay.empty() || !cl.LinkMap.empty() || !cl.Findings.empty() ||
                     !cl.Publish.empty() || !cl.RecordLink.empty();
    if (!any) return {};
    const std::pair<const std::string*, const char*> given[] = {
        {&cl.Link, "--link"},         {&cl.Replay, "--replay"},   {&cl.LinkMap, "--link-map"},
        {&cl.Findings, "--findings"}, {&cl.Publish, "--publish"}, {&cl.RecordLink, "--record-link"}};
    // The table's order decides which option is named when several break the rule: "--publish
    // a.jsonl --link b" without --headless complains of --link, the earlier row, whatever the
    // order of the arguments.
    for (const auto& [value, name] : given) {
        if (value->empty()) continue;
        if (!headless) return std::string(name) + " goes with --headless";
        if (recorded) return std::string(name) + " does not go with --record";
    }
    if (!cl.Link.empty() && !cl.Replay.empty()) return "--link and --replay both say what to follow: give one";
    // Anything with "://" in it is taken for a network address and refused here, as --link reads
    // from a file or standard input.
    if (cl.Link.find("://") != std::string::npos)
        return "--link takes a FILE or - (standard input) here, not '" + cl.Link + "'";
    if (!cl.Replay.empty() && !EndsWithNoCase(cl.Replay, ".jsonl"))
        return "--replay takes a trace FILE.jsonl, not '" + cl.Replay + "'";
    // From here on at most one of --link and --replay is set. --link-map and --findings work with
    // either; --record-link wants --link itself, so it is refused with --replay. --publish does
    // not need a followed source and also goes with a plain headless script.
    const bool following = !cl.Link.empty() || !cl.Replay.empty();
    if (!cl.LinkMap.empty() && !following) return "--link-map goes with --link or --replay";
    if (!cl.Findings.empty() && !following) return "--findings goes with --replay or --link";
    if (!cl.RecordLink.empty() && cl.Link.empty()) return "--record-link goes with --link";
    // The first element spells out std::pair so that the list has a type; the second, in bare
    // braces, is converted to it. The same form is used for the tables in ParseCommandLine.
    for (const auto& [value, name] : {std::pair{&cl.Findings, "--findings"}, {&cl.RecordLink, "--record-link"}})
        if (!value->empty() && !EndsWithNoCase(*value, ".jsonl"))
            return std::string(name) + " takes an OUT.jsonl file, not '" + *value + "'";
    if (!cl.Publish.empty() && cl.Publish != "-" && !EndsWithNoCase(cl.Publish, ".jsonl"))
        return "--publish takes a FILE.jsonl or - (standard output), not '" + cl.Publish + "'";
    return {};
}

// A whole number from lo to hi, digits only.
bool ParseCount(std::string_view d, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
    // The same strictness as in ParseSize: no sign, no blanks, no trailing text. `out` may already
    // hold a number outside lo to hi when the result is false, so it counts only after true.
    if (d.empty() || d.find_first_not_of("0123456789") != std::string_view::npos) return false;
    const auto [end, ec] = std::from_chars(d.data(), d.data() + d.size(), out);
    return ec == std::errc() && end == d.data() + d.size() && out >= lo && out <= hi;
}

// The throughput options (qt/ThroughputCommand.h), one block apart from the rest.
struct ThroughputArgs {
    // Which options were seen, set even when their value turned out wrong. They catch a repeated
    // option during the walk and let ParseCommandLine refuse --json, --gantt or --sweep without
    // --throughput afterwards.
    bool tool = false, json = false, gantt = false, sweep = false;
};

// `end` must be in lower case here too. The cast to unsigned char is needed because std::tolower
// is undefined for negative values, which a plain char can hold for bytes above 127 in a file
// name.
bool EndsWithAnyCase(std::string_view s, std::string_view end) {
    if (s.size() < end.size()) return false;
    for (std::size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - end.size() + i])) != end[i]) return false;
    return true;
}

// Fractions and exponents are accepted, so "2.5" and "1e3" both pass. from_chars also reads "inf"
// and "nan"; the first fails the upper limit, the second fails both comparisons, so neither gets
// through.
bool ParseSeconds(std::string_view d, double& out) {
    const auto [end, ec] = std::from_chars(d.data(), d.data() + d.size(), out);
    return !d.empty() && ec == std::errc() && end == d.data() + d.size() && out >= 0 && out <= 1e6;
}

// True when `arg` is one of them, taken with its values (or with `error` set).
bool ThroughputOption(std::string_view arg, bool inlineValue, std::string_view value, int& i, int argc,
                      const char* const* argv, CommandLine& cl, ThroughputArgs& seen, std::string& error) {
    // The option's one value after '=' or as the next argument; --sweep's three only so.
    const auto next = [&](std::string_view& v) {
        // The inline value is used up by the first call: clearing the flag sends a further call to
        // argv instead of handing out the same text twice.
        if (inlineValue) {
            v = value;
            inlineValue = false;
            return !v.empty();
        }
        // An argument beginning with "--" is the next option, not a value, and an empty one counts
        // as left out. A single dash passes, so "--sweep 3 -5 10" gets as far as ParseSeconds and
        // is refused there for its range, with a message that quotes -5. `i` is the caller's loop
        // index, so what is taken here is skipped by the walk.
        if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--") || !*argv[i + 1]) return false;
        v = argv[++i];
        return true;
    };
    std::string_view v;
    if (arg == "--throughput") {
        if (seen.tool)
            error = "--throughput given twice";
        else if (!next(v))
            error = "--throughput needs a TOOL.json";
        else
            cl.ToolFile = std::string(v);
        seen.tool = true;
    } else if (arg == "--json") {
        if (inlineValue)
            error = "--json takes no value";
        else if (seen.json)
            error = "--json given twice";
        seen.json = cl.ThroughputJson = true;
    } else if (arg == "--gantt") {
        if (seen.gantt)
            error = "--gantt given twice";
        else if (!next(v))
            error = "--gantt needs OUT.svg, OUT.png or OUT.csv";
        else if (!EndsWithAnyCase(v, ".svg") && !EndsWithAnyCase(v, ".png") && !EndsWithAnyCase(v, ".csv"))
            error = "--gantt writes a .svg or .png picture or a .csv table, not '" + std::string(v) + "'";
        else
            cl.Gantt = std::string(v);
        seen.gantt = true;
    } else if (arg == "--sweep") {
        std::string_view from, to;
        if (seen.sweep)
            error = "--sweep given twice";
        else if (inlineValue || !next(v) || !next(from) || !next(to))
            error = "--sweep needs STEP FROM TO: a step's number or name, then two process times in seconds";
        else if (!ParseSeconds(from, cl.SweepFrom) || !ParseSeconds(to, cl.SweepTo))
            error = "--sweep takes FROM and TO in seconds, from 0 to 1000000, not '" + std::string(from) + "' '" +
                    std::string(to) + "'";
        else if (cl.SweepFrom >= cl.SweepTo)
            error = "--sweep: FROM must be less than TO";
        // These are set even after an error; that does no harm, because the caller then returns a
        // fresh Bad result and drops `cl`.
        cl.Sweep = seen.sweep = true;
        cl.SweepStep = std::string(v);
    } else {
        // Nothing has been taken at this point and `i` is unchanged, so the caller can go on
        // testing the same argument.
        return false;
    }
    return true;
}

}  // namespace

// The defaults and limits in this text are typed in, not computed: "1 to 120" for --fps, for
// instance, repeats the numbers given to ParseCount below. A change to either has to be made in
// both. The result is a string literal, so the caller must not free it.
const char* Usage() {
    return "Usage: kelvorin [--script FILE] [--no-overlay]\n"
           "       kelvorin --headless --script FILE [--size WxH] [--events FILE] [--no-overlay]\n"
           "       kelvorin --headless --record OUT [--size WxH] [--fps N] [--cycles N | --ticks N]\n"
           "                [--script FILE] [--progress] [--events FILE] [--no-overlay]\n"
           "       kelvorin --throughput TOOL.json [--sweep STEP FROM TO] [--gantt OUT] [--json]\n"
           "       kelvorin --headless --link FILE|- [--script FILE] [--record-link OUT.jsonl]\n"
           "       kelvorin --headless --replay FILE.jsonl [--script FILE] [--findings OUT.jsonl]\n"
           "                (either with [--link-map MAP.json] [--publish FILE.jsonl|-] [--size WxH] [--events FILE])\n"
           "       kelvorin --headless --script FILE --publish FILE.jsonl|-\n"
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
           "  --throughput TOOL.json\n"
           "                  print the tool's cycle time, throughput, bottleneck and simulated\n"
           "                  lot, and exit: 0, 1 for a tool file that is refused\n"
           "  --sweep STEP FROM TO\n"
           "                  and wafers/h against step STEP's process time from FROM to TO s\n"
           "  --gantt OUT     and the simulated schedule: a Gantt chart OUT.svg or OUT.png, or OUT.csv\n"
           "  --json          print JSON instead of the table\n"
           "  --link FILE     follow a source's samples (JSON Lines, docs/link.md) from FILE, or\n"
           "                  from standard input for -, until it ends; then run the script\n"
           "  --replay FILE   play a recorded trace to its end as fast as it can; then the script\n"
           "  --link-map MAP  the controller's units and names onto the model's (a .json file)\n"
           "  --findings OUT  write what the trace shows to be wrong as JSON Lines; the run\n"
           "                  exits with 3 when there is any\n"
           "  --publish OUT   write the tool's own state as the link's samples while it runs\n"
           "                  (- for standard output)\n"
           "  --record-link OUT  record the link's input as received, with receive times\n"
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

// Returns either Bad with its Error or a filled CommandLine whose options fit together. argv[0] is
// skipped; with no arguments at all the result is a CommandLine as constructed.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine cl;
    // These record that an option was given, which its value cannot show: a field with a default
    // looks the same for "--fps 25" as for no --fps. The checks after the loop and the "given
    // twice" tests rest on them.
    bool headless = false, help = false, version = false, sized = false, scripted = false, logged = false;
    bool helpScript = false;
    bool recorded = false, framed = false, cycled = false, ticked = false;
    ThroughputArgs throughput;
    bool commanded = false, clocked = false, tooled = false;
    // Builds the result from a new CommandLine, so values parsed before the error do not reach the
    // caller.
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
            // Only the first '=' splits, so "--record=a=b.mp4" has the value "a=b.mp4". Arguments
            // without the leading "--" are left whole.
            if (const std::size_t eq = arg.find('='); eq != std::string_view::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                inlineValue = true;
            }
        }
        // To be called once for each option, since it moves `i` on. After a false result `value`
        // is empty, so "--fps" as the last argument is reported as not ''. A lone "-" is accepted,
        // as standard input needs it, and a value that does begin with "--" can still be given
        // inline, as in "--script=--odd".
        const auto takeValue = [&] {
            if (inlineValue) return !value.empty();
            // An option in the place of a value means the value was left out.
            if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--")) return false;
            value = argv[++i];
            return !value.empty();
        };
        // Goes first because these options read their values themselves, --sweep even three of
        // them, by moving `i`. --json is therefore not among the flags below and refuses an inline
        // value on its own.
        if (std::string error; ThroughputOption(arg, inlineValue, value, i, argc, argv, cl, throughput, error)) {
            if (!error.empty()) return bad(error);
            continue;
        }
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
            // `n` has no starting value; it is read only after ParseCount has returned true.
            // takeValue must stand first, because it is what fills `value` for the form "--fps
            // 25".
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
            // The limit is the length of the longest --cycles recording expressed in ticks, so
            // both options allow the same greatest length. The product is formed in 64 bits so
            // that it cannot overflow an int.
            const std::int64_t most = std::int64_t{kMaxRecordCycles} * motion::CycleTicks();
            if (!takeValue() || !ParseCount(value, 1, most, cl.Ticks))
                return bad("--ticks takes a whole number from 1 to " + std::to_string(most) + ", not '" +
                           std::string(value) + "'");
            ticked = true;
        } else if (arg == "--progress") {
            if (cl.Progress) return bad("--progress given twice");
            cl.Progress = true;
        } else if (std::string linkError; ParseLinkOption(arg, takeValue, value, cl, linkError)) {
            if (!linkError.empty()) return bad(linkError);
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
            cl.ToolSettings = std::string(value);
        } else if (arg.starts_with("-") && arg.size() > 1) {
            return bad("unknown option '" + std::string(argv[i]) + "'");
        } else {
            return bad("unexpected argument '" + std::string(arg) + "'");
        }
    }
    // The options not named here need no mention: --link, --commands and the like require
    // --headless, and --fps or --progress require --record, so they fail one of the later checks
    // once these two are ruled out.
    if (throughput.tool && (headless || scripted || recorded || sized || logged || !cl.Overlay))
        return bad("--throughput goes with --sweep, --gantt and --json only");
    for (const auto& [given, name] :
         {std::pair{throughput.json, "--json"}, {throughput.gantt, "--gantt"}, {throughput.sweep, "--sweep"}})
        if (given && !throughput.tool) return bad(std::string(name) + " goes with --throughput TOOL.json");
    // Only --link and --replay count as something to run. "--headless --publish out.jsonl" is
    // refused just below, because publishing needs a script or another source of movement beside
    // it.
    const bool linked = !cl.Link.empty() || !cl.Replay.empty();
    if (headless && !scripted && !recorded && !linked && !commanded)
        return bad("--headless needs --script FILE, --record OUT, --link FILE, --replay FILE or --commands FILE");
    if (std::string why = CheckLinkOptions(cl, headless, recorded); !why.empty()) return bad(why);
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
    // Neither outranks the other, so giving both is an error even when they would come to the same
    // length.
    if (cycled && ticked) return bad("--cycles and --ticks both say how long: give one");
    // An output that names an input would overwrite it: the script, or the texture list.
    for (const auto& [output, option] : {std::pair{cl.Events, "--events"}, {cl.Record, "--record"}}) {
        // Empty means that the option was not given, and there is no output to compare.
        if (output.empty()) continue;
        for (const auto& [input, what] :
             {std::pair{cl.Script, "the script"}, {std::string(design::kTextureList), "the texture list"}}) {
            if (io::SameFile(output, input))
                return bad(std::string(option) + " '" + output + "' is " + what + " '" + input +
                           "': an output must not overwrite an input; choose another name");
        }
    }
    if (recorded) {
        // The name, size and frame rate are judged together, which is possible only now: --size or
        // --fps may have followed --record on the command line.
        if (std::string why = VideoOptionsError({cl.Record, cl.Width, cl.Height, cl.Fps}); !why.empty()) return bad(why);
    }
    // The order settles which run wins when several apply. Help and version come first, but only
    // after every check above, so "--help --fps 10" is still an error for want of --record.
    // Headless is tested before the script because a headless run may have a script too; the other
    // way round, "--headless --script FILE" would open the window. When nothing matches, What
    // keeps the value it was constructed with.
    if (help) {
        cl.What = CommandLine::Help;
    } else if (helpScript) {
        cl.What = CommandLine::HelpScript;
    } else if (version) {
        cl.What = CommandLine::Version;
    } else if (throughput.tool) {
        cl.What = CommandLine::Throughput;
    } else if (headless) {
        cl.What = CommandLine::Headless;
    } else if (scripted) {
        cl.What = CommandLine::WindowScript;
    }
    return cl;
}
