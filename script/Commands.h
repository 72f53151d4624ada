// The script language as one table (script/Commands.cpp): a row a command with its
// name, the form of its line, what it does in one line, its check and its run. The
// runner (script/Script.cpp) splits a line into words and hands it to the row its first
// word names; `kelvorin --help-script` prints the rows, and a test holds the README's
// list of commands against them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "script/Dump.h"
#include "script/Words.h"

class Tool;
struct ScriptServices;

namespace script {

struct Command;

// One line in the hands of its command.
struct Line {
    // Ahead: the whole script is checked before its first line runs, against the form as
    // the script finds it. Now: the line is about to run and is checked again, against
    // the form as the lines before it left it, then run.
    enum When { Ahead, Now };

    Tool& Form;
    const ScriptServices& Services;
    std::string_view Text;  // as written, the comment included
    const Tokens& Parts;    // its words; the first is Row's name
    const Command& Row;
    When Phase;
    std::optional<DumpJson>* AheadDump;  // Ahead: nothing changes, so one dump serves every path; Now: null
    std::int64_t* WaitMs;                // Now: set by `wait`, how long the front end lets the clock run; Ahead: null
};

struct Command {
    const char* Name;                        // the first word of the line
    const char* Synopsis;                    // the form of the line, as the messages about its arguments quote it
    const char* Help;                        // what it does, in one line; `backquotes` around what is typed
    std::string (*Check)(const Line& line);  // Ahead: the words against the form, nothing done; the fault or ""
    std::string (*Run)(const Line& line);    // Now: checked again, then done; the fault or ""
};

std::span<const Command> Commands();                // in the order the README lists them
const Command* FindCommand(std::string_view name);  // null when no command has that name

// Every row, its synopsis and below it the help line, as `kelvorin --help-script` prints them.
std::string CommandHelp();

}  // namespace script
