// The virtual tool's command set: one table, one row per command (vtool/Commands.cpp).
// A request is one JSON object on one line, with an "id" (a number or a string, given
// back in its answer) and a "cmd" naming its row; the row lists the other fields it
// takes, each with its kind, the values it allows and whether it must be given. The
// parser below checks a request against its row alone, the engine does the rest; the
// JSON Schema (docs/commands.schema.json) and the page docs/commands.md are made from,
// and tested against, this table.
//
// Every request is answered exactly once, by a reply carrying the virtual time:
//   done      it was carried out ("start" and "end": its virtual times)
//   refused   the tool would break a rule ("rule", "message"): nothing moved
//   error     the request is wrong ("field" names what, "message" what to write)
//   aborted   an `abort` stopped it, or it was still waiting in a queue
#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

namespace vtool {

// The names the window uses. Robots: the panel's group captions, or the control names'
// RBT1 and RBT2; stations: the equipment group's names and the teach rows' (Home is the
// robots' "Home" row).
inline constexpr std::string_view kRobotNames[] = {"ATM", "VAC", "RBT1", "RBT2"};
inline constexpr std::string_view kStationNames[] = {"Home", "LP1", "LP2", "ALG", "L/L1", "PM1", "PM2"};
inline constexpr std::string_view kArmNames[] = {"R1"};
inline constexpr std::string_view kLevelNames[] = {"up", "down"};
inline constexpr std::string_view kValveNames[] = {"DV", "GV1", "GV3", "GV4"};
inline constexpr std::string_view kOpenClose[] = {"open", "close"};
inline constexpr std::string_view kPmNames[] = {"PM1", "PM2"};
inline constexpr std::string_view kPinNames[] = {"up", "mid", "down"};
inline constexpr std::string_view kOnOff[] = {"on", "off"};
inline constexpr std::string_view kPortNames[] = {"LP1", "LP2"};
inline constexpr std::string_view kAxisNames[] = {"R1", "T", "Z", "X"};  // an `axes` object's keys

// An axis target's range in scene units (full extensions, degrees, model units, scene
// units): the range of its track bar over its scale (app/ReadControls.cpp), in the order
// of kAxisNames.
struct AxisRange {
    std::string_view axis;
    double min, max;
    double perUnit;  // track-bar positions per scene unit
};
inline constexpr AxisRange kAxisRanges[] = {
    {"R1", -1.0, 1.0, 100}, {"T", -360.0, 360.0, 10}, {"Z", 0.0, 0.15, 10000}, {"X", -5.0, 5.0, 1000}};

enum class FieldKind {
    Name,     // one of `names`
    Integer,  // a whole number from min to max
    Flag,     // true or false
    Axes,     // an object of axis targets: any of R1, T, Z, X, each a number in its kAxisRanges range
};

struct Field {
    std::string_view name;
    FieldKind kind;
    bool required;
    std::span<const std::string_view> names;  // Name
    double min = 0, max = 0;                  // Integer
    std::string_view help;                    // what it is, for the page and the schema
};

struct CommandRow {
    std::string_view name;
    std::string_view help;  // what it does and what its `done` holds
    std::span<const Field> fields;
    std::span<const std::string_view> exactlyOne;  // fields of which exactly one is given (move: station or axes)
    // What the row's fields alone cannot say (a slot only at a load port, one of station
    // and axes): an empty message when the request is whole, otherwise what is wrong
    // with the field it names.
    struct Problem {
        std::string field, message;
    };
    Problem (*check)(const nlohmann::json& request);
};

std::span<const CommandRow> CommandRows();
const CommandRow* FindCommand(std::string_view name);  // null for no row of that name

// A request checked against the table. `id` is what the answer carries back (null when
// the request had none, or none worth giving back); on a failure `field` names the
// field at fault ("" for the line itself) and `message` says what to write.
struct Parsed {
    nlohmann::json id;
    const CommandRow* row = nullptr;
    nlohmann::json request;  // the object, when it parsed
    std::string field, message;
    bool ok() const { return row && message.empty(); }
};
Parsed ParseRequest(std::string_view line);

// The JSON Schema of a request and of each answer, made from the table.
nlohmann::ordered_json CommandSchema();

// The command table as the Markdown table of docs/commands.md: one row per command,
// its fields (required ones plain, optional ones in brackets) and its help.
std::string CommandTableMarkdown();

}  // namespace vtool
