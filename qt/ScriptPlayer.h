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

class ScriptPlayer {
public:
    ScriptPlayer(Program& program, GLView& view, std::string file);  // the view keeps its frames for `snapshot`
    ~ScriptPlayer();
    // Reads and checks the script, then plays it once the view has shown a frame.
    void Start();
    bool Finished() const { return finished_; }

private:
    void WaitForFirstFrame(int triesLeft);
    void Step();
    void Fail(const ScriptFailure& failure);

    Program& program_;
    GLView& view_;
    std::string file_;
    Tool* form_ = nullptr;
    std::unique_ptr<ScriptRunner> runner_;
    QObject timers_;  // context of the pending single shots: they die with the player
    bool finished_ = false;
};
