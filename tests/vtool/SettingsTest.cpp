// The tool file: the defaults it starts from, what it changes, and a clear word on
// every mistake, which then changes nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "vtool/Settings.h"

namespace {

// Holds the tool-file reader to its contract: a good text returns an empty error and changes just
// the settings it names, a bad one returns a message that says where and changes none. Most checks
// pass a copy of DefaultSettings to ParseToolFile and then compare the whole struct, so a stray
// change to another setting shows too. ToolFileJson is the way back, tested by a round trip and
// against the sample in docs/commands.md.
TEST(ToolFile, DefaultsAreTheTransfersAndAnEmptyFileKeepsThem) {
    const vtool::Settings d = vtool::DefaultSettings();
    // Compared with TransferLimits itself and not with written numbers, so a change to the
    // transfer's limits needs no change here.
    for (int robot = 0; robot < 2; ++robot)
        for (int a = 0; a < 4; ++a)
            EXPECT_EQ(d.Axes[robot][a],
                      motion::TransferLimits(static_cast<motion::Robot>(robot), static_cast<motion::Axis>(a)));
    EXPECT_EQ(d.SampleMs, 50);
    EXPECT_EQ(d.ValveMs, 200);  // the transfer's valves show Moving for four ticks
    EXPECT_EQ(d.AlignMs, 500);  // its aligner turns over one step
    EXPECT_EQ(d.Carriers, (std::array<bool, 2>{true, true}));
    vtool::Settings s = d;
    EXPECT_EQ(vtool::ParseToolFile("{}", "t.json", s), "");
    EXPECT_EQ(s, d);
}

TEST(ToolFile, SpeedsInSceneUnitsBecomeTrackBarUnits) {
    vtool::Settings s = vtool::DefaultSettings();
    const std::string text = R"({
        // comments are allowed
        "axes": {"VAC": {"T": {"speed": 90, "accel": 180}, "R1": {"speed": 0.5}},
                 "ATM": {"Z": {"accel": 0.5}}},
        "valve_ms": 1000, "queue": 2, "carriers": ["LP2"], "sample_ms": 20
    })";
    ASSERT_EQ(vtool::ParseToolFile(text, "slow.json", s), "");
    // The first index is the robot, 0 for ATM and 1 for VAC. At 0.1 degree a unit, 90 becomes 900
    // and 180 becomes 1800.
    EXPECT_EQ(s.Axes[1][static_cast<int>(motion::Axis::T)], (motion::AxisLimits{900, 1800}));  // 0.1 degree a unit
    EXPECT_EQ(s.Axes[1][static_cast<int>(motion::Axis::R1)].Speed, 50);                        // 1/100 of an extension
    // The text gives R1 a speed but no accel, so the accel must still be the default.
    EXPECT_EQ(s.Axes[1][static_cast<int>(motion::Axis::R1)].Accel, vtool::DefaultSettings().Axes[1][0].Accel);
    EXPECT_EQ(s.Axes[0][static_cast<int>(motion::Axis::Z)].Accel, 5000);  // 1/10000 of a model unit
    EXPECT_EQ(s.ValveMs, 1000);
    EXPECT_EQ(s.QueueDepth, 2);
    EXPECT_EQ(s.SampleMs, 20);
    // The list is the whole set and not an addition: both ports start true, and naming LP2 alone
    // turns LP1 off.
    EXPECT_EQ(s.Carriers, (std::array<bool, 2>{false, true}));
    // And written back as a tool file, the same settings.
    vtool::Settings again = vtool::DefaultSettings();
    // The second parse starts from the defaults, so the two are equal only if ToolFileJson writes
    // out each setting that differs from them.
    ASSERT_EQ(vtool::ParseToolFile(vtool::ToolFileJson(s).dump(), "again.json", again), "");
    EXPECT_EQ(again, s);
}

TEST(ToolFile, MistakesAreToldAndChangeNothing) {
    struct Case {
        const char* text;
        // The whole message is compared, so a change of wording in the parser has to be made here
        // as well.
        const char* error;
    };
    const Case cases[] = {
        {"{\n  \"valve_ms\": 100,\n  \"queue\": \n}",
         "t.json:4: not JSON: parse error at line 4, column 1: syntax error while parsing value - unexpected '}'; "
         "expected '[', '{', or a literal"},
        {"[]", "t.json: an object, not array"},
        {R"({"valve": 100})",
         "t.json: valve: no such setting (here: sample_ms, queue, valve_ms, pins_ms, dock_ms, align_ms, carriers, "
         "axes)"},
        {R"({"axes": {"ATM": {"T": {"speed": -3}}}})", "t.json: axes.ATM.T.speed: a number above 0, not -3"},
        {R"({"axes": {"ATM": {"T": {"speed": "fast"}}}})", "t.json: axes.ATM.T.speed: a number above 0, not \"fast\""},
        {R"({"axes": {"ATM": {"R2": {"speed": 1}}}})", "t.json: axes.ATM.R2: no such setting (here: R1, T, Z, X)"},
        {R"({"axes": {"RBT3": {}}})", "t.json: axes.RBT3: no such setting (here: ATM, VAC)"},
        {R"({"axes": {"VAC": {"X": {"sped": 1}}}})", "t.json: axes.VAC.X.sped: no such setting (here: speed, accel)"},
        {R"({"queue": 1.5})", "t.json: queue: a whole number from 0 to 1000, not 1.5"},
        {R"({"sample_ms": 0})", "t.json: sample_ms: a whole number from 1 to 1000, not 0"},
        {R"({"dock_ms": 18446744073709551615})",
         "t.json: dock_ms: a whole number from 0 to 600000, not 18446744073709551615"},
        {R"({"carriers": "LP1"})", "t.json: carriers: a list of load ports, such as [\"LP1\", \"LP2\"]"},
        {R"({"carriers": ["LP3"]})", "t.json: carriers: LP1 or LP2, not \"LP3\""},
    };
    for (const Case& c : cases) {
        vtool::Settings s = vtool::DefaultSettings();
        s.QueueDepth = 3;  // a value the file did not set, to see it kept
        const vtool::Settings before = s;
        EXPECT_EQ(vtool::ParseToolFile(c.text, "t.json", s), c.error) << c.text;
        EXPECT_EQ(s, before) << c.text;
    }
    vtool::Settings s;
    EXPECT_EQ(vtool::ReadToolFile("no/such/tool.json", s), "no/such/tool.json: cannot read: No such file or directory");
}

// The page's default tool file is the defaults, as a tool file writes them.
TEST(ToolFile, ThePageShowsTheDefaults) {
    std::ifstream in(std::string(KELVORIN_SOURCE_DIR) + "/docs/commands.md");
    std::ostringstream page;
    page << in.rdbuf();
    const std::string text = page.str(), start = "<!-- default tool file -->\n```json\n";
    const std::size_t from = text.find(start);
    // An ASSERT, because the lines below count from this position. A page that could not be opened
    // gives an empty text and also ends here.
    ASSERT_NE(from, std::string::npos) << "docs/commands.md has no default tool file";
    const std::size_t to = text.find("```", from + start.size());
    const std::string shown = text.substr(from + start.size(), to - from - start.size());
    // The text is compared character by character, so indent and key order count. The added line
    // break is the one before the closing fence.
    EXPECT_EQ(shown, vtool::ToolFileJson(vtool::DefaultSettings()).dump(2) + "\n");
}

}  // namespace
