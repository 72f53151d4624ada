// Settings panels: light and text labels, the enabled state of dependent controls,
// the colour swatches and the aligner label.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "gl/Context.h"
#include "gl/EglSurface.h"
#include "gl/Lights.h"
#include "tests/app/FormFixture.h"

namespace {

using Settings = FormFixture;

// Both check helpers use EXPECT, so a mismatch is reported with the control's name and the
// remaining rows are still checked.
void ExpectCaptions(const std::vector<std::pair<TLabel*, const char*>>& want) {
    for (auto [label, text] : want) EXPECT_EQ(label->Caption(), text) << label->Name();
}

// All the listed controls must share one state; in a mixed list each one that differs is reported.
// An empty list passes, so the caller's list has to be complete.
void ExpectEnabled(const std::vector<TControl*>& controls, bool on) {
    for (TControl* c : controls) EXPECT_EQ(c->Enabled(), on) << c->Name();
}

// Lights are numbered from 1 here, as in the control names, and any value but 1 gives the second
// light's sliders. LightTable further down is indexed from 0.
std::vector<TControl*> LightSliders(const TForm1& f, int light) {
    if (light == 1) return {f.Tkb_Light1_Pos_X, f.Tkb_Light1_Pos_Y, f.Tkb_Light1_Pos_Z, f.Tkb_Light1_Diff, f.Tkb_Light1_Amb};
    return {f.Tkb_Light2_Pos_X, f.Tkb_Light2_Pos_Y, f.Tkb_Light2_Pos_Z, f.Tkb_Light2_Diff, f.Tkb_Light2_Amb};
}

// Every text control that "Show Text" offers.
std::vector<TControl*> TextControls(const TForm1& f) {
    // Chk_DrawText itself stays out of the list: it has to remain enabled while the others are
    // greyed, or the text could not be switched on again.
    return {f.Edt_TextData, f.Tkb_Text_X,    f.Tkb_Text_Y,   f.Tkb_Text_Z,       f.Tkb_TextWidth,
            f.Lbl_Text_X,   f.Lbl_Text_Y,    f.Lbl_Text_Z,   f.Lbl_TextWidth,    f.Cmb_TextDir,
            f.Cmb_TextSize, f.Chk_TextDir_Lock, f.Chk_Text_Vibrate};
}

// Nothing is moved before the check, so these captions come from start-up alone. They are also the
// baseline that the slider test relies on for rows it leaves untouched.
TEST_F(Settings, ShowFillsTheLightAndTextLabels) {
    const TForm1& f = *form;
    ExpectCaptions({
        {f.Lbl_Light1_Pos_X, "-5.0"}, {f.Lbl_Light1_Pos_Y, "10.0"}, {f.Lbl_Light1_Pos_Z, "10.0"},
        {f.Lbl_Light1_Amb, "0.30"},   {f.Lbl_Light1_Diff, "0.80"},
        {f.Lbl_Light2_Pos_X, "0.0"},  {f.Lbl_Light2_Pos_Y, "-5.0"}, {f.Lbl_Light2_Pos_Z, "10.0"},
        {f.Lbl_Light2_Amb, "0.20"},   {f.Lbl_Light2_Diff, "0.30"},
        {f.Lbl_Text_X, "0.00"},       {f.Lbl_Text_Y, "0.00"},       {f.Lbl_Text_Z, "0.50"},
        {f.Lbl_TextWidth, "2.0"},
    });
}

// Light positions and text width are shown in tenths of a slider step, light levels and text
// position in hundredths: -123 becomes -12.3, 80 becomes 8.0, 55 becomes 0.55 and -1000 becomes
// -10.00. Lbl_Light1_Diff is in the list although its bar never moves, to show that the other
// light's Diff slider leaves it alone.
TEST_F(Settings, SliderMovesRelabelTheirOwnRow) {
    form->Tkb_Light1_Pos_X->SetPosition(-123);
    form->Tkb_Light2_Diff->SetPosition(55);
    form->Tkb_Light2_Amb->SetPosition(100);
    form->Tkb_TextWidth->SetPosition(80);
    form->Tkb_Text_Y->SetPosition(-1000);
    const TForm1& f = *form;
    ExpectCaptions({
        {f.Lbl_Light1_Pos_X, "-12.3"}, {f.Lbl_Light2_Diff, "0.55"}, {f.Lbl_Light2_Amb, "1.00"},
        {f.Lbl_Light1_Diff, "0.80"},   {f.Lbl_TextWidth, "8.0"},    {f.Lbl_Text_Y, "-10.00"},
    });
}

// The label shows slider height plus bob: 100 * 0.01 + 0.25 gives 1.25. With the vibrate box
// unchecked it shows the height alone, so 101 reads 1.01 and not 1.26.
TEST_F(Settings, TextHeightLabelIncludesTheVibrationOffset) {
    form->State.TextVibrateOffset = 0.25f;
    form->Tkb_Text_Z->SetPosition(100);
    EXPECT_EQ(form->Lbl_Text_Z->Caption(), "1.25");
    form->Chk_Text_Vibrate->SetChecked(false);
    // One step further than before, because setting a bar to the position it already holds raises
    // no change and would leave the old caption in place.
    form->Tkb_Text_Z->SetPosition(101);
    EXPECT_EQ(form->Lbl_Text_Z->Caption(), "1.01");
}

// Each light's box governs its own five sliders only, so light 1 is checked as well to catch a
// handler that greys both sets.
TEST_F(Settings, UncheckedLightGreysOutItsSlidersButKeepsItsLabels) {
    const int frames = Frames();
    form->Chk_Light2->Toggle();
    EXPECT_EQ(Frames(), frames + 1);
    ExpectEnabled(LightSliders(*form, 2), false);
    ExpectEnabled(LightSliders(*form, 1), true);
    EXPECT_EQ(form->Lbl_Light2_Diff->Caption(), "0.30");
    EXPECT_TRUE(form->Lbl_Light2_Diff->Enabled());
    form->Chk_Light2->Toggle();
    ExpectEnabled(LightSliders(*form, 2), true);
}

TEST_F(Settings, FrameOnlyGreysOutTheLightAndPlasmaBoxes) {
    // Ticked beforehand so that the check further down can tell a box that is merely greyed from
    // one that has also been cleared.
    form->Chk_PM1_Plasma->SetChecked(true);
    const std::vector<TControl*> boxes = {form->Chk_Light1, form->Chk_Light2, form->Chk_PM1_Plasma, form->Chk_PM2_Plasma};
    form->Chk_DrawFill->Toggle();  // neither fill nor frame: not frame-only
    ExpectEnabled(boxes, true);
    const int frames = Frames();
    form->Chk_DrawFrame->Toggle();  // frame only
    EXPECT_EQ(Frames(), frames + 1);
    ExpectEnabled(boxes, false);
    // Greying must not touch the ticks; they are what brings the lights and plasma back when fill
    // returns.
    EXPECT_TRUE(form->Chk_Light1->Checked() && form->Chk_Light2->Checked() && form->Chk_PM1_Plasma->Checked());
    // The light sliders follow only when the light boxes' handler next runs.
    ExpectEnabled(LightSliders(*form, 1), true);
    // Called directly with no sender, which runs the handler without changing any tick. Both boxes
    // are still checked here, so it is the frame-only state that greys the sliders.
    form->Chk_LightClick(nullptr);
    ExpectEnabled(LightSliders(*form, 1), false);
    ExpectEnabled(LightSliders(*form, 2), false);
    form->Chk_DrawFill->Toggle();  // fill and frame
    ExpectEnabled(boxes, true);
    EXPECT_TRUE(form->State.LightingOn);
}

// Two rules meet on Cmb_TextDir: showing the text enables it, and the lock disables it. Whichever
// handler ran last decides, so the order of the toggles below is what is being tested.
TEST_F(Settings, TextControlsFollowShowTextAndTheLockRule) {
    ExpectEnabled(TextControls(*form), false);
    form->Chk_DrawText->Toggle();
    ExpectEnabled(TextControls(*form), true);

    form->Chk_TextDir_Lock->Toggle();  // locked to the screen: no direction
    EXPECT_FALSE(form->Cmb_TextDir->Enabled());
    // Hides and shows the text again with the lock still ticked, which reaches the state where the
    // direction combo is enabled despite the lock.
    form->Chk_DrawText->Toggle();
    form->Chk_DrawText->Toggle();
    EXPECT_TRUE(form->Cmb_TextDir->Enabled());  // showing offers everything, lock or not
    const int frames = Frames();
    form->Chk_Text_Vibrate->Toggle();  // the vibrate box applies the lock rule again
    EXPECT_FALSE(form->Cmb_TextDir->Enabled());
    EXPECT_EQ(Frames(), frames + 1);
    form->Chk_TextDir_Lock->Toggle();
    EXPECT_TRUE(form->Cmb_TextDir->Enabled());

    form->Chk_DrawText->Toggle();
    ExpectEnabled(TextControls(*form), false);
    EXPECT_TRUE(form->Chk_DrawText->Enabled());
}

// The counterpart of the mute test for the robot axes: with the flag set, each control poked here
// must still draw exactly one frame.
TEST_F(Settings, EveryHandlerButTheEquipmentOnesIgnoresSuppressEvents) {
    struct Poke {
        const char* name;
        std::function<void(TForm1&)> act;
    };
    // The pokes run in turn on the same form, so later ones see the effects of earlier ones. A
    // slider poke needs a position other than its current one to raise anything: light 1 Z starts
    // at 10.0 and goes to 0, text X starts at 0.00 and goes to 300.
    const Poke pokes[] = {
        {"Tkb_Light1_Pos_Z", [](TForm1& f) { f.Tkb_Light1_Pos_Z->SetPosition(0); }},
        {"Chk_Light1", [](TForm1& f) { f.Chk_Light1->Toggle(); }},
        {"Chk_DrawFloor", [](TForm1& f) { f.Chk_DrawFloor->Toggle(); }},
        {"Chk_DrawFrame", [](TForm1& f) { f.Chk_DrawFrame->Toggle(); }},
        {"Chk_DrawText", [](TForm1& f) { f.Chk_DrawText->Toggle(); }},
        {"Chk_TextDir_Lock", [](TForm1& f) { f.Chk_TextDir_Lock->Toggle(); }},
        {"Edt_TextData", [](TForm1& f) { f.Edt_TextData->SetText("Wafer"); }},
        {"Cmb_TextSize", [](TForm1& f) { f.Cmb_TextSize->SelectAsUser(0); }},
        {"Cmb_TextDir", [](TForm1& f) { f.Cmb_TextDir->SelectAsUser(1); }},
        {"Tkb_Text_X", [](TForm1& f) { f.Tkb_Text_X->SetPosition(300); }},
    };
    form->State.SuppressEvents = true;
    for (const Poke& p : pokes) {
        // Counted afresh for each poke, so that a missing or extra frame is reported under the
        // right name and does not upset the pokes after it.
        const int before = Frames();
        p.act(*form);
        EXPECT_EQ(Frames(), before + 1) << p.name;
    }
    // The label is written under the flag too, not just the frame drawn: 300 hundredths read 3.00.
    EXPECT_EQ(form->Lbl_Text_X->Caption(), "3.00");
}

// Unlike the robot axis labels, this one keeps its dashes after start-up until the slider moves
// with events on.
TEST_F(Settings, AlignerLabelWaitsForTheSliderAndStaysWhileSuppressed) {
    EXPECT_EQ(form->Lbl_ALG_Angle->Caption(), "---");
    form->State.SuppressEvents = true;
    int frames = Frames();
    form->Tkb_ALG_Angle->SetPosition(45);
    EXPECT_EQ(form->Lbl_ALG_Angle->Caption(), "---");
    EXPECT_EQ(Frames(), frames);
    // Clearing the flag does not catch up on the muted move to 45. The first position below
    // differs from 45, so it raises a change of its own.
    form->State.SuppressEvents = false;
    for (auto [position, text] : {std::pair{90, "90"}, std::pair{360, "360"}, std::pair{0, "0"}}) {
        frames = Frames();
        form->Tkb_ALG_Angle->SetPosition(position);
        EXPECT_EQ(form->Lbl_ALG_Angle->Caption(), text);
        EXPECT_EQ(Frames(), frames + 1);
    }
}

//-----------------------------------------------------------------------------
// Colour swatches
//-----------------------------------------------------------------------------

struct Swatches : FormFixture {
    // Start-up leaves a frame request pending. Unless the clock runs past it here, Tim_Draw would
    // still be enabled in the cancel test and the late frame would be counted against the first
    // swatch.
    void SetUp() override {
        Start();
        clock.Advance(50);  // the show event's frame request
    }
    // Answers the next dialog with `chosen`, or cancels when there is none; remembers
    // the colour the dialog was opened with.
    void Answer(std::optional<TColor> chosen) {
        // The handler runs after Answer has returned, so the choice is captured by value.
        // Returning false stands for a cancelled dialog, and d.Color is then left as it was.
        form->ColorDialog1->Answer = [this, chosen](TColorDialog& d) {
            shown = d.Color;
            if (chosen) d.Color = *chosen;
            return chosen.has_value();
        };
    }
    // Keeps the opening colour of the latest dialog that had an answerer; a click that opens none
    // leaves the previous value here.
    TColor shown = 0xFFFFFFFF;
};

TEST_F(Swatches, CancelChangesNothing) {
    for (TShape* s : {form->Shp_Color_Back, form->Shp_Color_RBT1_Hand, form->Shp_Color_Chamber}) {
        const TColor before = s->BrushColor();
        const int frames = Frames();
        // Two ways of getting no colour: a dialog whose answerer cancels, then a dialog with no
        // answerer at all. The colour in shown comes from the first pass.
        for (bool withAnswerer : {true, false}) {
            form->ColorDialog1->Answer = nullptr;
            if (withAnswerer) Answer(std::nullopt);
            s->MouseDown(TMouseButton::mbLeft, {}, 1, 1);
        }
        EXPECT_EQ(shown, before) << s->Name();  // the dialog opened on the swatch's colour
        EXPECT_EQ(s->BrushColor(), before) << s->Name();
        EXPECT_FALSE(form->Tim_Draw->Enabled()) << s->Name();
        // Well past the 50 ms in which a requested frame appears in the choice test, so a delayed
        // request would show up here.
        clock.Advance(200);
        EXPECT_EQ(Frames(), frames) << s->Name();
    }
}

TEST_F(Swatches, ChoiceColoursTheSwatchReadsItAndRequestsOneFrame) {
    struct Case {
        TShape* TForm1::*swatch;
        std::function<TColor(const TForm1&)> field;
    };
    // Functions rather than member pointers, because the light colour lives in the global
    // LightTable and not in the form's State. Indexes start at 0, so RBT2 is entry 1.
    const Case cases[] = {
        {&TForm1::Shp_Color_Back, [](const TForm1& f) { return f.State.BackColor; }},
        {&TForm1::Shp_Color_RBT2_Hand, [](const TForm1& f) { return f.State.RbtHandColor[1]; }},
        {&TForm1::Shp_Color_Wafer, [](const TForm1& f) { return f.State.WaferColor; }},
        {&TForm1::Shp_Color_Light1, [](const TForm1&) { return LightTable[0].Color; }},
    };
    for (const Case& c : cases) {
        TShape* s = form->*c.swatch;
        const TColor before = s->BrushColor();
        Answer(0x123456);
        const int frames = Frames();
        s->MouseDown(TMouseButton::mbRight, {}, 3, 4);  // any button
        EXPECT_EQ(shown, before) << s->Name();
        EXPECT_EQ(s->BrushColor(), 0x123456u) << s->Name();
        EXPECT_EQ(c.field(*form), 0x123456u) << s->Name();  // read before the frame
        EXPECT_EQ(Frames(), frames) << s->Name();           // the frame is only requested
        clock.Advance(50);
        EXPECT_EQ(Frames(), frames + 1) << s->Name();
    }
}

// On a real context: a choice on any swatch sets the clear colour and the projection
// again; a cancel leaves both alone.
struct SwatchesOnScreen : Swatches {
    EglSurface surface{598, 300};
    // Replaces the base SetUp, since Start has to be given the surface. GTEST_SKIP returns at
    // once, so without a context neither the clock nor the test body runs.
    void SetUp() override {
        Start(true, &surface);
        if (!GLCurrentSurface()) GTEST_SKIP() << "no off-screen OpenGL: " << surface.Error();
        clock.Advance(50);
    }
    std::array<float, 4> ClearColor() {
        surface.MakeCurrent();  // a frame leaves the context released
        std::array<float, 4> c{};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, c.data());
        return c;
    }
    std::array<float, 16> Projection() {
        surface.MakeCurrent();
        std::array<float, 16> m{};
        glGetFloatv(GL_PROJECTION_MATRIX, m.data());
        return m;
    }
    // Puts in values the form would not set itself, so any reapplication is visible. The matrix
    // mode goes back to modelview so that later matrix calls do not land on the projection.
    void Spoil() {  // a red clear colour and an identity projection
        surface.MakeCurrent();
        glClearColor(1, 0, 0, 1);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
    }
    static constexpr std::array<float, 16> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

TEST_F(SwatchesOnScreen, AnySwatchChoiceReappliesBackgroundAndProjection) {
    Spoil();
    Answer(std::nullopt);
    // The clock is not advanced in this test, so whatever changes is done during the click and not
    // by the requested frame.
    form->Shp_Color_RBT1_Hand->MouseDown(TMouseButton::mbLeft, {}, 0, 0);
    EXPECT_EQ(ClearColor(), (std::array<float, 4>{1, 0, 0, 1}));
    EXPECT_EQ(Projection(), kIdentity);

    Answer(0x00FF00);  // a robot hand, not the background
    form->Shp_Color_RBT1_Hand->MouseDown(TMouseButton::mbLeft, {}, 0, 0);
    EXPECT_EQ(ClearColor(), (std::array<float, 4>{0, 0, 0, 0}));  // the black background
    const auto p = Projection();
    EXPECT_NE(p, kIdentity);
    // OpenGL stores matrices by column, so index 11 is the fourth row of the third column. A
    // perspective projection has -1 there, an orthographic one 0.
    EXPECT_FLOAT_EQ(p[11], -1.0f);  // perspective, as Ortho is off

    // TColor keeps red in its lowest byte and blue in its third, so 0xFF0000 gives a clear colour
    // of (0, 0, 1).
    Answer(0xFF0000);  // the background: blue
    form->Shp_Color_Back->MouseDown(TMouseButton::mbLeft, {}, 0, 0);
    EXPECT_EQ(ClearColor(), (std::array<float, 4>{0, 0, 1, 0}));
}

}  // namespace
