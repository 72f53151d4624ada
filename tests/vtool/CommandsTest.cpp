// The command table and what is made from it: the schema file and the page agree with
// it, and the schema and the parser take and reject the same requests (but for what
// one field cannot say of another, which only the parser knows).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/vtool/Schema.h"
#include "vtool/Commands.h"

namespace {

using nlohmann::json;

// The file is read in binary, so its bytes come through unchanged. A file that can't be opened
// gives an empty string and no error of its own, which is why the schema test first asserts that
// the text isn't empty.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::string kSchemaFile = std::string(KELVORIN_SOURCE_DIR) + "/docs/commands.schema.json";
const std::string kPageFile = std::string(KELVORIN_SOURCE_DIR) + "/docs/commands.md";

TEST(CommandTable, TheSchemaFileIsMadeFromIt) {
    // Dumping the schema and parsing it back gives it the same plain json type as the parsed file.
    // The comparison is then of values: indentation and the order of keys in the file make no
    // difference, while the order within an array still does.
    const json made = json::parse(vtool::CommandSchema().dump());
    const std::string text = ReadFile(kSchemaFile);
    ASSERT_FALSE(text.empty()) << "no " << kSchemaFile;
    if (json::parse(text) != made) {
        // A mismatch leaves the table's schema in the working directory, indented by two, for
        // comparing with the one in docs. The stream is a temporary, so the file is written and
        // closed before the failure message names it.
        const std::string actual = std::filesystem::absolute("commands.schema.json").string();
        std::ofstream(actual) << vtool::CommandSchema().dump(2) << "\n";
        FAIL() << kSchemaFile << " is not the schema of the command table; the table's is in " << actual;
    }
}

TEST(CommandTable, ThePageShowsItRowForRow) {
    const std::string page = ReadFile(kPageFile);
    // The whole table is looked for as one piece of text, so a changed cell, a missing row or
    // another row order fails. The prose around the table is free to change.
    EXPECT_NE(page.find(vtool::CommandTableMarkdown()), std::string::npos)
        << kPageFile << " lacks the table as the command table makes it:\n"
        << vtool::CommandTableMarkdown();
}

TEST(CommandTable, TheSchemaAndTheParserTakeTheSameRequests) {
    const json schema = json::parse(ReadFile(kSchemaFile));
    // The requests are checked against the request definition alone, not the root of the schema.
    // The whole schema goes along to Check as well, since the reference points into it.
    const json request = {{"$ref", "#/$defs/request"}};
    struct Case {
        const char* line;
        // Two verdicts are kept because they may differ in one direction: the last seven cases fit
        // the schema and fail in the parser. A pick by the ATM from LP1 without a slot has only
        // valid fields, yet a port needs a slot.
        bool schema, parser;  // taken by each
    };
    // clang-format off
    const Case cases[] = {
        {R"({"id": 1, "cmd": "status"})", true, true},
        {R"({"id": "a-7", "cmd": "move", "robot": "VAC", "station": "PM1", "level": "up", "extended": true})", true, true},
        {R"({"id": 2, "cmd": "move", "robot": "RBT1", "axes": {"T": -90.5, "Z": 0.1}})", true, true},
        {R"({"id": 3, "cmd": "pick", "robot": "ATM", "station": "LP2", "slot": 25, "arm": "R1"})", true, true},
        {R"({"id": 4, "cmd": "place", "robot": "VAC", "station": "L/L1"})", true, true},
        {R"({"id": 5, "cmd": "valve", "valve": "GV4", "action": "close"})", true, true},
        {R"({"id": 6, "cmd": "pins", "pm": "PM2", "position": "mid"})", true, true},
        {R"({"id": 7, "cmd": "plasma", "pm": "PM1", "action": "on", "ms": 12650})", true, true},
        {R"({"id": 8, "cmd": "dock", "port": "LP2"})", true, true},
        {R"({"id": 9, "cmd": "abort"})", true, true},
        {R"({"id": 10, "cmd": "step", "ms": 0})", true, true},
        {R"({"id": 11, "cmd": "quit"})", true, true},
        {R"({"cmd": "status"})", false, false},
        {R"({"id": 1.5, "cmd": "status"})", false, false},
        {R"({"id": true, "cmd": "status"})", false, false},
        {R"({"id": 1, "cmd": "sttaus"})", false, false},
        {R"({"id": 1, "cmd": "status", "verbose": true})", false, false},
        {R"({"id": 1, "cmd": "move", "robot": "ATM"})", false, false},
        {R"({"id": 1, "cmd": "move", "robot": "ATM", "station": "ALG", "axes": {"T": 0}})", false, false},
        {R"({"id": 1, "cmd": "move", "robot": "ATM", "axes": {}})", false, false},
        {R"({"id": 1, "cmd": "move", "robot": "ATM", "axes": {"R2": 0.5}})", false, false},
        {R"({"id": 1, "cmd": "move", "robot": "ATM", "axes": {"T": 400}})", false, false},
        {R"({"id": 1, "cmd": "pick", "robot": "ATM", "station": "LP1", "slot": 0})", false, false},
        {R"({"id": 1, "cmd": "pick", "robot": "ATM", "station": "LP1", "slot": "3"})", false, false},
        {R"({"id": 1, "cmd": "pick", "robot": "ATM", "station": "LP1", "slot": 3, "arm": "R2"})", false, false},
        {R"({"id": 1, "cmd": "valve", "valve": "GV2", "action": "open"})", false, false},
        {R"({"id": 1, "cmd": "step", "ms": -1})", false, false},
        {R"({"id": 1, "cmd": "step"})", false, false},
        // What one field cannot say of another: the schema takes them, the parser does not.
        {R"({"id": 1, "cmd": "pick", "robot": "ATM", "station": "LP1"})", true, false},       // a port needs a slot
        {R"({"id": 1, "cmd": "pick", "robot": "ATM", "station": "ALG", "slot": 1})", true, false},  // one place: no slot
        {R"({"id": 1, "cmd": "pick", "robot": "VAC", "station": "ALG"})", true, false},       // not the VAC's station
        {R"({"id": 1, "cmd": "place", "robot": "ATM", "station": "Home"})", true, false},     // Home holds no wafer
        {R"({"id": 1, "cmd": "move", "robot": "ATM", "station": "Home", "level": "up"})", true, false},
        {R"({"id": 1, "cmd": "move", "robot": "ATM", "axes": {"T": 0}, "slot": 1})", true, false},
        {R"({"id": 1, "cmd": "plasma", "pm": "PM1", "action": "off", "ms": 10})", true, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const vtool::Parsed p = vtool::ParseRequest(c.line);
        // The parser's field and message are printed only when its verdict is not the expected
        // one, so a wrongly refused line shows the reason for it.
        EXPECT_EQ(p.ok(), c.parser) << p.field << ": " << p.message;
        const std::string why = schema::Check(json::parse(c.line), request, schema);
        // Check answers with its objection as text, and an empty text means that the request fits.
        // So emptiness is what is compared with the expected verdict.
        EXPECT_EQ(why.empty(), c.schema) << why;
    }
}

}  // namespace
