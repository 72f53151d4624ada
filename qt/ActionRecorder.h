// File > Record actions: the user's own actions in the window as a script that plays them
// again (script/Recorder.h writes the lines). It is fed by the control binder (every input
// of the user's into the panel and the view) and by the window's menus, keys and wheel;
// changes made by code, the animation's or a handler's, never reach it. A recording
// starts with the lines that take a freshly started window to the controls as they stand,
// so it plays back from a fresh start (in the window or headless) to the same state.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "qt/ControlBinder.h"
#include "script/Recorder.h"
#include "ui/Controls.h"

class TColorDialog;
class Tool;

class ActionRecorder {
public:
    // `design`: the window's values as it started (CaptureValues right after its creation).
    ActionRecorder(Tool& form, std::vector<ControlValue> design);
    ~ActionRecorder();
    ActionRecorder(const ActionRecorder&) = delete;
    ActionRecorder& operator=(const ActionRecorder&) = delete;

    bool Recording() const { return recording_; }
    int Actions() const { return script_.Actions(); }
    void Start();
    // The script as it stands now (a last wait up to now); the recording goes on.
    std::string Script() const;
    // Writes the script as it stands into `path` as a whole (never half a file) and ends
    // the recording. False and why, the recording going on, when the file cannot be written.
    bool Save(const QString& path, QString& error);
    void Discard();  // ends the recording, keeping nothing

    // From the binder: the user's input into a control.
    void UserInput(TControl& control, InputPhase phase);
    // A menu, key or wheel action, as the script command that does the same.
    void Command(const std::string& line);

private:
    std::int64_t Now() const { return clock_.elapsed(); }
    void Stop();

    Tool& form_;
    std::vector<ControlValue> design_;
    ScriptRecorder script_;
    QElapsedTimer clock_;
    bool recording_ = false;
    QString started_;                 // when, for the file's first line
    std::vector<int> sliders_;        // every track bar's position when a view input began
    bool asked_ = false;              // the colour dialog was answered during a swatch press
    bool confirmed_ = false;          // and its answer
    std::function<bool(TColorDialog&)> answer_;  // the dialog's own answerer, while recording
};
