// What the window offers around the specified form: the File, View, Playback and Help
// menus, the status bar (the step caption, the playback state, a seek slider, frames
// per second, the view's size), the keys of the view and its wheel. Every action goes
// through the core's playback and view functions (app/Playback.h, app/ViewControl.h),
// which move the form's controls as a user would; nothing here draws or keeps state
// of the tool.
#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QSlider>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qt/VideoDialog.h"
#include "script/Recorder.h"

class ActionRecorder;
class GLView;
class MainWindow;
class QAction;
class QActionGroup;
class QImage;
class Tool;

// The commands of the menus and keys.
enum class WindowCommand {
    PlayPause, StepTick, NextStep, GoToStep, Faster, Slower,
    ResetView, ViewTop, ViewFront, ViewSide, ViewIso, ViewFit, FullScreen,
    SavePicture, CopyPicture, Exit, ShowKeys,
    RecordVideo, RecordActions, StopRecording, PlayScript,
};

// A key of the window: what it does, and where it works. View keys work while the 3D
// view has the focus (so they never take Space or the arrows from a panel control);
// window keys work anywhere in the window.
struct WindowKey {
    int key;
    Qt::KeyboardModifiers modifiers;
    WindowCommand command;
    const char* keys;  // as the menus and Help -> Keys show it
    const char* what;
    bool viewOnly;
};
const std::vector<WindowKey>& WindowKeys();
QString KeysHelpText();  // the table Help -> Keys shows

class WindowControls {
public:
    WindowControls(MainWindow& window, Tool& form, GLView* view);
    ~WindowControls();
    WindowControls(const WindowControls&) = delete;
    WindowControls& operator=(const WindowControls&) = delete;

    void Run(WindowCommand command);
    // The client area changed size: its minimum, and whether the panel shows scroll bars.
    void ClientResized();
    void Refresh();  // the status bar and the menus' checks, from the form

    QAction* Action(WindowCommand command) const;

    // Recording (qt/ActionRecorder.h, qt/VideoDialog.h).
    ActionRecorder& Recorder() { return *recorder_; }
    // Films a request without asking for it (File > Record video... asks first).
    VideoOutcome RecordVideo(const VideoRequest& request, QString& message);
    // The window is closing: a recording of actions under way is offered for saving.
    void BeforeClose();
    QString RecorderProgram;  // the program that films: this one, unless a test says otherwise
    std::function<void(const std::string& file)> OnPlayScript;  // File > Play script...; unset: not offered

    static constexpr int kMinClientWidth = 470;  // "Show Detail" and "Exit" keep clear of "Back Color"
    static constexpr int kMinViewHeight = 60;

private:
    void MakeMenus();
    void MakeStatusBar();
    bool Key(int key, Qt::KeyboardModifiers modifiers);
    void SavePicture();
    void CopyPicture();
    void GoToStep();
    void Seek(int step);  // a row of the step table
    void ChangeSpeed(int direction);
    bool Picture(QImage& image);
    void AskAndRecordVideo();
    bool SaveRecordingAs();  // asks where; false when not saved (the recording goes on)
    void PlayScript();
    void Record(const std::string& line);  // a menu, key or wheel action, while recording

    MainWindow& window_;
    Tool& form_;
    QPointer<GLView> view_;
    QObject context_;  // owns the connections and timers; goes first
    std::vector<std::pair<WindowCommand, QAction*>> actions_;
    QActionGroup* speeds_ = nullptr;
    QLabel *caption_ = nullptr, *state_ = nullptr, *fps_ = nullptr, *size_ = nullptr, *recording_ = nullptr;
    QSlider* seek_ = nullptr;
    QTimer refresh_;
    QElapsedTimer fpsClock_;
    int fpsFrames_ = 0;
    QString pictureFolder_;
    std::vector<ControlValue> design_;  // the form's values as it started
    std::unique_ptr<ActionRecorder> recorder_;
};
