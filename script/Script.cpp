#include "script/Script.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "io/File.h"
#include "script/Commands.h"
#include "script/Words.h"

namespace {

// The line's words, or what keeps it from having any; none for a blank line or a comment.
std::string SplitLine(const std::string& line, script::Tokens& tokens) {
    if (std::string e = script::CheckText(line); !e.empty()) return e;
    return script::Tokenize(line, tokens);
}

std::string UnknownCommand(const script::Tokens& tokens) {
    return "unknown command " + script::Quote(tokens.Words[0].Text);
}

}  // namespace

//-----------------------------------------------------------------------------
// The runner
//-----------------------------------------------------------------------------

ScriptRunner::ScriptRunner(Tool& form, std::string_view text, ScriptServices services)
    : form_(form), services_(std::move(services)) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark some editors write
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines_.emplace_back(line);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
}

// Ahead of the run: the line's words against its command's row, nothing done.
std::string ScriptRunner::CheckLine(std::size_t index) {
    const std::string& text = lines_[index];
    script::Tokens tokens;
    if (std::string e = SplitLine(text, tokens); !e.empty() || tokens.Words.empty()) return e;
    const script::Command* command = script::FindCommand(tokens.Words[0].Text);
    if (!command) return UnknownCommand(tokens);
    return command->Check({form_, services_, text, tokens, *command, script::Line::Ahead, &checkDump_, nullptr});
}

// The line checked again against the form as it is now, and run.
std::string ScriptRunner::RunLine(std::size_t index, std::int64_t& waitMs) {
    const std::string& text = lines_[index];
    script::Tokens tokens;
    if (std::string e = SplitLine(text, tokens); !e.empty() || tokens.Words.empty()) return e;
    if (form_.Form().Closed()) return "the window has been closed";
    const script::Command* command = script::FindCommand(tokens.Words[0].Text);
    if (!command) return UnknownCommand(tokens);
    return command->Run({form_, services_, text, tokens, *command, script::Line::Now, nullptr, &waitMs});
}

std::optional<ScriptFailure> ScriptRunner::Check() {
    checkDump_.reset();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        std::string e;
        try {
            e = CheckLine(i);
        } catch (const std::exception& ex) {
            e = ex.what();
        }
        if (!e.empty()) return ScriptFailure{static_cast<int>(i + 1), e};
    }
    return std::nullopt;
}

ScriptStep ScriptRunner::Run() {
    if (stopped_) return *stopped_;
    while (next_ < lines_.size()) {
        const std::size_t i = next_++;
        const int number = static_cast<int>(i + 1);
        std::int64_t waitMs = -1;
        std::string e;
        // A handler's exception is the line's fault; the form lives on. Each line is an
        // event of its own: a frame the time before it asked for and the window has not
        // presented yet is presented first, and the frame the line asks for as it ends.
        form_.PresentPending();
        try {
            e = RunLine(i, waitMs);
        } catch (const std::exception& ex) {
            e = ex.what();
        } catch (...) {
            e = "an unknown error";
        }
        form_.PresentPending();
        if (!e.empty()) {
            stopped_ = ScriptStep{ScriptStep::Failed, number, 0, e};
            return *stopped_;
        }
        if (waitMs >= 0) return ScriptStep{ScriptStep::Wait, number, waitMs, {}};
    }
    return ScriptStep{ScriptStep::End, static_cast<int>(lines_.size()), 0, {}};
}

std::optional<ScriptFailure> RunScript(ScriptRunner& runner, const std::function<void(std::int64_t)>& advance) {
    // A script that fails the check returns here before a single line has been run.
    if (auto failure = runner.Check()) return failure;
    for (;;) {
        const ScriptStep step = runner.Run();
        if (step.What == ScriptStep::End) return std::nullopt;
        if (step.What == ScriptStep::Failed) return ScriptFailure{step.Line, step.Message};
        // What goes wrong while time passes is charged to the wait line that asked for it.
        try {
            advance(step.WaitMs);
        } catch (const std::exception& ex) {
            return ScriptFailure{step.Line, ex.what()};
        }
    }
}

std::string FormatScriptFailure(const std::string& file, const ScriptFailure& failure) {
    // A failure with no line of its own is reported against the file alone; otherwise the form is
    // file:line: message.
    if (failure.Line <= 0) return file + ": " + failure.Message;
    return file + ":" + std::to_string(failure.Line) + ": " + failure.Message;
}

bool ReadScriptFile(const std::string& path, std::string& text, std::string& error) {
    // A regular file only: a FIFO would hang the start, a device never end.
    if (const io::ReadFailure failure = io::ReadInputFile(path, kMaxScriptBytes, text)) {
        error = "cannot read the script: " + failure.Reason;
        return false;
    }
    return true;
}

void SetViewSize(Tool& tool, int width, int height) {
    TForm& form = tool.Form();
    const TPanel& view = tool.ViewPanel();
    // Everything but the view keeps its size: the difference goes to the window.
    form.SetClientSize(form.ClientWidth() - view.Width() + width, form.ClientHeight() - view.Height() + height);
}
