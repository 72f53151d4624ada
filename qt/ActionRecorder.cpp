#include "qt/ActionRecorder.h"

#include <QDateTime>
#include <QFile>

#include "app/Tool.h"
#include "io/File.h"
#include "ui/Dialogs.h"

ActionRecorder::ActionRecorder(Tool& form, std::vector<ControlValue> design)
    : form_(form), design_(std::move(design)) {}

ActionRecorder::~ActionRecorder() {
    // The wrapper in the dialog holds this object's address, so it has to be taken out before the
    // object goes. The form must still exist at this point.
    if (recording_) Stop();
}

void ActionRecorder::Start() {
    if (recording_) return;
    std::vector<std::string> setup = SetupLines(form_, design_);
    for (std::string& line : RunLines(form_)) setup.push_back(std::move(line));
    if (!setup.empty()) {
        setup.insert(setup.begin(), "# The window as it stood when the recording began");
        setup.push_back("# What was done");
    }
    clock_.start();
    script_.Start(Now(), std::move(setup));
    started_ = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    // The colour dialog tells whether a swatch press was answered or cancelled.
    answer_ = form_.ColorDialog().Answer;
    form_.ColorDialog().Answer = [this](TColorDialog& dialog) {
        confirmed_ = answer_ ? answer_(dialog) : false;
        asked_ = true;
        return confirmed_;
    };
    recording_ = true;
}

void ActionRecorder::Stop() {
    form_.ColorDialog().Answer = answer_;
    answer_ = nullptr;
    recording_ = false;
}

std::string ActionRecorder::Script() const {
    return script_.Text(Now(), {"Kelvorin: actions recorded on " + started_.toStdString(),
                                "Play them in the window with File > Play script... or kelvorin --script FILE,",
                                "off screen with kelvorin --headless --script FILE."});
}

bool ActionRecorder::Save(const QString& path, QString& error) {
    // Whole, or not at all and the recording goes on: every write checked (io/File.h).
    if (std::string e = io::WriteFile(QFile::encodeName(path).toStdString(), Script()); !e.empty()) {
        error = QString::fromStdString(e);
        return false;
    }
    Stop();
    return true;
}

void ActionRecorder::Discard() {
    if (recording_) Stop();
}

void ActionRecorder::Command(const std::string& line) {
    if (recording_) script_.Add(Now(), line);
}

void ActionRecorder::UserInput(TControl& c, InputPhase phase) {
    if (!recording_) return;
    const bool before = phase == InputPhase::Before;
    // The view: the mouse is not written, the slider moves it makes are.
    if (&c == &form_.ViewPanel()) {
        std::size_t k = 0;
        if (before) sliders_.clear();
        for (const auto& control : form_.Form().Components()) {
            if (control->Kind() != ControlKind::TrackBar) continue;
            const int position = static_cast<const TTrackBar&>(*control).Position();
            if (before) {
                sliders_.push_back(position);
            } else if (k < sliders_.size() && sliders_[k] != position) {
                script_.Add(Now(), ValueLine(*control));
            }
            ++k;
        }
        return;
    }
    switch (c.Kind()) {
        case ControlKind::Button:
            // "Exit" ends the program: a recording that ends with it would close the window
            // it plays in. The recording is offered for saving instead.
            if (before && c.Name() != "Btn_Exit") script_.Add(Now(), "click " + c.Name());
            break;
        case ControlKind::Shape:
            if (before) {
                asked_ = false;
            } else if (asked_) {
                script_.Add(Now(), confirmed_ ? ValueLine(c) : "color " + c.Name() + " cancel");
            }
            break;
        case ControlKind::Edit:
            // Typing: one line for the text it comes to, at the time of the last key.
            if (!before) {
                if (std::string line = ValueLine(c); !line.empty()) script_.Add(Now(), std::move(line), c.Name());
            }
            break;
        default:
            if (!before) {
                if (std::string line = ValueLine(c); !line.empty()) script_.Add(Now(), std::move(line));
            }
            break;
    }
}
