/*
 * Turns menu items, view keys, the mouse wheel and the status bar's slider into calls on playback
 * and viewcontrol, and shows the form's state back to the user. Menu actions and view keys meet in
 * Run, which also writes a line for the action recorder where one is due; the wheel, the speed
 * menu and seeks write theirs on their own paths. Nothing here keeps a copy of the transfer's
 * state: Refresh reads it from the form on a timer and after commands, so changes made elsewhere
 * show up too. The menus and the status bar must exist before the first Refresh. Pictures, videos
 * and saved actions share one remembered folder.
 */
#include "qt/WindowControls.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStatusBar>
#include <algorithm>
#include <iterator>

#include "app/Tool.h"
#include "app/Playback.h"
#include "app/ViewControl.h"
#include "io/File.h"
#include "motion/Transfer.h"
#include "qt/ActionRecorder.h"
#include "qt/GLView.h"
#include "qt/Guard.h"
#include "qt/MainWindow.h"
#include "qt/PngImage.h"

namespace {

using C = WindowCommand;
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;

// Also roughly the span the frame rate is measured over, since Refresh counts the frames since its
// previous call; a command that refreshes in between makes that span shorter.
constexpr int kRefreshMs = 250;

QString Q(const char* text) { return QString::fromUtf8(text); }

// The commands a recording of actions writes as they are (File > Record actions); Play /
// Pause, a seek and a change of speed are written by what they did.
struct RecordedCommand {
    // A command missing from this table is not lost: Run handles Play / Pause and speed changes
    // itself, and Seek writes its own line.
    WindowCommand command;
    const char* line;
};
// clang-format off
constexpr RecordedCommand kRecordedCommands[] = {
    {C::StepTick,  "step"},
    {C::NextStep,  "step next"},
    {C::ResetView, "view reset"},
    {C::ViewTop,   "view top"},
    {C::ViewFront, "view front"},
    {C::ViewSide,  "view side"},
    {C::ViewIso,   "view iso"},
    {C::ViewFit,   "view fit"},
};
// clang-format on

}  // namespace

// clang-format off
const std::vector<WindowKey>& WindowKeys() {
    // Order matters where a command has two keys: MakeMenus shows the first one, so Reset view is
    // labelled Home, while R still works through Key. A key with its modifiers should appear once,
    // as Key stops at the first match.
    static const std::vector<WindowKey> keys = {
        {Qt::Key_Space, kNone,              C::PlayPause,   "Space",       "Pause or resume the transfer (starts it when it is stopped)", true},
        {Qt::Key_Right, kNone,              C::StepTick,    "Right",       "One tick of the transfer (pauses it)",                          true},
        {Qt::Key_Right, Qt::ShiftModifier,  C::NextStep,    "Shift+Right", "On to the next step of the transfer (pauses it)",               true},
        {Qt::Key_Plus,  kNone,              C::Faster,      "+",           "Faster: speeds 1/4, 1/2, 1, 2, 4 (x2 doubles any of them)",     true},
        {Qt::Key_Minus, kNone,              C::Slower,      "-",           "Slower",                                                        true},
        {Qt::Key_G,     kNone,              C::GoToStep,    "G",           "Go to a step of the cycle",                                     true},
        {Qt::Key_Home,  kNone,              C::ResetView,   "Home",        "Reset the view to the start view",                              true},
        {Qt::Key_R,     kNone,              C::ResetView,   "R",           "Reset the view to the start view",                              true},
        {Qt::Key_1,     kNone,              C::ViewTop,     "1",           "View from the top",                                             true},
        {Qt::Key_2,     kNone,              C::ViewFront,   "2",           "View from the front (the load ports)",                          true},
        {Qt::Key_3,     kNone,              C::ViewSide,    "3",           "View from the side (the aligner)",                              true},
        {Qt::Key_4,     kNone,              C::ViewIso,     "4",           "Isometric view",                                                true},
        {Qt::Key_F,     kNone,              C::ViewFit,     "F",           "Fit the whole tool into the view",                              true},
        {Qt::Key_S,     Qt::ControlModifier, C::SavePicture, "Ctrl+S",     "Save the view's picture as PNG",                                false},
        {Qt::Key_C,     Qt::ControlModifier, C::CopyPicture, "Ctrl+C",     "Copy the view's picture",                                       false},
        {Qt::Key_F11,   kNone,              C::FullScreen,  "F11",         "Full screen on or off",                                         false},
    };
    return keys;
}
// clang-format on

QString KeysHelpText() {
    QString html = QStringLiteral("<p>Keys marked * work while the 3D view has the focus (click it first);"
                                  " the mouse wheel over the view zooms.</p><table>");
    // The three texts go into one arg() call, which replaces all markers in a single pass, so a
    // percent sign inside a key's text could not be mistaken for a marker. Escaping keeps
    // characters such as < or & from being read as HTML.
    for (const WindowKey& k : WindowKeys())
        html += QStringLiteral("<tr><td><b>%1</b>%2&nbsp;&nbsp;</td><td>%3</td></tr>")
                    .arg(Q(k.keys).toHtmlEscaped(), k.viewOnly ? QStringLiteral("*") : QString(), Q(k.what).toHtmlEscaped());
    return html + QStringLiteral("</table>");
}

// The values in design_ are those the form holds at this moment, and both the action recorder and
// a video's set-up script are built from them. Whatever was changed on the form before this
// constructor runs is already part of them.
WindowControls::WindowControls(MainWindow& window, Tool& form, GLView* view)
    : RecorderProgram(QCoreApplication::applicationFilePath()),
      window_(window),
      form_(form),
      view_(view),
      pictureFolder_(QDir::currentPath()),
      design_(CaptureValues(form)),
      recorder_(std::make_unique<ActionRecorder>(form, design_)) {
    // Menus and status bar come first because Refresh uses their actions and labels without
    // testing most of them for null.
    MakeMenus();
    MakeStatusBar();
    window_.Binder().OnUserInput = [this](TControl& c, InputPhase phase) { recorder_->UserInput(c, phase); };
    window_.BeforeClosing = [this] { BeforeClose(); };  // never lose a recording of actions
    if (view) {
        // The wheel has no WindowCommand, so it bypasses Run and writes its own line, with the
        // notches as they came.
        view->OnWheel = [this](int notches) {
            Record("wheel " + std::to_string(notches));
            Guarded([&] { viewcontrol::Wheel(form_, notches); });
        };
        view->OnKey = [this](int key, Qt::KeyboardModifiers m) { return Key(key, m); };
    }
    // With context_ as the receiver, Qt drops the connection when that member is destroyed, so the
    // lambda cannot run on a controls object that is gone. The menu and slider connections use it
    // for the same reason.
    QObject::connect(&refresh_, &QTimer::timeout, &context_, [this] { Refresh(); });
    refresh_.start(kRefreshMs);
    // Gives the first Refresh a starting point for the time it measures.
    fpsClock_.start();
}

// The callbacks set in the constructor hold this, and the window and the view are not owned here,
// so they must be unhooked before the object goes. Both have to be still alive at this point.
WindowControls::~WindowControls() {
    refresh_.stop();
    window_.Binder().OnUserInput = nullptr;
    window_.BeforeClosing = nullptr;
    if (view_) {
        view_->OnWheel = nullptr;
        view_->OnKey = nullptr;
    }
}

// Null when the command was never put in a menu. The list is short and filled once by MakeMenus,
// so a linear search is enough.
QAction* WindowControls::Action(WindowCommand command) const {
    for (const auto& [c, a] : actions_)
        if (c == command) return a;
    return nullptr;
}

void WindowControls::MakeMenus() {
    // Adds one command to a menu and remembers its action so that Action can find it later; the
    // action is returned so the caller can disable it or make it checkable.
    auto add = [this](QMenu* menu, WindowCommand command, const char* text) {
        QAction* a = menu->addAction(Q(text));
        // The first key of the command names it in the menu; a window key is the
        // action's own shortcut, a view key is taken from the view's key events.
        for (const WindowKey& k : WindowKeys()) {
            if (k.command != command) continue;
            // Key and modifiers are combined into one number, the form QKeySequence takes:
            // Key_Right with ShiftModifier becomes Shift+Right.
            a->setShortcut(QKeySequence(k.key | static_cast<int>(k.modifiers)));
            // A widget shortcut fires only while a widget holding the action has the focus, so for
            // view keys it serves mainly as the label in the menu. As window shortcuts, plain keys
            // such as 1 or G would be taken away from the input fields.
            a->setShortcutContext(k.viewOnly ? Qt::WidgetShortcut : Qt::WindowShortcut);
            break;
        }
        QObject::connect(a, &QAction::triggered, &context_, [this, command] { Run(command); });
        actions_.emplace_back(command, a);
        return a;
    };
    QMenu* file = window_.FileMenu();
    add(file, C::SavePicture, "&Save picture...");
    add(file, C::CopyPicture, "&Copy picture");
    file->addSeparator();
    add(file, C::RecordVideo, "Record &video...");
    add(file, C::RecordActions, "&Record actions");
    // Disabled until Refresh sees a recording running; from then on Refresh switches this entry
    // and Record actions in opposite directions.
    add(file, C::StopRecording, "S&top recording...")->setEnabled(false);
    add(file, C::PlayScript, "&Play script...");
    file->addSeparator();
    add(file, C::Exit, "E&xit");

    QMenu* v = window_.ViewMenu();
    add(v, C::ResetView, "&Reset view");
    add(v, C::ViewTop, "&Top");
    add(v, C::ViewFront, "&Front");
    add(v, C::ViewSide, "&Side");
    add(v, C::ViewIso, "&Iso");
    add(v, C::ViewFit, "F&it");
    v->addSeparator();
    // The tick is not trusted to follow the clicks: Refresh sets it from the window's real state.
    add(v, C::FullScreen, "F&ull screen")->setCheckable(true);

    QMenu* p = window_.PlaybackMenu();
    add(p, C::PlayPause, "&Play / Pause");
    add(p, C::StepTick, "Step one &tick");
    add(p, C::NextStep, "&Next step");
    add(p, C::GoToStep, "&Go to step...");
    p->addSeparator();
    QMenu* speed = p->addMenu(QStringLiteral("&Speed"));
    // An action group is exclusive by default, so ticking one speed clears the others.
    speeds_ = new QActionGroup(speed);
    for (int q : playback::kSpeedQuarters) {
        QAction* a = speed->addAction(QStringLiteral("x") + QString::fromStdString(playback::SpeedName(q)));
        a->setCheckable(true);
        // Refresh compares this number with the form's speed to decide which entry gets the tick.
        a->setData(q);
        speeds_->addAction(a);
        // The triggered signal comes from a user's choice and not from setChecked, so the ticks
        // Refresh sets neither change the speed nor add a recorded line.
        QObject::connect(a, &QAction::triggered, &context_, [this, q] {
            // Compared before SetSpeed runs, since afterwards the two would agree. Choosing the
            // speed already in force writes nothing.
            if (q != form_.Playback().SpeedQuarters) Record("speed " + playback::SpeedName(q));
            Guarded([&] { playback::SetSpeed(form_, q); });
            Refresh();
        });
    }
    add(p, C::Faster, "&Faster");
    add(p, C::Slower, "S&lower");

    add(window_.HelpMenu(), C::ShowKeys, "&Keys...");
}

void WindowControls::MakeStatusBar() {
    QStatusBar* bar = window_.statusBar();
    caption_ = new QLabel;
    caption_->setObjectName(QStringLiteral("StatusCaption"));
    caption_->setMinimumWidth(80);  // a long caption is cut, never widens the window
    caption_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    state_ = new QLabel;
    state_->setObjectName(QStringLiteral("StatusPlayback"));
    seek_ = new QSlider(Qt::Horizontal);
    seek_->setObjectName(QStringLiteral("SeekSlider"));
    // The slider counts steps from 1 as the user sees them, while playback counts from 0; the
    // handler below takes the one off again.
    seek_->setRange(1, motion::kLastStep + 1);
    seek_->setTracking(false);  // one seek when the thumb is let go, not one per pixel
    seek_->setFixedWidth(110);
    seek_->setToolTip(QStringLiteral("Go to a step of the cycle (1 to 101)"));
    // Fires for a released thumb and for keyboard or click moves alike. Refresh blocks this signal
    // when it moves the thumb itself, otherwise each step of a playing transfer would cause a
    // seek.
    QObject::connect(seek_, &QSlider::valueChanged, &context_, [this](int step) {
        Seek(step - 1);
        Refresh();
    });
    fps_ = new QLabel;
    fps_->setObjectName(QStringLiteral("StatusFps"));
    size_ = new QLabel;
    size_->setObjectName(QStringLiteral("StatusViewSize"));
    size_->setToolTip(QStringLiteral("The view's size in device pixels (what a saved picture has)"));
    recording_ = new QLabel;
    recording_->setObjectName(QStringLiteral("StatusRecording"));
    recording_->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold"));
    recording_->setToolTip(QStringLiteral("Your actions are being recorded (File > Stop recording... saves them)"));
    recording_->hide();
    // An ordinary widget, so a temporary showMessage text covers it for a few seconds; the
    // permanent ones to its right stay visible.
    bar->addWidget(caption_, 1);
    bar->addPermanentWidget(recording_);  // a message never hides it
    bar->addPermanentWidget(state_);
    bar->addPermanentWidget(seek_);
    bar->addPermanentWidget(fps_);
    bar->addPermanentWidget(size_);
}

// Looks a key of the view up in the same table the menus use and runs its command. False means the
// key is not bound.
bool WindowControls::Key(int key, Qt::KeyboardModifiers modifiers) {
    modifiers &= ~Qt::KeypadModifier;  // the keypad's digits and signs are the same keys
    for (const WindowKey& k : WindowKeys()) {
        // The modifiers must match exactly: Right is one tick, Shift+Right the next step, and
        // Ctrl+Right matches nothing.
        if (k.key == key && k.modifiers == modifiers) {
            Run(k.command);
            return true;
        }
    }
    return false;
}

void WindowControls::Record(const std::string& line) { recorder_->Command(line); }

void WindowControls::Run(WindowCommand command) {
    // What a recording of actions writes for it: the command as it is, or what Play /
    // Pause does now, or the speed it comes to.
    for (const RecordedCommand& r : kRecordedCommands)
        if (r.command == command) Record(r.line);
    // Has to be read before the command runs, because PlayPause changes the very state that
    // decides the line: a stopped transfer gives the click on the start button, a paused one
    // "resume", a playing one "pause".
    if (command == C::PlayPause)
        Record(!playback::Running(form_) ? std::string("click Btn_AnimationStart")
               : playback::Paused(form_) ? "resume"
                                         : "pause");
    // Kept to compare after the command, as the new speed is known only then. Faster at the
    // highest speed changes nothing and so records nothing.
    const int speed = form_.Playback().SpeedQuarters;
    Guarded([&] {
        switch (command) {
            case C::PlayPause: playback::PlayPause(form_); break;
            case C::StepTick: playback::StepTick(form_); break;
            case C::NextStep: playback::StepToNextStep(form_); break;
            case C::GoToStep: GoToStep(); break;
            case C::Faster: ChangeSpeed(+1); break;
            case C::Slower: ChangeSpeed(-1); break;
            case C::ResetView: viewcontrol::ResetView(form_); break;
            case C::ViewTop: viewcontrol::ShowPreset(form_, "top"); break;
            case C::ViewFront: viewcontrol::ShowPreset(form_, "front"); break;
            case C::ViewSide: viewcontrol::ShowPreset(form_, "side"); break;
            case C::ViewIso: viewcontrol::ShowPreset(form_, "iso"); break;
            case C::ViewFit: viewcontrol::FitView(form_); break;
            case C::FullScreen:
                if (window_.isFullScreen()) {
                    window_.showNormal();
                } else {
                    window_.showFullScreen();
                }
                break;
            case C::SavePicture: SavePicture(); break;
            case C::CopyPicture: CopyPicture(); break;
            // Goes through the form's own button, so the menu and the button leave the program by
            // the same path. The form may be closed afterwards, which is why it is asked before
            // the final Refresh.
            case C::Exit: form_.Find<TButton>("Btn_Exit")->Click(); break;
            case C::ShowKeys:
                QMessageBox::information(&window_, QStringLiteral("Kelvorin keys"), KeysHelpText());
                break;
            case C::RecordVideo: AskAndRecordVideo(); break;
            case C::RecordActions:
                recorder_->Start();
                window_.statusBar()->showMessage(QStringLiteral("Recording your actions"), 3000);
                break;
            case C::StopRecording: SaveRecordingAs(); break;
            case C::PlayScript: PlayScript(); break;
        }
    });
    if (form_.Playback().SpeedQuarters != speed) Record("speed " + playback::SpeedName(form_.Playback().SpeedQuarters));
    if (!form_.Form().Closed()) Refresh();
}

// Moves one place along the speed table, up for a positive direction and down for a negative one,
// and stays put at either end. Faster is faster only as long as the table is in ascending order.
void WindowControls::ChangeSpeed(int direction) {
    const int* begin = std::begin(playback::kSpeedQuarters);
    const int* end = std::end(playback::kSpeedQuarters);
    const int* now = std::find(begin, end, form_.Playback().SpeedQuarters);
    // A speed that is not in the table has no neighbours. Without this return, now + 1 would point
    // beyond the end and now - 1 would pick the last entry.
    if (now == end) return;
    if (direction > 0 && now + 1 != end) playback::SetSpeed(form_, *(now + 1));
    if (direction < 0 && now != begin) playback::SetSpeed(form_, *(now - 1));
}

// The dialog starts at the current step and limits the input to the valid range, so only the shift
// from counting at 1 to counting at 0 is left to do. Cancelling leaves ok false and nothing moves.
void WindowControls::GoToStep() {
    bool ok = false;
    const int step = QInputDialog::getInt(&window_, QStringLiteral("Go to step"),
                                          QStringLiteral("Step of the cycle (1 to %1):").arg(motion::kLastStep + 1),
                                          playback::StepNumber(form_), 1, motion::kLastStep + 1, 1, &ok);
    if (ok) Seek(step - 1);
}

// A seek late in a long run replays many cycles: the cursor says the window is busy.
void WindowControls::Seek(int step) {
    // The step counts from 0 here, but the script line uses the user's numbering: step 39 is
    // written as "seek 40". The slider and the dialog both come through here, so each seek is
    // written once.
    Record("seek " + std::to_string(step + 1));
    // Qt stacks override cursors, so this call needs its one matching restore below, or the busy
    // cursor stays.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Guarded([&] { playback::Seek(form_, step); });
    QApplication::restoreOverrideCursor();
}

// The frame on screen now, at the view's device pixels: the state it was drawn from,
// drawn once more and kept (the controls are not read, so it is the same picture).
bool WindowControls::Picture(QImage& image) {
    RgbaImage frame;
    std::string error = "there is no view";
    // A view that already keeps its frames has the current one at hand and needs no extra drawing.
    if (view_ && !view_->KeepFrames) {
        // The request must come before the redraw, as it applies to the next frame drawn.
        view_->KeepNextFrame();
        form_.RedrawState();
        form_.PresentPending();  // now, not at the next display refresh: the picture is wanted here
    }
    // The order of the tests matters: without a view LastFrame is not called and the initial error
    // text is shown, and the image is converted only once a frame has been read.
    if (!view_ || !view_->LastFrame(frame, error) || (image = ToRgbImage(frame)).isNull()) {
        QMessageBox::warning(&window_, QStringLiteral("Kelvorin"),
                             QStringLiteral("There is no picture of the view to take: %1.").arg(QString::fromStdString(error)));
        return false;
    }
    return true;
}

void WindowControls::SavePicture() {
    QImage image;
    if (!Picture(image)) return;  // taken now: the view may move on while the dialog is open
    const QString suggested = QDir(pictureFolder_).filePath(
        QStringLiteral("kelvorin-%1.png").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    QFileDialog dialog(&window_, QStringLiteral("Save picture"), suggested, QStringLiteral("PNG pictures (*.png)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().first();
    // Encoded first, then written whole (io/File.h): a failure leaves what was there.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // An empty error means the picture was saved. WriteFile is reached only when the encoding
    // succeeded, so a failed encoding does not touch an existing file. encodeName gives the path
    // in the bytes the file system uses.
    const std::string error = image.save(&buffer, "PNG")
                                  ? io::WriteFile(QFile::encodeName(path).toStdString(),
                                                  {png.constData(), static_cast<std::size_t>(png.size())})
                                  : "the picture could not be encoded as PNG";
    if (!error.empty()) {
        QMessageBox::critical(&window_, QStringLiteral("Kelvorin"),
                              QStringLiteral("The picture was not saved: %1.\nChoose another folder or name.")
                                  .arg(QString::fromStdString(error)));
        return;
    }
    // Remembered only after a successful save, so a folder that could not be written to is not
    // suggested next time.
    pictureFolder_ = QFileInfo(path).absolutePath();
    window_.statusBar()->showMessage(QStringLiteral("Saved %1").arg(QDir::toNativeSeparators(path)), 4000);
}

void WindowControls::CopyPicture() {
    QImage image;
    if (!Picture(image)) return;
    QApplication::clipboard()->setImage(image);
    window_.statusBar()->showMessage(QStringLiteral("Picture copied (%1 x %2)").arg(image.width()).arg(image.height()), 3000);
}

// Sets the smallest client size and decides on scroll bars. Refresh calls it each time, so a
// change in the panel's height is picked up without a notice of its own.
void WindowControls::ClientResized() {
    const int panel = form_.BottomPanel().Height();
    window_.Client()->setMinimumSize(kMinClientWidth, panel + kMinViewHeight);
    // Smaller than the design: every control must stay reachable, so the panel scrolls.
    const int designView = design::kClientHeight - design::kBottomDetailed;
    // The height is measured against the design's view plus the panel as it is now, so a folded
    // panel needs less room. If the design's view were 300 high and the panel now 100, the bars
    // would appear below a client height of 400.
    const bool small = form_.Form().ClientWidth() < design::kClientWidth || form_.Form().ClientHeight() < designView + panel;
    window_.Binder().SetScrollBars(small);
}

void WindowControls::Refresh() {
    // The timer can still fire after the form has closed, and its controls are then not to be
    // read.
    if (form_.Form().Closed()) return;
    ClientResized();
    const bool paused = playback::Paused(form_);
    const QString caption = QString::fromStdString(playback::Caption(form_));
    caption_->setText(caption);
    caption_->setToolTip(caption);  // the whole line when the window cuts it
    QString state = playback::Running(form_) ? (paused ? QStringLiteral("Paused") : QStringLiteral("Playing"))
                                             : QStringLiteral("Stopped");
    state += QStringLiteral(" · speed x") + QString::fromStdString(playback::SpeedName(form_.Playback().SpeedQuarters));
    if (form_.Find<TCheckBox>("Chk_x2")->Checked()) state += QStringLiteral(" (x2 on)");
    state_->setText(state);
    // While the user drags the thumb it is left alone; otherwise a timer tick would pull it back
    // to the playing step.
    if (!seek_->isSliderDown()) {
        // Without the block, setValue would emit valueChanged, whose handler seeks, records a line
        // and calls Refresh again.
        const QSignalBlocker block(seek_);
        seek_->setValue(playback::StepNumber(form_));
    }
    for (QAction* a : speeds_->actions()) a->setChecked(a->data().toInt() == form_.Playback().SpeedQuarters);
    // Read from the window because full screen can also be left without this menu, for instance
    // through the window manager.
    if (QAction* full = Action(C::FullScreen)) full->setChecked(window_.isFullScreen());
    const bool recording = recorder_->Recording();
    Action(C::RecordActions)->setEnabled(!recording);
    Action(C::StopRecording)->setEnabled(recording);
    // The callback can be set or cleared after construction, so its presence is looked up each
    // time.
    Action(C::PlayScript)->setEnabled(static_cast<bool>(OnPlayScript));
    recording_->setVisible(recording);
    if (recording) recording_->setText(QStringLiteral("\u25CF Recording (%1)").arg(recorder_->Actions()));

    // Frames per second over the last refresh, while something moves.
    const int frames = view_ ? view_->FramesPresented() : 0;
    // Returns the time since the previous Refresh and starts the next span in one call, so no time
    // falls between two measurements.
    const qint64 ms = fpsClock_.restart();
    const bool moving = (playback::Running(form_) && !paused) || form_.State().RbtTestRunning;
    // For example, 15 new frames in 250 ms give 15 * 1000 / 250 = 60.0 fps. Two refreshes within
    // the same millisecond give ms = 0, and the test avoids dividing by it.
    fps_->setText(moving && ms > 0 ? QStringLiteral("%1 fps").arg((frames - fpsFrames_) * 1000.0 / ms, 0, 'f', 1)
                                   : QString());
    // Updated while nothing moves as well, so frames drawn during a pause are not counted once
    // playing resumes.
    fpsFrames_ = frames;
    size_->setText(view_ ? QStringLiteral("%1 x %2 px").arg(view_->Width()).arg(view_->Height()) : QString());
}

//-----------------------------------------------------------------------------
// Recording
//-----------------------------------------------------------------------------

void WindowControls::AskAndRecordVideo() {
    VideoRequest request;
    request.Out = QDir(pictureFolder_).filePath(
        QStringLiteral("kelvorin-%1.mp4").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    // The view's own size, even for H.264.
    request.Width = view_ ? std::max(2, view_->Width() & ~1) : 598;
    // Clearing the lowest bit rounds down to an even number, 301 to 300, and the lower limit of 2
    // catches a view one pixel high, which would otherwise become 0. The fixed size is for running
    // without a view.
    request.Height = view_ ? std::max(2, view_->Height() & ~1) : 300;
    if (!AskVideoRequest(&window_, request)) return;
    // Kept as soon as the dialog is accepted, whatever becomes of the recording.
    pictureFolder_ = QFileInfo(request.Out).absolutePath();
    QString message;
    const VideoOutcome outcome = RecordVideo(request, message);
    if (outcome == VideoOutcome::Failed) {
        QMessageBox::critical(&window_, QStringLiteral("Record video"), message);
    } else {
        window_.statusBar()->showMessage(message, 5000);
    }
}

VideoOutcome WindowControls::RecordVideo(const VideoRequest& request, QString& message) {
    // A fresh window brought to this one's controls, and its transfer to where this one's stands.
    std::string setup = "# Kelvorin: the window as it stood when the video was asked for\n";
    // The controls are set before the run lines, since the transfer has to start from the same
    // settings to arrive at the same place.
    for (const std::string& line : SetupLines(form_, design_)) setup += line + "\n";
    for (const std::string& line : RunLines(form_)) setup += line + "\n";
    // The recording is made by the program at RecorderProgram, by default this application's own
    // file, from the script alone; the transfer in this window is not used for it.
    return RecordVideoWithProgress(&window_, RecorderProgram, request, setup, message);
}

// True only when the file was written. After a cancelled dialog or a failed save the recording is
// still running, and BeforeClose relies on that to ask again.
bool WindowControls::SaveRecordingAs() {
    const QString suggested = QDir(pictureFolder_).filePath(QStringLiteral("kelvorin-actions-%1.kvs")
                                                                .arg(QDateTime::currentDateTime().toString(
                                                                    QStringLiteral("yyyyMMdd-HHmmss"))));
    QFileDialog dialog(&window_, QStringLiteral("Save the recorded actions"), suggested,
                       QStringLiteral("Kelvorin scripts (*.kvs)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("kvs"));
    dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    const QString path = dialog.selectedFiles().first();
    QString error;
    if (!recorder_->Save(path, error)) {
        QMessageBox::critical(&window_, QStringLiteral("Kelvorin"),
                              QStringLiteral("The actions were not saved: %1.\nThe recording goes on; "
                                             "choose another folder or name.")
                                  .arg(error));
        return false;
    }
    pictureFolder_ = QFileInfo(path).absolutePath();
    window_.statusBar()->showMessage(QStringLiteral("Saved %1").arg(QDir::toNativeSeparators(path)), 4000);
    // Brings the menu entries and the red label up to date at once instead of at the next timer
    // tick.
    Refresh();
    return true;
}

void WindowControls::BeforeClose() {
    // The loop ends only when the recorder has stopped, so a cancelled or failed save brings the
    // question back. It depends on Discard and a successful Save both ending the recording.
    while (recorder_->Recording()) {
        const auto answer = QMessageBox::question(
            &window_, QStringLiteral("Kelvorin"),
            QStringLiteral("Your actions are being recorded (%1 so far). Save them before Kelvorin closes?")
                .arg(recorder_->Actions()),
            QMessageBox::Save | QMessageBox::Discard, QMessageBox::Save);
        if (answer == QMessageBox::Discard) {
            recorder_->Discard();
        } else {
            SaveRecordingAs();  // until saved, or the user says to discard them
        }
    }
}

void WindowControls::PlayScript() {
    // The menu entry is disabled without a callback, but only as of the last Refresh, so the
    // callback is tested again before it is called.
    if (!OnPlayScript) return;
    const QString path = QFileDialog::getOpenFileName(&window_, QStringLiteral("Play script"), pictureFolder_,
                                                      QStringLiteral("Kelvorin scripts (*.kvs);;All files (*)"));
    if (path.isEmpty()) return;
    pictureFolder_ = QFileInfo(path).absolutePath();
    OnPlayScript(path.toStdString());
}
