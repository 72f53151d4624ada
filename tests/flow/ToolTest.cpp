// Reading tool descriptions: both forms accepted as written, and every kind of mistake
// refused with the field's path and the reason.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "flow/Tool.h"

namespace {

using namespace flow;

// The published single-cluster form exactly as the literature writes it.
TEST(ReadTool, PublishedFormAsItIs) {
    // Times go in as seconds and come out as whole milliseconds, so the input uses fractions: 1.25
    // s must read as 1250, and a reader that cut to whole seconds would fail. The second step
    // leaves clean out, and lot and every name are missing too, so the defaults are checked on the
    // same text.
    const ToolOrError t = ReadTool(R"({"robot": {"arms": 2, "pick": 2.5, "place": 2.5, "move": 1.25, "swap": 0.75},
        "steps": [{"chambers": 2, "process": 60, "clean": 10}, {"chambers": 1, "process": 45.5}]})",
                                   "lit.json");
    // An ASSERT, since every later line dereferences t.tool; on failure it prints the reader's
    // message and ends the test here.
    ASSERT_TRUE(t.tool) << t.error;
    EXPECT_TRUE(t.tool->published);
    ASSERT_EQ(t.tool->robots.size(), 1u);
    EXPECT_EQ(t.tool->robots[0].arms, 2);
    EXPECT_EQ(t.tool->robots[0].pick, 2500);
    EXPECT_EQ(t.tool->robots[0].move, 1250);
    EXPECT_EQ(t.tool->robots[0].swap, 750);
    ASSERT_EQ(t.tool->steps.size(), 2u);
    // Chambers without names are numbered through the whole route, not per step: the first step's
    // two take PM1 and PM2, so the second step's one is PM3.
    EXPECT_EQ(t.tool->steps[0].chambers, (std::vector<std::string>{"PM1", "PM2"}));
    // A step without a name gets its chambers' names joined by a slash.
    EXPECT_EQ(t.tool->steps[0].name, "PM1/PM2");
    EXPECT_EQ(t.tool->steps[0].clean, 10000);
    EXPECT_EQ(t.tool->steps[1].chambers, std::vector<std::string>{"PM3"});
    EXPECT_EQ(t.tool->steps[1].process, 45500);
    EXPECT_EQ(t.tool->steps[1].clean, 0);
    EXPECT_EQ(t.tool->lot, kDefaultLot);
}

TEST(ReadTool, TheShippedToolFile) {
    const Tool t = DefaultTool();
    // This is the form with "robots", so the flag that PublishedFormAsItIs expects set must be
    // clear here.
    EXPECT_FALSE(t.published);
    ASSERT_EQ(t.robots.size(), 2u);
    EXPECT_EQ(t.robots[0].name, "RBT1");
    EXPECT_EQ(t.robots[1].name, "RBT2");
    // The aligner is optional in a Tool, so its presence is asserted before the next line
    // dereferences it.
    ASSERT_TRUE(t.aligner);
    EXPECT_EQ(t.aligner->time, 1650);
    EXPECT_EQ(t.loadLock.pump, 4400);
    EXPECT_EQ(t.loadLock.vent, 3300);
    ASSERT_EQ(t.steps.size(), 1u);
    EXPECT_EQ(t.steps[0].chambers, (std::vector<std::string>{"PM1", "PM2"}));
    EXPECT_EQ(t.steps[0].process, 12650);
}

// One refused description. The name becomes part of the gtest test name, so it must be unique in
// kBad and hold only letters, digits and underscores.
struct Bad {
    const char* name;
    const char* json;
    const char* error;  // the whole message, or its start when it ends in "..."
};

// These are macros, not constants, because adjacent string literals join at compile time, which
// lets the rows of kBad stay plain const char*. ROBOT and ROBOTS are a key with its value and need
// braces around them; STEP is a complete object for the steps array.
#define ROBOT R"("robot": {"arms": 1, "pick": 2, "place": 2, "move": 1})"
#define STEP R"({"chambers": 1, "process": 60})"
// Both robots have one arm, so no swap time is needed, and a row built on this fails only for the
// mistake it adds.
#define ROBOTS \
    R"("robots": {"atm": {"arms": 1, "pick": 2, "place": 2, "move": 1}, "vac": {"arms": 1, "pick": 2, "place": 2, "move": 1}})"

// clang-format off
const Bad kBad[] = {
    {"MissingSteps", "{" ROBOT "}",
     R"(t.json: steps: missing; give the process steps in route order, [{"chambers": 1, "process": 60}])"},
    {"NoStep", "{" ROBOT R"(, "steps": []})", "t.json: steps: must list at least one process step"},
    {"ZeroChambers", "{" ROBOT R"(, "steps": [)" STEP R"(, {"chambers": 0, "process": 5}]})",
     "t.json: steps[1].chambers: must be a whole number of at least 1, not 0"},
    {"HalfAChamber", "{" ROBOT R"(, "steps": [{"chambers": 1.5, "process": 5}]})",
     "t.json: steps[0].chambers: must be a whole number from 1 to 8, not 1.5"},
    {"NegativeTime", "{" ROBOT R"(, "steps": [{"chambers": 1, "process": -5}]})",
     "t.json: steps[0].process: must be a number of seconds from 0 to 1000000, not -5"},
    {"TimeAsText", R"({"robot": {"arms": 1, "pick": "fast", "place": 2, "move": 1}, "steps": [)" STEP "]}",
     R"(t.json: robot.pick: must be a number of seconds from 0 to 1000000, not "fast")"},
    {"MissingTime", R"({"robot": {"arms": 1, "pick": 2, "move": 1}, "steps": [)" STEP "]}",
     "t.json: robot.place: missing; give the time to put a wafer down in seconds"},
    {"ThreeArms", R"({"robot": {"arms": 3, "pick": 2, "place": 2, "move": 1}, "steps": [)" STEP "]}",
     "t.json: robot.arms: must be a whole number from 1 to 2, not 3"},
    {"SwapWithOneArm", R"({"robot": {"arms": 1, "pick": 2, "place": 2, "move": 1, "swap": 1}, "steps": [)" STEP "]}",
     "t.json: robot.swap: a robot with one arm does not swap; leave swap out or set arms to 2"},
    {"TwoArmsWithoutSwap", R"({"robot": {"arms": 2, "pick": 2, "place": 2, "move": 1}, "steps": [)" STEP "]}",
     "t.json: robot.swap: missing; give the time to turn from one arm to the other at a station in seconds"},
    {"UnknownRobot", R"({"robots": {"atm": {"arms": 1, "pick": 2, "place": 2, "move": 1}, "rbt3": {}}, "loadlock": {"pump": 1, "vent": 1}, "steps": [)" STEP "]}",
     "t.json: robots.rbt3: unknown robot; the robots are atm (the front end's) and vac (the transfer module's)"},
    {"MissingVacRobot", R"({"robots": {"atm": {"arms": 1, "pick": 2, "place": 2, "move": 1}}, "loadlock": {"pump": 1, "vent": 1}, "steps": [)" STEP "]}",
     "t.json: robots.vac: missing; give the transfer module's robot"},
    {"MissingLoadLock", "{" ROBOTS R"(, "steps": [)" STEP "]}",
     "t.json: loadlock: missing; give the load lock's pump and vent times"},
    {"MisspelledField", "{" ROBOT R"(, "steps": [{"chambers": 1, "proces": 60}]})",
     "t.json: steps[0].proces: unknown field; the fields here are name, chambers, names, process and clean"},
    {"LockInThePublishedForm", "{" ROBOT R"(, "loadlock": {"pump": 1, "vent": 1}, "steps": [)" STEP "]}",
     "t.json: loadlock: unknown field; the fields here are $schema, name, lot, robot and steps"},
    {"BothForms", "{" ROBOT ", " ROBOTS R"(, "steps": [)" STEP "]}",
     "t.json: has both \"robot\" (the published single-cluster form) and \"robots\" (the whole tool); give one (docs/tool.schema.json)"},
    {"NamesForTheWrongCount", "{" ROBOT R"(, "steps": [{"chambers": 2, "names": ["PM1"], "process": 5}]})",
     "t.json: steps[0].names: names 1 chambers, but chambers is 2"},
    {"OneNameTwice", "{" ROBOT R"(, "steps": [{"chambers": 2, "names": ["PM1", "PM1"], "process": 5}]})",
     "t.json: steps[0].names[1]: \"PM1\" already names steps[0].names[0]; give each its own name"},
    {"ZeroWafers", "{" ROBOT R"(, "lot": 0, "steps": [)" STEP "]}", "t.json: lot: must be a whole number of at least 1, not 0"},
    {"NotAnObject", "[1, 2]", "t.json: must be a JSON object {...}"},
    {"BrokenJson", "{\n  \"robot\": {\"arms\": 1,,}\n}", "t.json:2:23: not valid JSON: ..."},
};
// clang-format on

class Refused : public ::testing::TestWithParam<Bad> {};

TEST_P(Refused, WithTheFieldAndTheReason) {
    const Bad& b = GetParam();
    const ToolOrError t = ReadTool(b.json, "t.json");
    EXPECT_FALSE(t.tool);
    const std::string want = b.error;
    // The three dots stand for text that is not compared, here the detail after "not valid JSON:
    // ". That row's want is 32 characters long, so the first 29 must match, position 2:23
    // included. A shorter error gives a shorter substr and a plain mismatch, not an exception.
    if (want.ends_with("...")) {
        EXPECT_EQ(t.error.substr(0, want.size() - 3), want.substr(0, want.size() - 3));
    } else {
        EXPECT_EQ(t.error, want);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Refused, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

// The schema documents exactly the fields the reader takes: at each kind of object, the
// reader's list of fields (in its message for an unknown one) is the schema's.
std::set<std::string> FieldsTheReaderNames(const std::string& json) {
    // The json passed in must be good except for one unknown field; any other mistake could be
    // reported in its place, with no list of fields in it.
    const std::string error = ReadTool(json, "t.json").error;
    const std::string marker = "the fields here are ";
    const std::size_t at = error.find(marker);
    // A set that equals no schema's keys, so the caller's EXPECT_EQ fails and prints the message
    // that came instead.
    if (at == std::string::npos) return {"(no list in: " + error + ")"};
    std::string list = error.substr(at + marker.size());
    std::set<std::string> fields;
    // Splits "name, chambers, names, process and clean" at both separators. The list must run to
    // the end of the message, or the last field would carry the text after it.
    for (std::size_t i = 0; i <= list.size();) {
        // npos is the largest size_t, so min picks whichever separator comes first, and gives npos
        // only when neither is left.
        std::size_t end = std::min(list.find(", ", i), list.find(" and ", i));
        if (end == std::string::npos) end = list.size();
        fields.insert(list.substr(i, end - i));
        // Steps over the separator, 5 characters for " and " and 2 for ", ". After the last field
        // end equals list.size(), where compare is still allowed and finds no match, so i becomes
        // size + 2 and the loop ends.
        i = end + (list.compare(end, 5, " and ") == 0 ? 5 : 2);
    }
    return fields;
}

// Sets on both sides make the comparison independent of the order in which the schema or the
// message lists the fields.
std::set<std::string> KeysOf(const nlohmann::json& properties) {
    std::set<std::string> keys;
    for (const auto& [key, value] : properties.items()) keys.insert(key);
    return keys;
}

TEST(Schema, NamesTheFieldsTheReaderTakes) {
    // The path starts at the source folder, joined at compile time, so the test does not depend on
    // the working folder.
    std::ifstream in(KELVORIN_SOURCE_DIR "/docs/tool.schema.json");
    ASSERT_TRUE(in) << "docs/tool.schema.json";
    const auto schema = nlohmann::json::parse(in);
    // The forms are taken by position: the published one must stay first in the schema's oneOf and
    // the whole tool second.
    const auto& published = schema["oneOf"][0]["properties"];
    const auto& whole = schema["oneOf"][1]["properties"];
    const std::string lock = R"("loadlock": {"pump": 1, "vent": 1})";
    // Each probe puts the unknown field "zzz" into one kind of object, and the reader answers with
    // the fields it takes there. A field added to the reader or to the schema alone fails the
    // matching line.
    EXPECT_EQ(FieldsTheReaderNames("{" ROBOT R"(, "zzz": 1, "steps": [)" STEP "]}"), KeysOf(published));
    EXPECT_EQ(FieldsTheReaderNames("{" ROBOTS ", " + lock + R"(, "zzz": 1, "steps": [)" STEP "]}"), KeysOf(whole));
    EXPECT_EQ(FieldsTheReaderNames(R"({"robot": {"arms": 1, "pick": 2, "place": 2, "move": 1, "zzz": 1}, "steps": [)" STEP "]}"),
              KeysOf(schema["$defs"]["robot"]["properties"]));
    EXPECT_EQ(FieldsTheReaderNames("{" ROBOT R"(, "steps": [{"chambers": 1, "process": 1, "zzz": 1}]})"),
              KeysOf(schema["$defs"]["steps"]["items"]["properties"]));
    EXPECT_EQ(FieldsTheReaderNames("{" ROBOTS R"(, "aligner": {"time": 1, "zzz": 1}, )" + lock + R"(, "steps": [)" STEP "]}"),
              KeysOf(whole["aligner"]["properties"]));
    // Written out instead of using lock, because here "zzz" has to sit inside the load lock.
    EXPECT_EQ(FieldsTheReaderNames("{" ROBOTS R"(, "loadlock": {"pump": 1, "vent": 1, "zzz": 1}, "steps": [)" STEP "]}"),
              KeysOf(whole["loadlock"]["properties"]));
    // Compared with a fixed set, since the message for an unknown robot is worded differently
    // ("the robots are atm ...") and FieldsTheReaderNames would find no list in it.
    EXPECT_EQ(KeysOf(whole["robots"]["properties"]), (std::set<std::string>{"atm", "vac"}));
    // And the shipped tool file is the whole tool's form with every field the schema requires.
    for (const auto& field : schema["oneOf"][1]["required"])
        EXPECT_TRUE(nlohmann::json::parse(DefaultToolJson()).contains(field.get<std::string>())) << field;
}

TEST(ReadToolFile, SaysWhyItCannotRead) {
    EXPECT_EQ(ReadToolFile("no-such-tool.json").error,
              "no-such-tool.json: cannot read the tool description: No such file or directory");
    // On Linux a directory can be opened for reading and only the read itself fails, so this case
    // needs the reason from a later step than a missing file does.
    EXPECT_EQ(ReadToolFile(".").error, ".: cannot read the tool description: Is a directory");
}

TEST(FormatSeconds, PointWhateverTheLocale) {
    EXPECT_EQ(FormatSeconds(24.2), "24.200");
    EXPECT_EQ(FormatSeconds(148.7603, 1), "148.8");
    // Rounding to three places leaves minus zero, which printf-style formatting would show as
    // "-0.000"; the sign must be gone.
    EXPECT_EQ(FormatSeconds(-0.0001), "0.000");
}

}  // namespace
