// The script language's table: every row complete and found by its name, and the two
// places that show it to people (`--help-script` and the README's list of commands)
// saying what the rows say.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "script/Commands.h"

namespace {

TEST(ScriptCommands, EveryRowHasItsNameASynopsisAHelpLineACheckAndARun) {
    std::set<std::string> names;
    const std::string help = script::CommandHelp();
    for (const script::Command& c : script::Commands()) {
        const std::string name = c.Name, synopsis = c.Synopsis, line = c.Help;
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.insert(name).second) << "two rows named " << name;
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
        // The messages about a line's arguments quote the synopsis: it must read as the line.
        EXPECT_TRUE(synopsis == name || synopsis.starts_with(name + " ")) << synopsis;
        EXPECT_FALSE(line.empty());
        EXPECT_EQ(line.find('\n'), std::string::npos) << "one line";
        EXPECT_EQ(std::count(line.begin(), line.end(), '`') % 2, 0) << "a backquote without its pair: " << line;
        EXPECT_TRUE(c.Check && c.Run);
        EXPECT_EQ(script::FindCommand(name), &c);
        EXPECT_NE(help.find("\n  " + synopsis + "\n      "), std::string::npos) << "--help-script lists it";
    }
    EXPECT_EQ(script::FindCommand("Set"), nullptr);  // names are matched exactly
    EXPECT_EQ(script::FindCommand(""), nullptr);
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 100u) << line;
}

// The README's table of commands, row by row as the table has them: a command added,
// renamed or reworded in one place and not the other fails here. On failure the rows
// the README should hold are printed, ready to paste.
TEST(ScriptCommands, TheReadmeListsEveryCommandAsTheTableHasIt) {
    const auto cell = [](std::string text) {
        std::string out;
        for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
        return out;
    };
    std::vector<std::string> want = {"| command | does |", "|---|---|"};
    for (const script::Command& c : script::Commands())
        want.push_back("| `" + cell(c.Synopsis) + "` | " + cell(c.Help) + " |");

    std::ifstream readme(KELVORIN_SOURCE_DIR "/README.md");
    ASSERT_TRUE(readme) << KELVORIN_SOURCE_DIR "/README.md";
    std::vector<std::string> got;
    for (std::string line; std::getline(readme, line);) {
        if (got.empty() && line != want[0]) continue;
        if (!line.starts_with("|")) break;
        got.push_back(line);
    }
    std::string rows;
    for (const std::string& w : want) rows += w + "\n";
    EXPECT_EQ(got, want) << "the README's list of commands should read:\n" << rows;
}

}  // namespace
