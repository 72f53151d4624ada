// The real main window on a virtual X server, built by the same Program the
// executable runs: layout and design values as the widgets show them, the two-way
// mirroring, the view's frames and mouse, the colour dialog, closing; and the timer host.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QOpenGLContext>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "app/Playback.h"
#include "gl/Context.h"
#include "tests/ToolFixture.h"
#include "qt/WindowControls.h"
#include "qt/MainWindow.h"
#include "qt/Program.h"
#include "tests/qt/SaveDialog.h"

// Readable failure messages for the Qt values compared below.
void PrintTo(const QColor& c, std::ostream* os) { *os << c.name().toStdString(); }
void PrintTo(const QPoint& p, std::ostream* os) { *os << "(" << p.x() << ", " << p.y() << ")"; }
void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << "x" << s.height(); }
// A rectangle prints in X geometry order, size first: QRect(530, 8, 59, 21) reads 59x21+530+8.
// GoogleTest finds these overloads by argument-dependent lookup, so they have to stay in the
// global namespace, where the Qt types live; inside the unnamed namespace below they would not be
// found.
void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.width() << "x" << r.height() << "+" << r.x() << "+" << r.y();
}
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The upper limit of each wait that polls a condition. qWaitFor returns as soon as its condition
// holds, so the full time is spent only when a check is about to fail.
constexpr int kWaitMs = 5000;

// GoogleTest builds a new fixture for each test, and with it a new Program and window. Tests can
// therefore replace handlers and change values without putting them back.
class MainWindowTest : public ::testing::Test {
protected:
    // The error hook goes in before Start, so that a message reported during start-up is also
    // recorded. The body of a test runs only if every assertion here held, which is why tests use
    // tool and window without checking them.
    void SetUp() override {
        program.Application().ShowError = [this](const std::string& message) { errors.push_back(message); };
        ASSERT_TRUE(program.Start());
        tool = program.Core();
        window = program.Window();
        ASSERT_NE(tool, nullptr);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Exposure alone does not mean a picture exists. Waiting for the first presented frame
        // also runs the event loop, so a test begins with a view that has drawn.
        ASSERT_TRUE(QTest::qWaitFor([&] { return program.View()->FramesPresented() > 0; }, kWaitMs));
    }
    // An error message that a test did not expect fails that test. One that provokes an error on
    // purpose has to empty the list itself before it ends.
    void TearDown() override { EXPECT_EQ(errors, std::vector<std::string>{}); }

    // Searches the whole widget tree below the window by object name and by type, so a widget of
    // another class under the same name counts as missing. A miss is recorded as a failure but
    // does not stop the test: it returns null, and the caller needs its own assertion before using
    // the pointer.
    template <class W = QWidget>
    W* Find(const char* name) const {
        W* w = window->findChild<W*>(QString::fromLatin1(name));
        if (!w) ADD_FAILURE() << "no widget " << name;
        return w;
    }

    // What the X server shows at a point of a widget, and over all of it.
    static QColor ScreenPixel(QWidget* w, QPoint local) {
        // Window 0 is the whole screen, so the point has to be in global coordinates. The grab
        // shows what is really displayed there, unlike QWidget::grab, which has the widget paint
        // itself.
        const QPoint g = w->mapToGlobal(local);
        return w->screen()->grabWindow(0, g.x(), g.y(), 1, 1).toImage().pixelColor(0, 0);
    }
    static QImage ScreenImage(QWidget* w) {
        const QPoint g = w->mapToGlobal(QPoint(0, 0));
        return w->screen()->grabWindow(0, g.x(), g.y(), w->width(), w->height()).toImage();
    }

    Program program;
    // Both pointers are borrowed from program. After the form has closed, program.Core() turns
    // null and tool must not be used any more.
    Tool* tool = nullptr;
    MainWindow* window = nullptr;
    // Messages in the order they were reported, filled by the ShowError hook from SetUp.
    std::vector<std::string> errors;
};

// Reads the widgets right after the start, before any input. The heights add up: 300 for the view
// and 40 for the bottom panel give the client height of 340.
TEST_F(MainWindowTest, StartsCompactWithTheDesignValues) {
    EXPECT_EQ(window->windowTitle(), "Kelvorin Ver0.00");
    EXPECT_EQ(window->Client()->size(), QSize(598, 340));  // the form's client area
    EXPECT_EQ(Find("Pnl_GL")->geometry(), QRect(0, 0, 598, 300));
    EXPECT_EQ(Find("Pnl_Bottom")->geometry(), QRect(0, 300, 598, 40));
    EXPECT_EQ(Find("Btn_Exit")->geometry(), QRect(530, 8, 59, 21));
    EXPECT_GT(tool->FramesDrawn(), 0);
    // The view's context is still current after the start-up frames. ExpectClosed checks the
    // opposite, that no surface is current once the form is gone.
    EXPECT_EQ(GLCurrentSurface(), program.View());

    // Limits and values are the raw slider steps. For the angles a step is a tenth: 150 on
    // Tkb_X_Angle goes with the label text 15.0 checked further down.
    struct Slider {
        const char* name;
        int min, max, value;
        bool enabled;
    };
    for (const Slider& s : {Slider{"Tkb_X_Angle", -900, 900, 150, true}, Slider{"Tkb_Zoom", -4000, 500, -250, true},
                            Slider{"Tkb_Z_Angle", -3600, 3600, -300, true},
                            Slider{"Tkb_RBT1_R2Axis", -20, 100, 0, false},
                            Slider{"Tkb_RBT2_R2Axis", -20, 100, 0, false}}) {
        // Names the row in each failure message of this round, since all rows share the same
        // lines.
        SCOPED_TRACE(s.name);
        auto* w = Find<QSlider>(s.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->orientation(), Qt::Horizontal);
        EXPECT_EQ(w->tickPosition(), QSlider::NoTicks);
        EXPECT_EQ(w->minimum(), s.min);
        EXPECT_EQ(w->maximum(), s.max);
        EXPECT_EQ(w->value(), s.value);
        EXPECT_EQ(w->isEnabled(), s.enabled);
    }

    struct Check {
        const char* name;
        bool checked, enabled;
    };
    for (const Check& c : {Check{"Chk_Light1", true, true}, Check{"Chk_DrawFrame", false, true},
                           Check{"Chk_RBT1_DualArm", false, false}, Check{"Chk_Text_Vibrate", true, false}}) {
        SCOPED_TRACE(c.name);
        auto* w = Find<QCheckBox>(c.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->isChecked(), c.checked);
        EXPECT_EQ(w->isEnabled(), c.enabled);
    }

    // The index counts from 0, so index 1 of 3 is the middle entry, and the text ties that index
    // to the entry the user sees.
    struct Combo {
        const char* name;
        int count, index;
        const char* text;
    };
    for (const Combo& c : {Combo{"Cmb_TM_GV1", 3, 1, "Close"}, Combo{"Cmb_PM1_Pin", 3, 2, "Down"},
                           Combo{"Cmb_RBT1_Slot", 25, 0, "1"}, Combo{"Cmb_TextSize", 3, 2, "L"}}) {
        SCOPED_TRACE(c.name);
        auto* w = Find<QComboBox>(c.name);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->isEditable());
        EXPECT_EQ(w->count(), c.count);
        EXPECT_EQ(w->currentIndex(), c.index);
        EXPECT_EQ(w->currentText(), c.text);
    }
    auto* slotBox = Find<QComboBox>("Cmb_RBT1_Slot");
    ASSERT_NE(slotBox, nullptr);
    // The entries are numbered from 1 while the index starts at 0: index 0 shows 1 and index 24
    // shows 25.
    for (int i = 0; i < slotBox->count(); ++i) EXPECT_EQ(slotBox->itemText(i), QString::number(i + 1));

    auto* text = Find<QLineEdit>("Edt_TextData");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Robot Test");
    EXPECT_EQ(text->maxLength(), 20);

    auto* value = Find<QLabel>("Lbl_X_Angle");
    auto* caption = Find<QLabel>("Label5");
    ASSERT_NE(value, nullptr);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(value->text(), "15.0");
    EXPECT_TRUE(value->font().bold());
    EXPECT_EQ(caption->text(), "Back Color:");
    EXPECT_FALSE(caption->font().bold());

    // The robot values line up at their right edge; the R2 values are greyed.
    struct Value {
        const char* name;
        Qt::Alignment horizontal;
        bool enabled;
    };
    for (const Value& v : {Value{"Lbl_RBT1_R1Axis", Qt::AlignRight, true}, Value{"Lbl_RBT2_XAxis", Qt::AlignRight, true},
                           Value{"Lbl_RBT1_R2Axis", Qt::AlignRight, false}, Value{"Lbl_RBT2_R2Axis", Qt::AlignRight, false},
                           Value{"Lbl_X_Angle", Qt::AlignLeft, true}}) {
        SCOPED_TRACE(v.name);
        auto* w = Find<QLabel>(v.name);
        ASSERT_NE(w, nullptr);
        // The mask drops the vertical part of the alignment, so only left or right is compared.
        EXPECT_EQ(w->alignment() & Qt::AlignHorizontal_Mask, v.horizontal);
        EXPECT_EQ(w->isEnabled(), v.enabled);
    }

    // Hidden in the design: the robot test button, the GV2 valve.
    EXPECT_TRUE(Find("Btn_RBT_Test")->isHidden());
    // isHidden asks whether the widget itself was hidden, whatever its parents are doing. A check
    // with isVisible would also fail for a widget whose parent is merely not shown.
    EXPECT_TRUE(Find("Cmb_TM_GV2")->isHidden());
    EXPECT_FALSE(Find("Btn_Exit")->isHidden());
}

// Each input goes to the Qt widget as an event and is then read back from the model control of the
// same name. The events are delivered synchronously, so no waiting is needed in between.
TEST_F(MainWindowTest, UserInputReachesTheModel) {
    auto* angle = Find<QSlider>("Tkb_X_Angle");
    ASSERT_NE(angle, nullptr);
    const int frames = tool->FramesDrawn();
    // One key press is one step: 150 becomes 151, the label goes from 15.0 to 15.1, and the change
    // must have caused at least one more frame.
    QTest::keyClick(angle, Qt::Key_Right);
    EXPECT_EQ(Ctl<TTrackBar>(*tool, "Tkb_X_Angle")->Position(), 151);
    EXPECT_EQ(Find<QLabel>("Lbl_X_Angle")->text(), "15.1");
    EXPECT_GT(tool->FramesDrawn(), frames);

    auto* frame = Find<QCheckBox>("Chk_DrawFrame");
    ASSERT_NE(frame, nullptr);
    // A check box toggles only when the click hits its indicator or its text. The middle of a wide
    // box can lie past the text, so the click goes 6 pixels from the left edge, onto the
    // indicator.
    QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(6, frame->height() / 2));
    EXPECT_TRUE(Ctl<TCheckBox>(*tool, "Chk_DrawFrame")->Checked());

    auto* valve = Find<QComboBox>("Cmb_TM_GV1");
    ASSERT_NE(valve, nullptr);
    int changes = 0;
    // Counts the user events. The new index is mirrored between widget and model, and this must
    // end in exactly one OnChange, not a second one from the way back.
    Ctl<TComboBox>(*tool, "Cmb_TM_GV1")->OnChange = [&](TObject*) { ++changes; };
    QTest::keyClick(valve, Qt::Key_Down);
    EXPECT_EQ(Ctl<TComboBox>(*tool, "Cmb_TM_GV1")->ItemIndex(), 2);
    EXPECT_EQ(changes, 1);

    // The edit starts disabled; typing reaches the model once it is enabled, and the
    // model's length limit holds.
    auto* edit = Find<QLineEdit>("Edt_TextData");
    ASSERT_NE(edit, nullptr);
    Ctl<TEdit>(*tool, "Edt_TextData")->SetEnabled(true);
    EXPECT_TRUE(edit->isEnabled());
    edit->setFocus();
    // The End key puts the cursor behind the existing text, so what is typed next is appended.
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, "!0123456789");
    // Robot Test has 10 characters and 11 are typed, which makes 21 against a limit of 20: the
    // final 9 is dropped, in the model and in the widget alike.
    EXPECT_EQ(Ctl<TEdit>(*tool, "Edt_TextData")->Text(), "Robot Test!012345678");
    EXPECT_EQ(edit->text(), "Robot Test!012345678");

    std::vector<std::pair<TMouseButton, TShiftState>> presses;
    Ctl<TShape>(*tool, "Shp_Color_Back")->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, int, int) {
        presses.push_back({b, s});
    };
    auto* swatch = Find("Shp_Color_Back");
    ASSERT_NE(swatch, nullptr);
    // A right click with Ctrl held checks both translations at once: the button, and a modifier
    // that must be set without setting Shift too.
    QTest::mouseClick(swatch, Qt::RightButton, Qt::ControlModifier, QPoint(3, 4));
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].first, TMouseButton::mbRight);
    EXPECT_TRUE(presses[0].second.Ctrl);
    EXPECT_FALSE(presses[0].second.Shift);
}

// The opposite direction to UserInputReachesTheModel: the model control is changed and the widget
// must show it at once, without the event loop running in between.
TEST_F(MainWindowTest, ModelChangesShowInTheWidgets) {
    // A change from code raises no user event on the way back.
    int comboChanges = 0;
    Ctl<TComboBox>(*tool, "Cmb_PM1_Pin")->OnChange = [&](TObject*) { ++comboChanges; };
    // Moves from index 2, Down, to index 0, Up. The widget's own change signal must not be taken
    // for user input, or the counter would leave 0.
    Ctl<TComboBox>(*tool, "Cmb_PM1_Pin")->SetItemIndex(0);
    EXPECT_EQ(Find<QComboBox>("Cmb_PM1_Pin")->currentText(), "Up");
    EXPECT_EQ(comboChanges, 0);

    Ctl<TTrackBar>(*tool, "Tkb_Zoom")->SetRange(-100, 100);  // clamps -250 to -100
    auto* zoom = Find<QSlider>("Tkb_Zoom");
    // The clamped position must agree on both sides. A slider that clamped by itself without the
    // model following would leave the two apart.
    EXPECT_EQ(zoom->minimum(), -100);
    EXPECT_EQ(zoom->value(), -100);
    EXPECT_EQ(Ctl<TTrackBar>(*tool, "Tkb_Zoom")->Position(), -100);

    Ctl<TCheckBox>(*tool, "Chk_Light1")->SetChecked(false);
    EXPECT_FALSE(Find<QCheckBox>("Chk_Light1")->isChecked());

    Ctl<TComboBox>(*tool, "Cmb_RBT1_Slot")->SetItems({"A", "B"});
    // The index is set after the items, because 1 has to be valid in the new list of two entries.
    Ctl<TComboBox>(*tool, "Cmb_RBT1_Slot")->SetItemIndex(1);
    auto* slotBox = Find<QComboBox>("Cmb_RBT1_Slot");
    EXPECT_EQ(slotBox->count(), 2);
    EXPECT_EQ(slotBox->currentText(), "B");

    Ctl<TEdit>(*tool, "Edt_TextData")->SetText("Wafer");
    EXPECT_EQ(Find<QLineEdit>("Edt_TextData")->text(), "Wafer");

    Ctl<TLabel>(*tool, "Lbl_Zoom")->SetCaption("9.99");
    EXPECT_EQ(Find<QLabel>("Lbl_Zoom")->text(), "9.99");

    Ctl<TButton>(*tool, "Btn_RBT_Test")->SetVisible(true);
    EXPECT_TRUE(Find("Btn_RBT_Test")->isVisible());
    Ctl<TButton>(*tool, "Btn_AnimationStart")->SetEnabled(false);
    EXPECT_FALSE(Find("Btn_AnimationStart")->isEnabled());
    Ctl<TButton>(*tool, "Btn_AnimationStart")->SetCaption("Anime Stop");
    EXPECT_EQ(Find<QPushButton>("Btn_AnimationStart")->text(), "Anime Stop");

    // 0x00BBGGRR in the model, red-green-blue on screen.
    Ctl<TShape>(*tool, "Shp_Color_Back")->SetBrushColor(0x0080FF);
    QWidget* swatch = Find("Shp_Color_Back");
    // 0x0080FF splits into blue 00, green 80 and red FF, hence QColor(0xFF, 0x80, 0x00). The
    // sample is taken in the middle, away from any outline at the edge.
    EXPECT_EQ(swatch->grab().toImage().pixelColor(swatch->width() / 2, swatch->height() / 2), QColor(0xFF, 0x80, 0x00));

    tool->Form().SetCaption("Renamed");
    EXPECT_EQ(window->windowTitle(), "Renamed");
}

// The detail panel adds its height at the bottom only: the client grows from 340 to 537, which is
// 197, and the panel from 40 to 237, the same 197. The view keeps its 300 throughout.
TEST_F(MainWindowTest, ShowDetailGrowsTheWindowAndBackKeepingTheView) {
    auto* detail = Find<QCheckBox>("Chk_ShowDetail");
    ASSERT_NE(detail, nullptr);
    QWidget* view = Find("Pnl_GL");
    QWidget* bottom = Find("Pnl_Bottom");

    QTest::mouseClick(detail, Qt::LeftButton, {}, QPoint(6, detail->height() / 2));
    ASSERT_TRUE(Ctl<TCheckBox>(*tool, "Chk_ShowDetail")->Checked());
    EXPECT_EQ(window->Client()->size(), QSize(598, 537));
    EXPECT_EQ(bottom->geometry(), QRect(0, 300, 598, 237));
    EXPECT_EQ(view->height(), 300);
    QTest::qWait(100);  // the window system's answers to the resizes come back
    // The same size is checked again after the wait, because a late resize event carrying the old
    // size could undo the change. The form must have ended up at the same height as the widget.
    EXPECT_EQ(window->Client()->size(), QSize(598, 537));
    EXPECT_EQ(tool->Form().ClientHeight(), 537);

    QTest::mouseClick(detail, Qt::LeftButton, {}, QPoint(6, detail->height() / 2));
    QTest::qWait(100);
    EXPECT_EQ(window->Client()->size(), QSize(598, 340));
    EXPECT_EQ(tool->Form().ClientHeight(), 340);
    EXPECT_EQ(bottom->geometry(), QRect(0, 300, 598, 40));
    EXPECT_EQ(view->geometry(), QRect(0, 0, 598, 300));
}

TEST_F(MainWindowTest, ResizingTheWindowResizesTheForm) {
    // resize takes the size of the whole window, while the form knows only its client area. The
    // difference between the two is added, so that the client area becomes exactly 800x400.
    window->resize(QSize(800, 400) + window->size() - window->Client()->size());  // the menu and status bars
    ASSERT_TRUE(QTest::qWaitFor([&] { return tool->Form().ClientWidth() == 800 && tool->Form().ClientHeight() == 400; }, kWaitMs));
    // The bottom panel keeps its height of 40 and the view takes the remaining 360, both over the
    // full width.
    EXPECT_EQ(Find("Pnl_GL")->geometry(), QRect(0, 0, 800, 360));
    EXPECT_EQ(Find("Pnl_Bottom")->geometry(), QRect(0, 360, 800, 40));
    // The client is 800 - 598 = 202 wider, and the button moves by just that: 530 + 202 = 732.
    // Btn_AnimationStart below stays at x 8.
    EXPECT_EQ(Find("Btn_Exit")->geometry(), QRect(732, 8, 59, 21));  // anchored right
    EXPECT_EQ(Find("Chk_ShowDetail")->x(), 630);
    EXPECT_EQ(Find("Btn_AnimationStart")->x(), 8);
}

TEST_F(MainWindowTest, TheFormFollowsTheWindowsActivation) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_TRUE(tool->Form().Active());

    // A second top-level window takes the activation away, which the form must notice. Each step
    // waits for the window system to confirm, since activateWindow is only a request.
    QWidget other;
    other.setGeometry(700, 0, 100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(tool->Form().Active());

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_TRUE(tool->Form().Active());
}

// Widget sizes are in logical pixels, while the surface, the tool's state and the GL viewport are
// in device pixels. At a ratio of 1.5 the view of 598x300 has to render at 897x450.
TEST_F(MainWindowTest, TheViewRendersAtDevicePixels) {
    GLView* view = program.View();
    const double ratio = view->devicePixelRatio();
    // The scale factor is optional. Without it the test takes whatever ratio the view reports and
    // checks the sizes against that.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        EXPECT_DOUBLE_EQ(ratio, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    }
    EXPECT_EQ(view->DevicePixelRatio(), ratio);
    EXPECT_EQ(view->size(), QSize(598, 300));
    EXPECT_EQ(view->Width(), std::lround(598 * ratio));
    EXPECT_EQ(view->Height(), std::lround(300 * ratio));
    EXPECT_EQ(tool->State().ViewWidth, static_cast<std::uint32_t>(view->Width()));
    EXPECT_EQ(tool->State().ViewHeight, static_cast<std::uint32_t>(view->Height()));

    // GL queries answer only for a current context, so the view's has to be made current before
    // glGetIntegerv is called.
    ASSERT_TRUE(view->MakeCurrent());
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // GL_VIEWPORT yields x, y, width and height, so the size is in the last two entries.
    EXPECT_EQ(viewport[2], view->Width());
    EXPECT_EQ(viewport[3], view->Height());
    view->Release();
}

// A frame drawn before the view had its final size must not reach the screen at
// the old size: the first picture on screen equals a later one of the same scene.
TEST_F(MainWindowTest, TheFirstFrameOnScreenFillsTheWholeView) {
    QWidget* container = Find("Pnl_GL");
    // The first picture may be taken only when the Tim_Draw timer has gone off. The short wait
    // after it gives the X server time to show the frame.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Timer(*tool, "Tim_Draw")->Enabled(); }, kWaitMs));
    QTest::qWait(50);
    const QImage first = ScreenImage(container);
    tool->DrawScene();
    QTest::qWait(50);
    const QImage later = ScreenImage(container);
    // Fatal, because the loops below use the bounds of the first picture to read both.
    ASSERT_EQ(first.size(), later.size());
    // Counts all differing pixels instead of stopping at the first, so a failure tells a stray
    // pixel from a view that was filled only in part.
    int differing = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) differing += first.pixel(x, y) != later.pixel(x, y);
    }
    EXPECT_EQ(differing, 0);
}

// The view as a surface: what is drawn and presented shows on screen, and the
// scene's frames so far left no GL error behind.
TEST_F(MainWindowTest, PresentedFramesReachTheScreenWithoutGLErrors) {
    GLView* view = program.View();
    QWidget* container = Find("Pnl_GL");
    ASSERT_TRUE(view->MakeCurrent());
    // GL keeps an error flag until it is read, so this one call also catches an error that an
    // earlier frame left behind.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const int presented = view->FramesPresented();
    glClearColor(0.6f, 0.4f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    view->Present();
    view->Release();
    // One Present counts as exactly one frame. The counter SetUp waits on therefore stands for
    // frames handed over, not for frames merely drawn.
    EXPECT_EQ(view->FramesPresented(), presented + 1);
    // The clear colour in bytes: 0.6 x 255 = 153 = 0x99, 0.4 x 255 = 102 = 0x66 and 0.2 x 255 = 51
    // = 0x33.
    const QColor expected(0x99, 0x66, 0x33);
    // Two opposite corners, one pixel in from the edge, and the middle of the 598x300 view. A
    // frame that is too small or shifted would miss at least one of them.
    for (const QPoint p : {QPoint(1, 1), QPoint(299, 150), QPoint(596, 298)}) {
        SCOPED_TRACE(p.x());
        (void)QTest::qWaitFor([&] { return ScreenPixel(container, p) == expected; }, kWaitMs);
        // Presenting does not wait for the screen, so the line above polls until the colour
        // arrives. Its result is ignored, since this comparison reports the colour actually found.
        EXPECT_EQ(ScreenPixel(container, p), expected);
    }
}

// The view is opaque: no alpha in the format asked for nor in the one the context got,
// so a compositing desktop can never show through it.
TEST_F(MainWindowTest, TheViewHasNoAlphaChannel) {
    GLView* view = program.View();
    // Qt reports -1 for a size that was not set and 0 for none, and both are fine here.
    EXPECT_LE(view->requestedFormat().alphaBufferSize(), 0);
    ASSERT_TRUE(view->MakeCurrent());
    EXPECT_LE(QOpenGLContext::currentContext()->format().alphaBufferSize(), 0);
    // Starts at -1, so that a query which writes nothing cannot pass as zero bits.
    GLint alphaBits = -1;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    EXPECT_EQ(alphaBits, 0);
    view->Release();
}

// Events go to the GL view, but the model knows only the panel Pnl_GL around it. The handlers must
// see the panel as sender, with the position, button and modifiers unchanged.
TEST_F(MainWindowTest, MouseOnTheViewReachesTheViewPanel) {
    struct Press {
        TMouseButton button;
        TShiftState shift;
        QPoint at;
    };
    std::vector<Press> downs, ups;
    std::vector<QPoint> moves;
    TPanel* panel = Ctl<TPanel>(*tool, "Pnl_GL");
    panel->OnMouseDown = [&](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        EXPECT_EQ(s, panel);
        downs.push_back({b, sh, {x, y}});
    };
    panel->OnMouseMove = [&](TObject*, TShiftState, int x, int y) { moves.push_back({x, y}); };
    panel->OnMouseUp = [&](TObject*, TMouseButton b, TShiftState sh, int x, int y) { ups.push_back({b, sh, {x, y}}); };

    struct Case {
        Qt::MouseButton qt;
        Qt::KeyboardModifiers modifiers;
        TMouseButton button;
        TShiftState shift;
    };
    const Case cases[] = {
        {Qt::LeftButton, Qt::NoModifier, TMouseButton::mbLeft, {false, false, false}},
        {Qt::RightButton, Qt::ShiftModifier, TMouseButton::mbRight, {true, false, false}},
        {Qt::MiddleButton, Qt::ControlModifier | Qt::AltModifier, TMouseButton::mbMiddle, {false, true, true}},
    };
    // Compares just the three modifier flags of the state.
    auto same = [](TShiftState a, TShiftState b) { return a.Shift == b.Shift && a.Ctrl == b.Ctrl && a.Alt == b.Alt; };
    GLView* view = program.View();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.button));
        // The lists are shared by all cases, so each round empties them before its own press.
        downs.clear();
        ups.clear();
        moves.clear();
        QTest::mousePress(view, c.qt, c.modifiers, QPoint(40, 30));
        QTest::mouseMove(view, QPoint(50, 35));
        // A drag may end outside the view: the position is passed on as it is.
        QTest::mouseRelease(view, c.qt, c.modifiers, QPoint(60, 330));
        ASSERT_EQ(downs.size(), 1u);
        EXPECT_EQ(downs[0].button, c.button);
        EXPECT_TRUE(same(downs[0].shift, c.shift));
        EXPECT_EQ(downs[0].at, QPoint(40, 30));
        // The position is searched for, not counted, because further move events may be delivered
        // besides the one sent here.
        EXPECT_NE(std::find(moves.begin(), moves.end(), QPoint(50, 35)), moves.end());
        ASSERT_EQ(ups.size(), 1u);
        EXPECT_EQ(ups[0].button, c.button);
        EXPECT_TRUE(same(ups[0].shift, c.shift));
        // y 330 lies below the view, which is 300 high, and must arrive neither clipped nor
        // dropped.
        EXPECT_EQ(ups[0].at, QPoint(60, 330));
    }
}

// A left drag in the real view turns the view: the angle sliders move (3 steps a pixel,
// against the motion), their labels follow and the view draws.
TEST_F(MainWindowTest, DraggingInTheViewMovesTheAngleSliders) {
    GLView* view = program.View();
    const int frames = tool->FramesDrawn();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseMove(view, QPoint(120, 90));  // 20 right, 10 up
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(120, 90));
    auto* tilt = Find<QSlider>("Tkb_X_Angle");
    auto* turn = Find<QSlider>("Tkb_Z_Angle");
    ASSERT_TRUE(tilt && turn);
    // The pointer went up by 10 pixels, so the tilt falls by 30 steps to 120.
    EXPECT_EQ(tilt->value(), 150 - 3 * 10);
    // 20 pixels to the right add 60 steps, from -300 to -240, which the label shows in tenths as
    // -24.0.
    EXPECT_EQ(turn->value(), -300 + 3 * 20);
    EXPECT_EQ(Find<QLabel>("Lbl_Z_Angle")->text(), QString("-24.0"));
    EXPECT_GE(tool->FramesDrawn(), frames + 2);  // one frame for each slider moved
    EXPECT_FALSE(tool->State().MouseDrag[0]);          // the release ended the drag
}

// Execute blocks in the dialog's own event loop, so nothing after it runs until the dialog closes.
// A timer started beforehand plays the user from inside that loop.
TEST_F(MainWindowTest, TheColourDialogAnswersInModelColours) {
    struct Case {
        bool accept;
        QColor pick;
        bool answer;
        TColor result;
    };
    // Accepting #112233 gives 0x332211, the bytes in reverse order. Rejecting answers false and
    // leaves the colour that was set before, 0x0080FF.
    const Case cases[] = {
        {true, QColor(0x11, 0x22, 0x33), true, 0x332211},
        {false, QColor(0x11, 0x22, 0x33), false, 0x0080FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accept);
        QColor shown;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            // The timer may fire before the dialog is up; it then simply tries again 10 ms later.
            if (!dialog) return;
            // Stopped before the dialog is answered, so that no later tick handles it a second
            // time.
            poll.stop();
            shown = dialog->currentColor();
            if (c.accept) {
                dialog->setCurrentColor(c.pick);
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        poll.start();
        // Set anew in each round, because an accepted dialog overwrites it. The dialog must open
        // with this colour, which the shown check confirms.
        tool->ColorDialog().Color = 0x0080FF;
        EXPECT_EQ(tool->ColorDialog().Execute(), c.answer);
        EXPECT_EQ(shown, QColor(0xFF, 0x80, 0x00));
        EXPECT_EQ(tool->ColorDialog().Color, c.result);
    }
}

TEST_F(MainWindowTest, AnExceptionInAHandlerIsShownAndTheWindowGoesOn) {
    // The exception starts inside a Qt event delivery and must not travel on through Qt. It has to
    // be caught on the way and reach the ShowError hook with its text intact.
    Ctl<TButton>(*tool, "Btn_AnimationStart")->OnClick = [](TObject*) { throw std::runtime_error("handler failed"); };
    QTest::mouseClick(Find<QPushButton>("Btn_AnimationStart"), Qt::LeftButton);
    EXPECT_EQ(errors, std::vector<std::string>{"handler failed"});
    // Without this, TearDown would fail the test over the very message it expects.
    errors.clear();
    EXPECT_TRUE(window->isVisible());
    EXPECT_NE(program.Core(), nullptr);
}

// Closing destroys the form while the view still exists: the GL context is released
// and the window is gone from the screen.
void ExpectClosed(Program& program, MainWindow* window) {
    // The form goes only once the event loop runs again, so its end has to be waited for. The
    // window and GL checks make sense only after that.
    EXPECT_TRUE(QTest::qWaitFor([&] { return program.Core() == nullptr; }, kWaitMs));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(GLCurrentSurface(), nullptr);
    // The view outlives the form and can still be asked. A null here ends this helper early,
    // before the pointer is used.
    ASSERT_NE(program.View(), nullptr);
    EXPECT_FALSE(program.View()->HasContext());
}

TEST_F(MainWindowTest, ExitClosesTheProgram) {
    QTest::mouseClick(Find<QPushButton>("Btn_Exit"), Qt::LeftButton);
    EXPECT_TRUE(tool->Form().Closed());  // still there: it goes once the click is over
    // The check above has to come first: this call runs the event loop until the form is gone, and
    // from then on tool is no longer valid.
    ExpectClosed(program, window);
}

TEST_F(MainWindowTest, ClosingTheWindowClosesTheProgram) {
    // The other way out: the request comes from the window and not from a button of the form, yet
    // it has to lead to the same end state.
    window->close();
    ExpectClosed(program, window);
}

// The menu and status bars live outside the form's client area, which keeps its design
// size; every panel control has a tooltip.
TEST_F(MainWindowTest, MenusAndStatusBarSurroundTheClientArea) {
    EXPECT_EQ(window->centralWidget(), window->Client());
    // The client area is the central widget, so the height of the bars adds to the window and
    // takes nothing from the form.
    EXPECT_GT(window->height(), window->Client()->height());
    for (QMenu* menu : {window->FileMenu(), window->ViewMenu(), window->PlaybackMenu(), window->HelpMenu()}) {
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(menu->actions().isEmpty()) << menu->title().toStdString();
    }
    for (const char* name : {"Tkb_Zoom", "Chk_Ortho", "Cmb_TM_GV1", "Shp_Color_Back", "Btn_AnimationStart"}) {
        SCOPED_TRACE(name);
        QWidget* w = Find(name);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->toolTip().isEmpty());
    }
    // Brings the status texts up to date now instead of waiting for the window to do it. The size
    // shown starts with the width in device pixels, 598 at a ratio of 1.
    window->Controls()->Refresh();
    EXPECT_TRUE(Find<QLabel>("StatusViewSize")->text().startsWith(QString::number(program.View()->Width())));
}

// The keys of the view, as a user presses them in the real window: Space plays and
// pauses, Right steps a tick, Home resets the view, the wheel zooms, Ctrl+S saves the
// view's picture through the save dialog.
TEST_F(MainWindowTest, KeysOfTheViewPlayPauseResetAndSaveAPicture) {
    GLView* view = program.View();
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_TRUE(tool->State().AnimRunning);
    EXPECT_EQ(Find<QPushButton>("Btn_AnimationStart")->text(), "Anime Stop");
    // Lets the animation advance by a few ticks first, so that the pause has a running count to
    // stop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tool->Playback().Ticks >= 3; }, kWaitMs));
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_TRUE(playback::Paused(*tool));
    // The count is taken after the pause and must be unchanged 200 ms later. That makes the single
    // step below exact: Right adds one tick and no more.
    const std::int64_t ticks = tool->Playback().Ticks;
    QTest::qWait(200);
    EXPECT_EQ(tool->Playback().Ticks, ticks);
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(tool->Playback().Ticks, ticks + 1);
    window->Controls()->Refresh();
    EXPECT_TRUE(Find<QLabel>("StatusCaption")->text().startsWith("Step 1/101")) << Find<QLabel>("StatusCaption")->text().toStdString();
    EXPECT_TRUE(Find<QLabel>("StatusPlayback")->text().startsWith("Paused"));

    // An angle delta of 120 is one notch of a usual wheel. One notch away from the user moves the
    // zoom by 25, from -250 to -225.
    QWheelEvent wheel(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &wheel);
    EXPECT_EQ(Ctl<TTrackBar>(*tool, "Tkb_Zoom")->Position(), -250 + 25);
    // Moves the angle well away from its start as well, so that Home has two values to restore:
    // 600 back to 150 and -225 back to -250.
    Ctl<TTrackBar>(*tool, "Tkb_X_Angle")->SetPosition(600);
    QTest::keyClick(view, Qt::Key_Home);
    EXPECT_EQ(Find<QSlider>("Tkb_X_Angle")->value(), 150);
    EXPECT_EQ(Find<QSlider>("Tkb_Zoom")->value(), -250);

    // The process id keeps test runs at the same time from using one file.
    const QString file = QDir::temp().filePath(QStringLiteral("kelvorin-key-test-%1.png").arg(QCoreApplication::applicationPid()));
    // A picture left from an earlier run would let the test pass without anything being saved.
    QFile::remove(file);
    QString suggested;
    QTimer poll;
    poll.setInterval(10);
    // The save dialog is modal, so it is answered from this timer, as with the colour dialog. The
    // suggested name is read before AcceptFile puts the test's own path in.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        poll.stop();
        suggested = dialog->selectedFiles().value(0);
        AcceptFile(dialog, file);
    });
    poll.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.View()->FramesPresented() > 0 && !Timer(*tool, "Tim_Draw")->Enabled(); }, kWaitMs));
    window->activateWindow();  // a window's shortcuts work while it is the active one
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    // Stays empty if no dialog ever appeared, so this check also proves that the shortcut opened
    // it.
    EXPECT_TRUE(QFileInfo(suggested).fileName().startsWith("kelvorin-")) << suggested.toStdString();
    const QImage saved(file);
    ASSERT_FALSE(saved.isNull()) << "no picture at " << file.toStdString();
    EXPECT_EQ(saved.size(), QSize(view->Width(), view->Height()));  // device pixels
    QFile::remove(file);
}

// At any size and scale every control of the detailed panel can be brought into view:
// the window stays on the screen; when it is smaller than the design the panel shows
// scroll bars and each control can be scrolled fully into the panel; otherwise, as
// designed, widening the window on this screen uncovers the whole panel.
TEST_F(MainWindowTest, EveryControlIsReachable) {
    QTest::mouseClick(Find<QCheckBox>("Chk_ShowDetail"), Qt::LeftButton, {}, QPoint(6, 8));
    ASSERT_TRUE(Ctl<TCheckBox>(*tool, "Chk_ShowDetail")->Checked());
    QTest::qWait(300);  // the window system's answers, and a refresh of the status bar
    window->Controls()->Refresh();
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(window->geometry())) << "window " << window->geometry().width() << "x"
                                                     << window->geometry().height() << " on a screen of "
                                                     << screen.width() << "x" << screen.height();
    auto* area = Find<QScrollArea>("Pnl_Bottom");
    ASSERT_NE(area, nullptr);
    QWidget* face = area->widget();
    // Falling short of the design in one direction is enough to count as small.
    const bool small = window->Client()->width() < design::kClientWidth ||
                       window->Client()->height() < design::kClientHeight;
    if (!small) {
        EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);  // the designed face
        // The part of the panel that is still covered is its width minus that of the viewport.
        // Widening the window by that amount must still fit the screen: with 300 pixels covered,
        // the window frame may be at most the screen width less 300. The scrolling checks below do
        // not apply to this case.
        EXPECT_LE(window->frameGeometry().width() + face->width() - area->viewport()->width(), screen.width());
        return;
    }
    EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    int reached = 0;
    for (QWidget* w : face->findChildren<QWidget*>()) {
        // Keeps only what a user can operate: unnamed helper widgets, hidden controls and those
        // that take no focus are passed over, as are group boxes and labels on the next line.
        if (w->objectName().isEmpty() || !w->isVisibleTo(face) || w->focusPolicy() == Qt::NoFocus) continue;
        if (qobject_cast<QGroupBox*>(w) || qobject_cast<QLabel*>(w)) continue;
        SCOPED_TRACE(w->objectName().toStdString());
        // The position within the panel's face does not change with scrolling. For a control at
        // 500, 80 wide, in a viewport of 400 with the bar at 0, the far edge asks for 500 + 80 -
        // 400 = 180, and the bar goes to 180. With the bar at 300 and a control at 100, the
        // minimum takes it back to 100. A control larger than the viewport ends up with its near
        // edge in view.
        const QPoint at = w->mapTo(face, QPoint(0, 0));
        // Scrolled as little as brings its far edges in, then its near ones.
        for (auto [bar, from, extent, view] :
             {std::tuple{area->horizontalScrollBar(), at.x(), w->width(), area->viewport()->width()},
              std::tuple{area->verticalScrollBar(), at.y(), w->height(), area->viewport()->height()}})
            bar->setValue(std::min(from, std::max(bar->value(), from + extent - view)));
        // Measured after both bars have moved, so the rectangle is where the control now stands in
        // the visible part.
        const QRect inViewport(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(area->viewport()->rect().contains(inViewport))
            << "at " << inViewport.x() << "," << inViewport.y() << " in a viewport of " << area->viewport()->width()
            << "x" << area->viewport()->height();
        // Being inside the viewport is not enough if the window itself reaches past the screen, so
        // the place on screen is checked too.
        EXPECT_TRUE(screen.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())));
        ++reached;
    }
    // Guards the loop against passing because its filters let too few controls through.
    EXPECT_GT(reached, 60);
}

// The timer knows only its host, which supplies the real ticks. The test follows one timer through
// enabling, a change of interval while running, and disabling.
TEST(QtTimerHostTest, RunsEnabledTimersAtTheirInterval) {
    QtTimerHost host;
    TTimer timer("t");
    int fired = 0;
    timer.OnTimer = [&](TObject*) { ++fired; };
    timer.SetInterval(10);
    timer.SetHost(&host);
    // Having a host and an interval does not start a timer; only enabling does.
    EXPECT_FALSE(host.IsRunning(timer));

    timer.SetEnabled(true);
    EXPECT_TRUE(host.IsRunning(timer));
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired >= 3; }, kWaitMs));

    timer.SetInterval(2000);  // restarts: nothing for a while
    // Taken after the change to 2000 ms. If the old 10 ms rhythm went on, the 100 ms wait would
    // show about ten more calls.
    int before = fired;
    QTest::qWait(100);
    EXPECT_EQ(fired, before);

    // Back to the short interval before switching off. With 2000 ms still set, the silence during
    // the next 50 ms would prove nothing.
    timer.SetInterval(10);
    timer.SetEnabled(false);
    EXPECT_FALSE(host.IsRunning(timer));
    before = fired;
    QTest::qWait(50);
    EXPECT_EQ(fired, before);
}

// The handler deletes the timer while its tick is still being delivered. After the handler
// returns, neither the host nor the timer's own code may touch the timer again.
TEST(QtTimerHostTest, ATimerMayBeDestroyedByItsOwnHandler) {
    QtTimerHost host;
    auto timer = std::make_unique<TTimer>("t");
    int fired = 0;
    timer->SetInterval(1);
    timer->SetHost(&host);
    timer->OnTimer = [&](TObject*) {
        // Counted before the reset, because resetting destroys the timer together with this
        // handler and its captured references.
        ++fired;
        timer.reset();
    };
    timer->SetEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !timer; }, kWaitMs));
    // Twenty intervals of 1 ms, long enough for a tick that outlived its timer to show up as a
    // second call.
    QTest::qWait(20);
    EXPECT_EQ(fired, 1);
}

}  // namespace

// GoogleTest goes first and takes its own options out of the arguments before Qt reads the rest.
// The QApplication must exist before any widget is made, and here it lives until all tests have
// run.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
