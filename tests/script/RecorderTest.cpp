// Recording as script lines: every value line reads back through the runner as the value
// it was written from, the set-up lines take a fresh window to another window's state,
// and the recorder's waits add up to the session's real time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Playback.h"
#include "script/Dump.h"
#include "script/Recorder.h"
#include "script/Script.h"
#include "tests/ToolFixture.h"

namespace {

// Checks and runs a script on a form and its clock: "" or "LINE: message".
std::string Play(Tool& tool, VirtualTimerHost& clock, const std::string& text) {
    ScriptRunner runner(tool, text);
    const auto failure = RunScript(runner, [&clock](std::int64_t ms) { clock.Advance(ms); });
    return failure ? std::to_string(failure->Line) + ": " + failure->Message : "";
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

// A second window, started as the program starts one.
struct FreshForm {
    VirtualTimerHost clock;
    std::unique_ptr<Tool> tool;
    FreshForm() {
        FormEnvironment env;
        env.Timers = &clock;
        tool = std::make_unique<Tool>(env);
        TForm& form = tool->Form();
        form.OnCreate(&form);
        form.OnShow(&form);
    }
};

// Everything a script can reach, frames aside (each window counts its own).
DumpJson Comparable(const Tool& f) {
    const DumpJson all = DumpForm(f);
    DumpJson out;
    for (const char* part : {"controls", "state", "lights", "playback", "overlay"}) out[part] = all.at(part);
    return out;
}

using Recording = ToolFixture;

TEST_F(Recording, AnEditsTextReadsBackAsItWasWritten) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"one word", "Wafer"},
        {"inner spaces", "two  words"},
        {"leading space", " lead"},
        {"trailing tab", "trail\t"},
        {"empty", ""},
        {"a hash", "a #b"},
        {"hash first", "#first"},
        {"quotes", "say \"hi\""},
        {"quote first", "\"q"},
        {"backslash", "C:\\tool\\"},
        {"UTF-8", "Ätzkammer °C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ctl<TEdit>(*tool, "Edt_TextData")->SetText(c.text);
        const std::string line = ValueLine(*Ctl<TEdit>(*tool, "Edt_TextData"));
        Ctl<TEdit>(*tool, "Edt_TextData")->SetText("something else");
        ASSERT_EQ(Play(*tool, clock, line), "") << line;
        EXPECT_EQ(Ctl<TEdit>(*tool, "Edt_TextData")->Text(), c.text) << line;
    }
    Ctl<TEdit>(*tool, "Edt_TextData")->SetText("bell\a");
    EXPECT_EQ(ValueLine(*Ctl<TEdit>(*tool, "Edt_TextData")), "") << "no line carries a control character";
}

TEST_F(Recording, ValueLinesOfEachKind) {
    Ctl<TTrackBar>(*tool, "Tkb_X_Angle")->SetPosition(-450);
    Ctl<TCheckBox>(*tool, "Chk_DrawFloor")->SetChecked(false);
    Ctl<TComboBox>(*tool, "Cmb_TM_GV1")->SelectAsUser(2);
    Ctl<TShape>(*tool, "Shp_Color_Wafer")->SetBrushColor(0x0A0B0C);
    EXPECT_EQ(ValueLine(*Ctl<TTrackBar>(*tool, "Tkb_X_Angle")), "set Tkb_X_Angle -450");
    EXPECT_EQ(ValueLine(*Ctl<TCheckBox>(*tool, "Chk_DrawFloor")), "set Chk_DrawFloor off");
    EXPECT_EQ(ValueLine(*Ctl<TComboBox>(*tool, "Cmb_TM_GV1")), "set Cmb_TM_GV1 2");
    EXPECT_EQ(ValueLine(*Ctl<TShape>(*tool, "Shp_Color_Wafer")), "color Shp_Color_Wafer 0x0A0B0C");
    EXPECT_EQ(ValueLine(*Ctl<TButton>(*tool, "Btn_AnimationStart")), "") << "a button has no value";
    EXPECT_EQ(ValueLine(*Ctl<TLabel>(*tool, "Lbl_Zoom")), "") << "nor has a label";
}

TEST_F(Recording, NothingChangedNeedsNoSetUp) {
    const auto design = CaptureValues(*tool);
    EXPECT_EQ(SetupLines(*tool, design), std::vector<std::string>{});
}

// The window a user has worked on, and a fresh one given its set-up lines, dump alike.
// The changes include handlers that move other controls: "Ortho" re-ranges the zoom, a
// taught pose moves the robot's sliders (one of them then dragged back to its design
// value, which only setting every slider after the pose reproduces).
TEST_F(Recording, SetUpLinesBringAFreshWindowToTheSameState) {
    const auto design = CaptureValues(*tool);
    const int designZ = Ctl<TTrackBar>(*tool, "Tkb_RBT1_ZAxis")->Position();
    Ctl<TCheckBox>(*tool, "Chk_Ortho")->SetChecked(true);
    Ctl<TTrackBar>(*tool, "Tkb_Zoom")->SetPosition(120);
    Ctl<TComboBox>(*tool, "Cmb_RBT1_Slot")->SelectAsUser(4);
    Ctl<TComboBox>(*tool, "Cmb_RBT1_Pos")->SelectAsUser(3);
    ASSERT_NE(Ctl<TTrackBar>(*tool, "Tkb_RBT1_ZAxis")->Position(), designZ);
    Ctl<TTrackBar>(*tool, "Tkb_RBT1_ZAxis")->SetPosition(designZ);
    Ctl<TCheckBox>(*tool, "Chk_DrawText")->SetChecked(true);
    Ctl<TEdit>(*tool, "Edt_TextData")->SetText("PM #1 \"hot\"");
    Ctl<TShape>(*tool, "Shp_Color_Back")->SetBrushColor(0x203040);
    Ctl<TComboBox>(*tool, "Cmb_PM1_Pin")->SelectAsUser(0);
    Ctl<TCheckBox>(*tool, "Chk_PM1_Plasma")->SetChecked(true);
    Ctl<TCheckBox>(*tool, "Chk_x2")->SetChecked(true);
    ASSERT_TRUE(playback::SetSpeed(*tool, 2));
    tool->SetOverlayOn(false);

    const std::vector<std::string> lines = SetupLines(*tool, design);
    FreshForm fresh;
    ASSERT_EQ(Play(*fresh.tool, fresh.clock, Joined(lines)), "") << Joined(lines);
    EXPECT_EQ(WriteDump(Comparable(*fresh.tool)), WriteDump(Comparable(*tool))) << Joined(lines);
}

TEST_F(Recording, RunLinesStartTheTransferWhereItStands) {
    EXPECT_EQ(RunLines(*tool), std::vector<std::string>{}) << "stopped";
    Ctl<TButton>(*tool, "Btn_AnimationStart")->Click();
    ASSERT_TRUE(playback::Seek(*tool, 26));
    ASSERT_TRUE(playback::Pause(*tool));
    EXPECT_EQ(RunLines(*tool), (std::vector<std::string>{"click Btn_AnimationStart", "seek 27", "pause"}));

    FreshForm fresh;
    ASSERT_EQ(Play(*fresh.tool, fresh.clock, Joined(RunLines(*tool))), "");
    EXPECT_EQ(WriteDump(Comparable(*fresh.tool)), WriteDump(Comparable(*tool)));
}

TEST(ScriptRecorder, WaitsFollowTheRoundedTimesOfTheActions) {
    ScriptRecorder r;
    r.Start(1000, {"set Chk_x2 on"});
    r.Add(1004, "click Btn_AnimationStart");  // 4 ms in: rounds to 0, no wait
    r.Add(1016, "set Tkb_Zoom 10");           // 20
    r.Add(1024, "set Tkb_Zoom 20");           // 20 again: no wait, however many such steps
    r.Add(1031, "set Edt_TextData a", "Edt_TextData");
    r.Add(1100, "set Edt_TextData ab", "Edt_TextData");  // typing on: one line, at the last key
    r.Add(2345, "view top");
    EXPECT_EQ(r.Actions(), 5);
    EXPECT_EQ(r.Text(2500, {"recorded in a test"}),
              "# recorded in a test\n"
              "set Chk_x2 on\n"
              "click Btn_AnimationStart\n"
              "wait 20\n"
              "set Tkb_Zoom 10\n"
              "set Tkb_Zoom 20\n"
              "wait 80\n"
              "set Edt_TextData ab\n"
              "wait 1250\n"
              "view top\n"
              "wait 150\n");
}

// However the actions fall, the waits add up to the session's length, rounded once.
TEST(ScriptRecorder, ManySmallGapsDoNotDrift) {
    ScriptRecorder r;
    r.Start(0);
    for (int i = 1; i <= 1000; ++i) r.Add(i * 7, "set Tkb_Zoom " + std::to_string(i % 100));
    const std::string text = r.Text(7003);
    std::int64_t waited = 0;
    for (std::size_t at = text.find("wait "); at != std::string::npos; at = text.find("wait ", at + 1))
        waited += std::stoll(text.substr(at + 5));
    EXPECT_EQ(waited, 7000);
}

}  // namespace
