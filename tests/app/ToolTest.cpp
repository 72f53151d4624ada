// The tool core's hooks for a remote client: a batch of control changes is one event (its
// handlers ask for frames, one is presented, the monitor looks once), a batch with any
// wrong change applies none of it, and a snapshot holds the tool as it stands.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Snapshot.h"
#include "app/Tool.h"
#include <GL/gl.h>

#include "gl/EglSurface.h"
#include "gl/State.h"

namespace {

struct ToolCoreTest : ::testing::Test {
    VirtualTimerHost clock;
    EglSurface view{598, 300};
    std::unique_ptr<Tool> tool;
    int tracked = 0;  // the monitor's answers changed

    void SetUp() override {
        FormEnvironment env;
        env.Timers = &clock;
        env.View = &view;
        env.Present = Presenting::OncePerEvent;
        tool = std::make_unique<Tool>(env);
        TForm& form = tool->Form();
        form.OnCreate(&form);
        ASSERT_TRUE(view.MakeCurrent()) << view.Error();
        form.OnShow(&form);
        clock.Advance(100);  // the frame the show event asks for
        tool->PresentPending();
        tool->SetOnTracked([this] { ++tracked; });
    }
};

TEST_F(ToolCoreTest, ABatchIsOneEvent) {
    const int drawn = tool->FramesDrawn(), presented = tool->FramesPresented();
    const std::int64_t events = tool->Tracking().Events().Count();
    const std::vector<ControlChange> batch = {
        {"Cmb_TM_GV3", std::int64_t{kValveOpen}},  // the valve opens: one event
        {"Cmb_PM1_Pin", std::int64_t{kPinUp}},     // the pins rise: another
        {"Tkb_RBT2_TAxis", std::int64_t{1800}},    // the VAC robot turns to PM1
        {"Tkb_RBT2_R1Axis", std::int64_t{82}},     // and reaches into it
        {"Chk_PM1_Wafer", true},                   // a wafer appears there: one more
    };
    const std::vector<SlotChange> slots = {{0, 2, false}};  // a wafer taken out of LP1 slot 3: one more
    ASSERT_EQ(tool->Apply(batch, slots), "");
    EXPECT_GE(tool->FramesDrawn(), drawn + 5) << "each change's handler asks for its frame";
    EXPECT_TRUE(tool->HasPendingFrame());
    EXPECT_TRUE(tool->PresentPending());
    EXPECT_EQ(tool->FramesPresented(), presented + 1);
    EXPECT_EQ(tracked, 1) << "the monitor looks once, at the end of the batch";
    EXPECT_EQ(tool->Tracking().Events().Count(), events + 4) << "GV3 opened, PM1's pins up, a wafer added, one removed";
    EXPECT_FALSE(tool->State().FoupSlots[0][2]);
    EXPECT_EQ(tool->State().GateValve[2], kValveOpen);
    EXPECT_FLOAT_EQ(tool->State().RbtT[1], 180.0f);
    EXPECT_TRUE(tool->Tracking().Breaches().empty()) << "the arm is in PM1 with GV3 open";

    // The same values again change nothing, and ask for no frame.
    const int again = tool->FramesDrawn();
    ASSERT_EQ(tool->Apply(batch, slots), "");
    EXPECT_EQ(tool->FramesDrawn(), again);
    EXPECT_EQ(tracked, 1);
}

TEST_F(ToolCoreTest, ABatchWithAWrongChangeAppliesNone) {
    struct Case {
        const char* why;
        ControlChange wrong;
        const char* says;
    };
    const Case cases[] = {
        {"no such control", {"Tkb_RBT9_TAxis", std::int64_t{1}}, "no control named 'Tkb_RBT9_TAxis'"},
        {"a label", {"Lbl_Zoom", std::string("x")}, "'Lbl_Zoom' is a label: it takes no value"},
        {"text for a bar", {"Tkb_Zoom", std::string("-2.5")}, "'Tkb_Zoom' is a track bar"},
        {"a number for a box", {"Chk_PM1_Wafer", std::int64_t{1}}, "'Chk_PM1_Wafer' is a check box"},
        {"no such item", {"Cmb_TM_GV1", std::int64_t{3}}, "'Cmb_TM_GV1' has items 0 to 2, not 3"},
        {"no colour", {"Shp_Color_Back", std::int64_t{0x1000000}}, "'Shp_Color_Back' is a colour swatch"},
        {"beyond any range", {"Tkb_Zoom", std::int64_t{1} << 40}, "out of any range"},
    };
    const SceneState before = tool->State();
    const int drawn = tool->FramesDrawn();
    const bool docked = tool->Find<TCheckBox>("Chk_LP1_Dock")->Checked();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<ControlChange> batch = {{"Chk_LP1_Dock", !docked}, c.wrong, {"Tkb_Zoom", std::int64_t{-100}}};
        const std::string error = tool->Apply(batch);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_TRUE(tool->State() == before);
        EXPECT_EQ(tool->FramesDrawn(), drawn);
        EXPECT_EQ(tool->Find<TCheckBox>("Chk_LP1_Dock")->Checked(), docked);
    }
    const std::vector<SlotChange> noSlot = {{1, 25, true}};
    EXPECT_EQ(tool->Apply(std::vector<ControlChange>{{"Chk_LP1_Dock", !docked}}, noSlot),
              "no FOUP slot 26 at port 2 (LP1 or LP2, slots 1 to 25)");
    EXPECT_TRUE(tool->State() == before);
    EXPECT_EQ(tracked, 0);
}

TEST_F(ToolCoreTest, ASwatchIsSetAsItsDialogWouldSetIt) {
    ASSERT_EQ(tool->Apply(std::vector<ControlChange>{{"Shp_Color_Back", std::int64_t{0x302010}}}), "");
    EXPECT_EQ(tool->Find<TShape>("Shp_Color_Back")->BrushColor(), 0x302010u);
    EXPECT_EQ(tool->State().BackColor, 0x302010u);
    EXPECT_EQ(tool->ColorDialog().Answer, nullptr) << "the dialog is answered for the change only";
}

// The renderer is warmed before the first frame is presented (scene/Warm.h): the frames
// it draws are neither counted nor presented, and the context holds its lights and the
// drawing library its record as if nothing had been drawn.
TEST(ToolCoreWarm, WarmingDrawsNoFrameAnyoneSees) {
    VirtualTimerHost clock;
    EglSurface view{598, 300};
    FormEnvironment env;
    env.Timers = &clock;
    env.View = &view;
    env.Present = Presenting::OncePerEvent;
    Tool tool(env);
    TForm& form = tool.Form();
    form.OnCreate(&form);
    ASSERT_TRUE(view.MakeCurrent()) << view.Error();
    form.OnShow(&form);
    clock.Advance(100);
    const int drawn = tool.FramesDrawn();
    const GLState before = GL();
    ASSERT_TRUE(tool.PresentPending());  // the first present: warmed, then drawn
    EXPECT_EQ(tool.FramesDrawn(), drawn);
    EXPECT_EQ(tool.FramesPresented(), 1);
    ASSERT_TRUE(view.MakeCurrent());
    EXPECT_FALSE(glIsEnabled(GL_LIGHT2)) << "a plasma glow left on by the warming";
    EXPECT_FALSE(glIsEnabled(GL_LIGHT3));
    EXPECT_TRUE(GL().Lights == before.Lights) << "the light table as the panel set it";
}

TEST_F(ToolCoreTest, ASnapshotHoldsTheToolAsItStands) {
    tool->Find<TButton>("Btn_AnimationStart")->Click();
    for (int i = 0; i < 40; ++i) clock.Advance(tool->FindTimer("Tim_Animation")->Interval());
    const ToolSnapshot s = SnapshotOf(*tool);
    EXPECT_TRUE(s.Running);
    EXPECT_FALSE(s.Paused);
    EXPECT_EQ(s.Step, tool->State().AnimStep);
    EXPECT_EQ(s.Ticks, 40);
    EXPECT_FLOAT_EQ(s.Robots[0].Z, tool->State().RbtZ[0]);
    EXPECT_EQ(s.Look, tool->LookNow());
    int wafers = 0;
    for (track::Place p = 0; p < track::kPlaces; ++p) {
        EXPECT_EQ(s.WaferIds[p].empty(), !s.Look.wafer[p]) << track::PlaceName(p);
        wafers += !s.WaferIds[p].empty();
    }
    EXPECT_EQ(wafers, 2 * kFoupSlotCount);
    EXPECT_EQ(s.WaferIds[track::kAtmHand], "LP1-01") << "the first wafer is on its way to the aligner";
}

}  // namespace
