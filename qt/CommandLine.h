// The program's options:
//   kelvorin                                           the window
//   kelvorin --script FILE                             the window, playing FILE
//   kelvorin --headless --script FILE [--size WxH]     FILE off screen, then exit
//            [--events OUT.csv|OUT.jsonl]              and the event log written at its end
//   kelvorin ... --no-overlay                          no interlock outlines over the view
//   kelvorin --headless --record OUT [--size WxH] [--fps N] [--cycles N | --ticks N]
//            [--script FILE] [--progress]              the transfer as a video or PNG frames
//   kelvorin --throughput TOOL.json [--sweep STEP FROM TO] [--gantt OUT] [--json]
//                                                      the tool's throughput, printed
//   kelvorin --headless --link FILE|- [--script FILE]  a source followed from a file or stdin, then FILE
//   kelvorin --headless --replay FILE.jsonl [--script FILE] [--findings OUT.jsonl]
//                                                      a trace played to its end, then FILE
//            [--link-map MAP.json] [--record-link OUT.jsonl] [--publish FILE.jsonl|-]
//   kelvorin --headless --commands FILE|- [--clock lockstep|fast|realtime] [--tool FILE.json]
//            [--script FILE] [--events OUT]            the virtual tool: requests in, answers on stdout
//   kelvorin --help | --help-script | --version        the options, the script's commands, the version
#pragma once

#include <cstdint>
#include <string>

constexpr int kDefaultViewWidth = 598;   // the view of the compact layout
constexpr int kDefaultViewHeight = 300;

struct CommandLine {
    enum Mode { Window, WindowScript, Headless, Throughput, Help, HelpScript, Version, Bad };
    Mode What = Window;
    std::string Script;
    int Width = kDefaultViewWidth;
    int Height = kDefaultViewHeight;
    std::string Events;   // Headless: where the event log goes when the script ends; empty for nowhere
    bool Overlay = true;  // the interlock outlines over the view
    std::string Error;  // Bad: what is wrong, for the line above the usage

    // Headless with --record: the transfer as a video (OUT.mp4) or PNG frames (a folder),
    // after the set-up Script if there is one.
    std::string Record;
    int Fps = 25;
    int Cycles = 1;           // whole cycles of the transfer, unless Ticks is set
    std::int64_t Ticks = 0;   // ticks of the transfer instead of cycles
    bool Progress = false;    // "progress FRAME TOTAL" lines on stderr, for a program to read

    // --throughput TOOL.json (qt/ThroughputCommand.h): printed, with no window.
    std::string ToolFile;
    bool ThroughputJson = false;  // --json
    std::string Gantt;            // --gantt OUT: the simulated schedule, .svg, .png or .csv
    bool Sweep = false;           // --sweep STEP FROM TO: a step by number or name, seconds
    std::string SweepStep;
    double SweepFrom = 0, SweepTo = 0;
    // The live link (qt/LinkRun.h), headless: a source followed from a file or standard
    // input, or a trace replayed to its end, before the script; the tool's own state
    // published as it runs; the link's input recorded; a trace's findings.
    std::string Link;        // FILE or "-"
    std::string Replay;      // FILE.jsonl
    std::string LinkMap;     // MAP.json: the controller's units and names
    std::string Findings;    // OUT.jsonl
    std::string Publish;     // FILE.jsonl or "-" (standard output)
    std::string RecordLink;  // OUT.jsonl
    // Headless with --commands: the virtual tool, its requests read from a file or "-"
    // (standard input), its answers and events on standard output, after the set-up
    // Script if there is one.
    std::string Commands;
    std::string Clock = "realtime";  // lockstep, fast or realtime (vtool::ParseClock)
    std::string ToolSettings;        // --tool: the virtual tool's speeds and times (vtool/Settings.h); empty: the defaults
};

// Exit code of a headless run whose link or trace showed findings (--findings).
constexpr int kExitFindings = 3;

constexpr int kMaxRecordCycles = 1000;

// Options take their value as the next argument or after '=' (--size=800x600).
// A mistake anywhere makes the whole line Bad, even next to --help.
CommandLine ParseCommandLine(int argc, const char* const* argv);

const char* Usage();
