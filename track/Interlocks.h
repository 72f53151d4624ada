// Interlocks: poses of the tool that are unsafe, as a table of rules. Each rule has a
// name, says what it checks, and has a message with blanks ({arm}, {station}, {valve},
// {place}, {pm}, {why}) that its check fills in. One small engine runs every rule over
// its units (both robots, or both process modules) on a look of the tool.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "track/Mark.h"
#include "track/Look.h"

namespace track {

// What a check found: the blanks of its message and the part to outline.
struct Finding {
    std::string arm, station, valve, place, pm, why;
    Mark mark = Mark::Efem;
};

struct Rule {
    enum Units { Robots, Modules };
    const char* name;     // "valve-not-open", ...
    const char* checks;   // what it checks, for a reader
    Units units;
    bool (*broken)(const Look& look, int unit, Finding& found);
    const char* message;  // with blanks
};

std::span<const Rule> InterlockRules();

// A rule broken now. `where` tells one breach of a rule from another ("VAC at PM1",
// "ATM" for an arm facing no station, "PM1" for a module's rule); the message is filled in.
struct Breach {
    std::string rule, where, message;
    Mark mark = Mark::Efem;
    friend bool operator==(const Breach&, const Breach&) = default;
};

// Every broken rule, in the table's order and then by unit.
std::vector<Breach> CheckInterlocks(const Look& look);

// The rules of a hand-over, a second table: what an arm must find where it is sent to
// take or leave a wafer. A pose cannot tell an empty arm out at an empty place from one
// sent there to pick, so these judge the hand-over itself, on the look just before it.
struct HandOverRule {
    const char* name;
    const char* checks;
    bool (*broken)(const Look& look, int robot, Place place, bool pick, Finding& found);
    const char* message;  // with blanks: {arm}, {place}
};

std::span<const HandOverRule> HandOverRules();

// Every hand-over rule robot's arm would break taking (pick) or leaving a wafer at place,
// in the look just before it; `where` is "ATM at ALG".
std::vector<Breach> CheckHandOver(const Look& look, int robot, Place place, bool pick);

}  // namespace track
