// A script played in the real window. Its lines run from the event loop and a wait
// is real time on a single-shot timer, so the window keeps drawing and answering the
// user in between. A failing line is shown in the error box and on stderr and ends
// the script; the window stays.
#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "script/Script.h"
#include "qt/GLView.h"

class Program;

// The view that keeps a copy of each frame it presents, for `snapshot`: after the
// swap the back buffer holds nothing defined.
class CapturingView : public GLView {
public:
    void Present() override;
    bool LastFrame(RgbaImage& frame, std::string& error) const;

private:
    RgbaImage frame_;
};

class ScriptPlayer {
public:
    ScriptPlayer(Program& program, CapturingView& view, std::string file);
    ~ScriptPlayer();
    // Reads and checks the script, then plays it once the view has shown a frame.
    void Start();
    bool Finished() const { return finished_; }

private:
    void WaitForFirstFrame(int triesLeft);
    void Step();
    void Fail(const ScriptFailure& failure);

    Program& program_;
    CapturingView& view_;
    std::string file_;
    TForm1* form_ = nullptr;
    std::unique_ptr<ScriptRunner> runner_;
    QObject timers_;  // context of the pending single shots: they die with the player
    bool finished_ = false;
};
