// Scripts: the main window driven line by line by control names, as a user would drive
// it. One command a line: its name, then its arguments, separated by spaces or tabs. A
// word that starts with a double quote runs to the closing one, \" and \\ inside it
// ("Anime Start"); `#` at the start of a word begins a comment. Where a NAME goes, a
// control's caption in double quotes does too.
//
// The commands, the form of each line and what it does are the table in
// script/Commands.cpp (`kelvorin --help-script` prints it). Every line is checked against
// the form before the first one runs, and each again just before it runs.
//
// A script is outside input: it may write .png, .json, .csv and .jsonl files and nothing
// else, and every fault in it is a message naming its line and, where it can, what to
// write instead; never a crash.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Tool.h"
#include "gl/ReadBack.h"
#include "script/Dump.h"

// What the front end lends a script.
// Why a snapshot right after a resize fails, whichever surface the view is.
constexpr const char* kNoFrameAtViewSize =
    "no frame at the view's present size yet; the view draws on Tim_Draw after a resize: wait for it";

struct ScriptServices {
    // The last frame presented, provided it has the view's present size; otherwise
    // false and why (kNoFrameAtViewSize when it is the size).
    std::function<bool(RgbaImage& frame, std::string& error)> LastFrame;
    // The picture as the bytes of an RGB PNG file; false when it cannot be encoded.
    std::function<bool(const RgbaImage& frame, std::string& png)> EncodePng;
    // Where `dump` without a file writes; standard output when unset.
    std::function<void(const std::string& text)> Print;
};

struct ScriptFailure {
    int Line = 0;  // 1-based; 0: the script as a whole
    std::string Message;
};

// What Run stopped at.
struct ScriptStep {
    enum Kind { Wait, End, Failed };
    Kind What = End;
    int Line = 0;             // the wait's or the failing line
    std::int64_t WaitMs = 0;  // Wait: how long the front end lets the clock run
    std::string Message;      // Failed
};

class ScriptRunner {
public:
    ScriptRunner(Tool& tool, std::string_view text, ScriptServices services = {});

    // Every line checked against the form without acting: syntax, names, kinds,
    // values, paths. The first fault, if any. Nothing happens to the form.
    std::optional<ScriptFailure> Check();

    // Runs from the next line up to and including a `wait` (the front end then lets
    // the time pass and calls Run again), the end, or the first failing line.
    ScriptStep Run();

private:
    std::string CheckLine(std::size_t index);                      // the fault, or ""
    std::string RunLine(std::size_t index, std::int64_t& waitMs);  // the fault, or ""; waitMs set by `wait`

    Tool& form_;
    ScriptServices services_;
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
    std::optional<ScriptStep> stopped_;  // set once the script has failed
    std::optional<DumpJson> checkDump_;  // the form's state while Check runs
};

// Runs a script to its end, letting `advance` move the clock at each wait; the first
// fault, if any. Exceptions out of the timers are the wait's fault.
std::optional<ScriptFailure> RunScript(ScriptRunner& runner, const std::function<void(std::int64_t ms)>& advance);

// "FILE:LINE: message", or "FILE: message" for the script as a whole.
std::string FormatScriptFailure(const std::string& file, const ScriptFailure& failure);

// The whole file; false with the reason. Larger than kMaxScriptBytes is refused.
constexpr std::size_t kMaxScriptBytes = 16u << 20;
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error);

// Sizes the form so that the view panel is width x height logical pixels.
constexpr int kMaxViewSize = 4096;
void SetViewSize(Tool& tool, int width, int height);
