#include "qt/ScriptPlayer.h"

#include <QTimer>
#include <cstdio>

#include "qt/PngImage.h"
#include "qt/Program.h"

namespace {
constexpr int kFirstFramePollMs = 20;
constexpr int kFirstFrameTries = 250;  // five seconds, then the script starts anyway
}  // namespace

ScriptPlayer::ScriptPlayer(Program& program, GLView& view, std::string file)
    : program_(program), view_(view), file_(std::move(file)) {
    view_.KeepFrames = true;  // `snapshot` wants the frame last presented, whenever it comes
}

ScriptPlayer::~ScriptPlayer() = default;

void ScriptPlayer::Start() {
    form_ = program_.Core();
    if (!form_) return;
    std::string text, error;
    if (!ReadScriptFile(file_, text, error)) return Fail({0, error});
    ScriptServices services;
    services.LastFrame = [this](RgbaImage& frame, std::string& why) { return view_.LastFrame(frame, why); };
    services.EncodePng = EncodePng;
    runner_ = std::make_unique<ScriptRunner>(*form_, text, services);
    if (auto failure = runner_->Check()) return Fail(*failure);
    WaitForFirstFrame(kFirstFrameTries);
}

void ScriptPlayer::WaitForFirstFrame(int triesLeft) {
    if (view_.FramesPresented() > 0 || triesLeft <= 0) {
        QTimer::singleShot(0, &timers_, [this] { Step(); });
        return;
    }
    QTimer::singleShot(kFirstFramePollMs, &timers_, [this, triesLeft] { WaitForFirstFrame(triesLeft - 1); });
}

void ScriptPlayer::Step() {
    // The user may have closed the window while a wait ran: the form is gone.
    if (finished_ || !runner_ || program_.Core() != form_) {
        finished_ = true;
        return;
    }
    const ScriptStep step = runner_->Run();
    switch (step.What) {
        case ScriptStep::Wait:
            QTimer::singleShot(static_cast<int>(step.WaitMs), &timers_, [this] { Step(); });
            break;
        case ScriptStep::End:
            finished_ = true;
            break;
        case ScriptStep::Failed:
            Fail({step.Line, step.Message});
            break;
    }
}

void ScriptPlayer::Fail(const ScriptFailure& failure) {
    finished_ = true;
    const std::string message = FormatScriptFailure(file_, failure);
    std::fprintf(stderr, "%s\n", message.c_str());
    // A script that closed the window has ended the program: no box while it quits.
    const bool closing = !program_.Core() || program_.Core()->Form().Closed();
    if (!closing && program_.Application().ShowError) program_.Application().ShowError(message);
}
