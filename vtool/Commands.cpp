// The command table, the request parser that holds a line against it, and the schema
// and page made from it.
//
// [SECTION] Fields
// [SECTION] Cross-field checks
// [SECTION] The table
// [SECTION] Parsing a request
// [SECTION] The schema and the page
#include "vtool/Commands.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "track/Look.h"

namespace vtool {

namespace {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

//-----------------------------------------------------------------------------
// [SECTION] Fields
//-----------------------------------------------------------------------------

constexpr double kMaxMs = 86'400'000;  // a day of virtual time

// clang-format off
constexpr Field kRobot{"robot", FieldKind::Name, true, kRobotNames, 0, 0, "the robot: ATM (RBT1) or VAC (RBT2)"};
// Has the same field name as kRobot but is not required, so each command's field list decides
// whether a robot must be named.
constexpr Field kRobotOptional{"robot", FieldKind::Name, false, kRobotNames, 0, 0, "the robot to stop; both when left out"};
constexpr Field kStation{"station", FieldKind::Name, true, kStationNames, 0, 0, "where the arm goes, as the equipment group names it"};
// Not required here because the move row's exactlyOne list demands either station or axes; pick
// and place use kStation, which is required.
constexpr Field kMoveStation{"station", FieldKind::Name, false, kStationNames, 0, 0, "where the arm goes (or give axes)"};
// Optional in the table because the need for it depends on the station's value; CheckStation makes
// it required or forbidden.
constexpr Field kSlot{"slot", FieldKind::Integer, false, {}, 1, 25, "the FOUP slot, 1 to 25: at LP1 and LP2 only, and there it must be given"};
constexpr Field kArm{"arm", FieldKind::Name, false, kArmNames, 0, 0, "the arm: R1 (the second arm, R2, is not fitted)"};
constexpr Field kLevel{"level", FieldKind::Name, false, kLevelNames, 0, 0, "the hand level of the taught row: up or down (default down)"};
constexpr Field kExtended{"extended", FieldKind::Flag, false, {}, 0, 0, "end with the arm extended into the station (default false: retracted before it)"};
// The zero limits are not used for this kind: each axis has its own range in kAxisRanges.
constexpr Field kAxes{"axes", FieldKind::Axes, false, {}, 0, 0, "axis targets in scene units: R1 full extensions, T degrees, Z model units, X scene units"};
constexpr Field kValve{"valve", FieldKind::Name, true, kValveNames, 0, 0, "the valve: DV (the load lock's door), GV1, GV3 or GV4"};
constexpr Field kValveAction{"action", FieldKind::Name, true, kOpenClose, 0, 0, "open or close"};
constexpr Field kPm{"pm", FieldKind::Name, true, kPmNames, 0, 0, "the process module"};
constexpr Field kPosition{"position", FieldKind::Name, true, kPinNames, 0, 0, "where the lift pins go"};
constexpr Field kPlasmaAction{"action", FieldKind::Name, true, kOnOff, 0, 0, "on or off"};
// Starts at 1, so a plasma time of 0 is turned down, while the step command's ms may be 0.
constexpr Field kPlasmaMs{"ms", FieldKind::Integer, false, {}, 1, kMaxMs, "with on: the plasma goes off again after this many ms, and done comes then"};
constexpr Field kPort{"port", FieldKind::Name, true, kPortNames, 0, 0, "the load port"};
constexpr Field kStepMs{"ms", FieldKind::Integer, true, {}, 0, kMaxMs, "how far the lock-step clock moves on, in ms"};

// The order in these lists shows: it is the order of fields in the page, the schema and the
// "takes" message, and it decides which missing required field is reported first.
constexpr Field kMoveFields[] = {kRobot, kMoveStation, kSlot, kArm, kLevel, kExtended, kAxes};
constexpr Field kHandOverFields[] = {kRobot, kStation, kSlot, kArm};
constexpr Field kValveFields[] = {kValve, kValveAction};
constexpr Field kPinFields[] = {kPm, kPosition};
constexpr Field kPlasmaFields[] = {kPm, kPlasmaAction, kPlasmaMs};
constexpr Field kPortFields[] = {kPort};
constexpr Field kAbortFields[] = {kRobotOptional};
constexpr Field kStepFields[] = {kStepMs};
// clang-format on

int RobotOf(std::string_view name) { return name == "ATM" || name == "RBT1" ? 0 : 1; }

//-----------------------------------------------------------------------------
// [SECTION] Cross-field checks
//-----------------------------------------------------------------------------

using Problem = CommandRow::Problem;

// Three names give "a, b or c", one name stands alone and an empty list gives "".
std::string Join(std::span<const std::string_view> names, const char* last = " or ") {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) out += i + 1 == names.size() ? last : ", ";
        out += names[i];
    }
    return out;
}

// The stations a robot reaches: the equipment's station rows, and Home.
std::vector<std::string_view> Reached(int robot) {
    // Home must stay first: CheckStation drops the first entry when it lists the stations that
    // pick and place take.
    std::vector<std::string_view> out{"Home"};
    // The row's robot is compared as a number, so its enumerators have to count as RobotOf does: 0
    // for ATM, 1 for VAC.
    for (const track::StationRow& st : track::kStationRows)
        if (static_cast<int>(st.robot) == robot) out.emplace_back(st.name);
    return out;
}

// The station fields of a move, pick or place, whatever else the command takes.
Problem CheckStation(const json& r, bool homeAllowed) {
    // at() throws when the key is absent. ParseRequest runs the row's check only after the
    // required and exactlyOne tests, so station and robot are present and hold listed names here.
    const std::string station = r.at("station").get<std::string>();
    const int robot = RobotOf(r.at("robot").get<std::string>());
    const auto reached = Reached(robot);
    // Reach is tested first, so a station belonging to the other robot is reported as such,
    // whatever else is wrong with the slot or level.
    if (std::find(reached.begin(), reached.end(), station) == reached.end())
        return {"station",
                station + " is not reached by the " + track::ArmName(robot) + " robot; it reaches " + Join(reached)};
    if (station == "Home" && !homeAllowed)
        return {"station", "Home holds no wafer; pick and place take " + Join(std::span(reached).subspan(1))};
    // Slot is needed at the load ports and refused elsewhere: LP1 without a slot fails on the next
    // line, and any other station with slot 1 fails on the one after.
    const bool port = station == "LP1" || station == "LP2";
    if (port && !r.contains("slot")) return {"slot", station + " has 25 slots: give one, 1 to 25"};
    if (!port && r.contains("slot")) return {"slot", station + " holds one wafer: a slot is given at LP1 and LP2 only"};
    // When both are given, level is the one named. Arm is not refused here.
    if (station == "Home" && (r.contains("level") || r.contains("extended")))
        return {r.contains("level") ? "level" : "extended", "Home is one pose: give no level and no extended"};
    // An empty Problem means no objection; ParseRequest tests for an empty message.
    return {};
}

Problem CheckMove(const json& r) {
    // Station and axes cannot both be here, because the exactlyOne test has already passed, so
    // without axes there is a station to check.
    if (r.contains("axes")) {
        for (const char* f : {"slot", "level", "extended"})
            if (r.contains(f)) return {f, std::string(f) + " goes with a station; axis targets take none"};
        return {};
    }
    return CheckStation(r, true);
}

// Pick and place share the station rules of a move, except that Home is refused.
Problem CheckHandOver(const json& r) { return CheckStation(r, false); }

Problem CheckPlasma(const json& r) {
    // action is a required field, so at() finds it. A request to switch off with "ms": 500 is
    // refused, and one to switch on without ms passes.
    if (r.contains("ms") && r.at("action") != "on") return {"ms", "ms goes with on: how long the plasma stays on"};
    return {};
}

//-----------------------------------------------------------------------------
// [SECTION] The table
//-----------------------------------------------------------------------------

constexpr std::string_view kStationOrAxes[] = {"station", "axes"};

// clang-format off
const CommandRow kRows[] = {
    {"move", "moves a robot to a station's taught pose (retracting first, turning, travelling and lifting, extending last) or to axis targets; done holds the pose reached",
     kMoveFields, kStationOrAxes, CheckMove},
    {"pick", "takes the wafer from the station onto the arm: to the station below it, extend, lift by the slot's stroke, retract; done holds the wafer's id",
     kHandOverFields, {}, CheckHandOver},
    {"place", "puts the arm's wafer onto the station: to the station above it, extend, lower by the slot's stroke, retract; done holds the wafer's id",
     kHandOverFields, {}, CheckHandOver},
    {"valve", "opens or closes a valve; it shows Moving on its way", kValveFields, {}, nullptr},
    {"pins", "moves a process module's lift pins; they show Mid on their way", kPinFields, {}, nullptr},
    {"plasma", "switches a process module's plasma on or off (with ms: on, and off again after ms)", kPlasmaFields, {}, CheckPlasma},
    {"align", "turns the aligner once", {}, {}, nullptr},
    {"dock", "docks the FOUP on a load port", kPortFields, {}, nullptr},
    {"undock", "undocks the FOUP on a load port", kPortFields, {}, nullptr},
    {"map", "answers at once with the port's carrier slot map: each slot occupied or empty, with its wafer's id", kPortFields, {}, nullptr},
    {"status", "answers at once with the state of the tool", {}, {}, nullptr},
    {"abort", "stops the robot where it stands and drops what waits for it; without robot both robots, and every queue; each command stopped or dropped is answered aborted", kAbortFields, {}, nullptr},
    {"step", "moves the lock-step clock on by ms and answers with the state after; the answers that came due on the way come first", kStepFields, {}, nullptr},
    {"quit", "answers done once every command before it is answered, and ends the session", {}, {}, nullptr},
};
// clang-format on

//-----------------------------------------------------------------------------
// [SECTION] Parsing a request
//-----------------------------------------------------------------------------

// A value as a message shows it: short, and never a whole nested structure.
std::string Shown(const json& v) {
    if (v.is_array()) return "an array";
    if (v.is_object()) return "an object";
    std::string s = v.dump();
    // A longer value is cut to 37 bytes and three dots, 40 in all. The quotes that dump puts round
    // a string count too.
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

// Edit distance ignoring case: the fewest insertions, deletions and replacements that turn a into
// b. One row of the usual table is enough, where row[j] is the distance from the part of a read so
// far to the first j characters of b. Swapped letters cost two, so "slto" is 2 from "slot".
std::size_t Distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    // From an empty a, reaching j characters takes j insertions.
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Holds the previous row's value one column to the left, which would otherwise be lost
        // when row[0] is overwritten.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before row[j] is replaced, because the next column needs it as its diagonal.
            const std::size_t up = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            // The three choices are dropping a character of a, inserting one of b, and replacing,
            // which is free when the two match.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// "; did you mean 'slot'?" for a name near one of the names, otherwise "".
template <class Names>
std::string Nearest(std::string_view given, const Names& names) {
    std::string_view best;
    std::size_t bestDistance = 3;  // at most two edits away
    for (std::string_view n : names)
        if (const std::size_t d = Distance(given, n); d < bestDistance) {
            best = n;
            bestDistance = d;
        }
    return best.empty() ? "" : "; did you mean '" + std::string(best) + "'?";
}

// Serves both the wrong-value message and the missing-field message, so the two describe a field
// in the same words.
std::string Expectation(const Field& f) {
    switch (f.kind) {
        case FieldKind::Name:
            return "one of " + Join(f.names);
        case FieldKind::Integer: {
            char text[96];
            // The limits are doubles; %.0f prints them without a decimal point or exponent, as in
            // 86400000.
            std::snprintf(text, sizeof text, "a whole number from %.0f to %.0f", f.min, f.max);
            return text;
        }
        case FieldKind::Flag:
            return "true or false";
        case FieldKind::Axes:
            return "an object of axis targets (R1, T, Z, X)";
    }
    return "";
}

// Why a field's value is wrong, or "".
std::string WrongValue(const Field& f, const json& v) {
    const std::string name(f.name);
    switch (f.kind) {
        case FieldKind::Name: {
            if (v.is_string()) {
                const std::string s = v.get<std::string>();
                // The match is exact, but Nearest ignores case, so "atm" is refused with the hint
                // 'ATM'.
                if (std::find(f.names.begin(), f.names.end(), s) != f.names.end()) return {};
                std::string why = name + ": " + Expectation(f) + ", not '" + s + "'" + Nearest(s, f.names);
                if (name == "arm" && s == "R2") why += " (this tool's robots carry wafers on R1 alone)";
                return why;
            }
            return name + ": " + Expectation(f) + ", not " + Shown(v);
        }
        case FieldKind::Integer:
            // Goes by how the number was written: 5 passes, while 5.0 and 1e3 are read as floating
            // point and refused.
            if (v.is_number_integer()) {
                // Large positive values are read as unsigned, since reading them as signed could
                // wrap to a negative number. Both limits are included.
                const double d = v.is_number_unsigned() ? static_cast<double>(v.get<std::uint64_t>())
                                                        : static_cast<double>(v.get<std::int64_t>());
                if (d >= f.min && d <= f.max) return {};
            }
            return name + ": " + Expectation(f) + ", not " + Shown(v);
        case FieldKind::Flag:
            // Only JSON's own true and false pass; 1 and "true" do not.
            if (v.is_boolean()) return {};
            return name + ": true or false, not " + Shown(v);
        case FieldKind::Axes: {
            if (!v.is_object()) return name + ": an object such as {\"T\": 90, \"Z\": 0.02}, not " + Shown(v);
            // An empty object would otherwise pass the loop below without a single test.
            if (v.empty()) return name + ": give at least one of R1, T, Z, X";
            // The json type keeps its keys sorted, so with both Z and T out of range, T is
            // reported first whatever order they were sent in.
            for (const auto& [key, value] : v.items()) {
                const AxisRange* range = nullptr;
                for (const AxisRange& r : kAxisRanges)
                    if (r.axis == key) range = &r;
                if (!range) {
                    std::string why =
                        name + ": the axes are R1, T, Z and X, not '" + key + "'" + Nearest(key, kAxisNames);
                    if (key == "R2") why += " (the second arm is not fitted)";
                    return why;
                }
                // The type test has to come first, as get<double> throws on a string. Whole
                // numbers are fine too, so 90 and 90.0 are the same target.
                if (!v.at(key).is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < range->min ||
                    value.get<double>() > range->max) {
                    char text[160];
                    std::snprintf(text, sizeof text, "%s.%s: a number from %g to %g, not ", name.c_str(), key.c_str(),
                                  range->min, range->max);
                    return text + Shown(value);
                }
            }
            return {};
        }
    }
    return {};
}

// Takes and returns the result by value so that an id already read stays in it and the error can
// be answered under that id. The row is not set on this path.
Parsed Fail(Parsed p, std::string field, std::string message) {
    p.field = std::move(field);
    p.message = std::move(message);
    return p;
}

}  // namespace

std::span<const CommandRow> CommandRows() { return kRows; }

// Matches the exact name, case included, and gives null for an unknown one. The pointer leads into
// the static table, so it stays good for the whole run.
const CommandRow* FindCommand(std::string_view name) {
    for (const CommandRow& row : kRows)
        if (row.name == name) return &row;
    return nullptr;
}

// Stops at the first problem. The order matters: the id is read early so that later errors can
// carry it, the given fields are checked before missing ones are looked for, and the row's own
// check comes last because it reads fields without testing them.
Parsed ParseRequest(std::string_view line) {
    Parsed p;
    json r;
    try {
        // The whole line must be one value; text after it is a syntax error as well.
        r = json::parse(line.begin(), line.end());
    } catch (const json::exception& e) {  // a syntax error, or a number past any double (out_of_range)
        std::string why = e.what();
        // The library starts its messages with a bracketed tag such as
        // [json.exception.parse_error.101]; only the words after it are kept. Without a tag the
        // text is used whole.
        if (const std::size_t at = why.find("] "); at != std::string::npos) why = why.substr(at + 2);
        // The empty field name says that the line as a whole is at fault, not one of its fields.
        return Fail(std::move(p), "",
                    "the line is not JSON (" + why +
                        "); a request is one JSON object on one line, such as "
                        "{\"id\": 1, \"cmd\": \"status\"}");
    }
    if (!r.is_object())
        return Fail(std::move(p), "",
                    "a request is one JSON object, such as {\"id\": 1, \"cmd\": \"status\"}, not " +
                        std::string(r.is_array() ? "an array" : "a " + std::string(r.type_name())));
    if (!r.contains("id"))
        return Fail(std::move(p), "id", "every request needs an id, a number or a string, to be answered by");
    const json& id = r.at("id");
    // 7 and "job-7" pass; 1.5, true and null do not. An empty string is accepted.
    if (!id.is_number_integer() && !(id.is_string() && id.get_ref<const std::string&>().size() <= 200))
        return Fail(std::move(p), "id", "id: a whole number or a string of up to 200 bytes, not " + Shown(id));
    // From here on every failure carries the id; the ones above leave it unset.
    p.id = id;
    if (!r.contains("cmd"))
        return Fail(std::move(p), "cmd", "no cmd: say what to do, one of the commands (status, move, pick, ...)");
    if (!r.at("cmd").is_string()) return Fail(std::move(p), "cmd", "cmd: a command's name, not " + Shown(r.at("cmd")));
    const std::string cmd = r.at("cmd").get<std::string>();
    const CommandRow* row = FindCommand(cmd);
    if (!row) {
        std::vector<std::string_view> names;
        for (const CommandRow& c : kRows) names.push_back(c.name);
        return Fail(std::move(p), "cmd",
                    "unknown command '" + cmd + "'" + Nearest(cmd, names) + " (the commands: " + Join(names) + ")");
    }
    // Runs before the search for missing fields, so a misspelt one gets the better message: step
    // with "mss" is told of an unknown field and offered 'ms', not that ms is missing.
    for (const auto& [key, value] : r.items()) {
        // These two belong to every request and are in no row's field list, so they would be
        // reported as unknown.
        if (key == "id" || key == "cmd") continue;
        const std::string& name = key;  // a structured binding, which older compilers do not let a lambda capture
        const auto f =
            std::find_if(row->fields.begin(), row->fields.end(), [&](const Field& x) { return x.name == name; });
        if (f == row->fields.end()) {
            std::vector<std::string_view> names;
            for (const Field& x : row->fields) names.push_back(x.name);
            return Fail(std::move(p), key,
                        "unknown field '" + key + "' for " + cmd + Nearest(key, names) +
                            (names.empty() ? " (" + cmd + " takes no fields)"
                                           : " (" + cmd + " takes " + Join(names, " and ") + ")"));
        }
        // Once this loop has passed, every field present has the right type and a value within its
        // own limits.
        if (std::string why = WrongValue(*f, value); !why.empty()) return Fail(std::move(p), key, why);
    }
    for (const Field& f : row->fields)
        if (f.required && !r.contains(f.name))
            return Fail(std::move(p), std::string(f.name),
                        cmd + " needs " + std::string(f.name) + ": " + Expectation(f));
    if (!row->exactlyOne.empty()) {
        int given = 0;
        // contains gives a bool, so this adds 0 or 1 for each name.
        for (std::string_view f : row->exactlyOne) given += r.contains(f);
        // For move, 0 means neither station nor axes and 2 means both. Either way the error names
        // the first of the list, station.
        if (given != 1)
            return Fail(std::move(p), std::string(row->exactlyOne[0]),
                        cmd + " takes one of " + Join(row->exactlyOne) + (given ? ", not both" : ": give one"));
    }
    if (row->check)
        if (Problem problem = row->check(r); !problem.message.empty())
            return Fail(std::move(p), problem.field, problem.field + ": " + problem.message);
    // Set only after every test has passed, together with the request it belongs to.
    p.row = row;
    p.request = std::move(r);
    return p;
}

//-----------------------------------------------------------------------------
// [SECTION] The schema and the page
//-----------------------------------------------------------------------------

namespace {

// Built from the same Field that WrongValue tests, so a changed limit or name reaches the parser
// and the schema together.
ojson FieldSchema(const Field& f) {
    ojson s;
    switch (f.kind) {
        case FieldKind::Name:
            s["enum"] = ojson::array();
            for (std::string_view n : f.names) s["enum"].push_back(std::string(n));
            break;
        case FieldKind::Integer:
            s["type"] = "integer";
            // Cast so that the limit is written as 1 and not 1.0.
            s["minimum"] = static_cast<std::int64_t>(f.min);
            s["maximum"] = static_cast<std::int64_t>(f.max);
            break;
        case FieldKind::Flag:
            s["type"] = "boolean";
            break;
        case FieldKind::Axes: {
            s["type"] = "object";
            // Matches the parser's refusal of an empty axes object; the next line matches its
            // refusal of unknown axes.
            s["minProperties"] = 1;
            s["additionalProperties"] = false;
            for (const AxisRange& r : kAxisRanges)
                s["properties"][std::string(r.axis)] = {{"type", "number"}, {"minimum", r.min}, {"maximum", r.max}};
            break;
        }
    }
    s["description"] = std::string(f.help);
    return s;
}

// Leaves the object open to further properties; callers that want it closed add
// additionalProperties themselves.
ojson Object(std::initializer_list<std::pair<const char*, ojson>> properties, std::vector<std::string> required) {
    ojson s;
    s["type"] = "object";
    for (const auto& [name, schema] : properties) s["properties"][name] = schema;
    s["required"] = required;
    return s;
}

ojson Ref(const char* def) { return {{"$ref", std::string("#/$defs/") + def}}; }

}  // namespace

// Describes both directions of the session: one definition per command row, then the lines the
// tool sends. A row's check function is not expressed here, so a line that fits the schema, such
// as a pick at LP1 without a slot, can still be turned down by ParseRequest.
ojson CommandSchema() {
    ojson schema;
    schema["$schema"] = "https://json-schema.org/draft/2020-12/schema";
    schema["title"] = "Kelvorin virtual tool: one request, or one line the tool sends";
    schema["description"] = "Made from the command table (vtool/Commands.cpp); see docs/commands.md.";
    // A reference into schema. It stays good only while schema itself gets no new members, so
    // everything until the final oneOf is added through defs.
    ojson& defs = schema["$defs"];
    defs["id"] = {{"description", "given back in the answer"},
                  {"oneOf", {{{"type", "integer"}}, {{"type", "string"}, {"maxLength", 200}}}}};
    ojson requests = ojson::array();
    for (const CommandRow& row : kRows) {
        ojson s;
        s["description"] = std::string(row.help);
        s["type"] = "object";
        s["properties"]["id"] = Ref("id");
        // The fixed cmd value lets a request match no more than one of the command definitions, as
        // the oneOf over them needs.
        s["properties"]["cmd"] = {{"const", std::string(row.name)}};
        std::vector<std::string> required{"id", "cmd"};
        for (const Field& f : row.fields) {
            s["properties"][std::string(f.name)] = FieldSchema(f);
            if (f.required) required.emplace_back(f.name);
        }
        s["required"] = required;
        s["additionalProperties"] = false;
        // One alternative per name, each requiring just that name: a move with both station and
        // axes matches two and fails, as it does in the parser.
        if (!row.exactlyOne.empty())
            for (std::string_view f : row.exactlyOne) s["oneOf"].push_back({{"required", {std::string(f)}}});
        // The prefix keeps the commands apart from the shared definitions such as id, request and
        // done.
        const std::string name = "cmd-" + std::string(row.name);
        defs[name] = s;
        requests.push_back({{"$ref", "#/$defs/" + name}});
    }
    defs["request"] = {{"oneOf", requests}};

    const ojson time = {{"type", "integer"}, {"minimum", 0}, {"description", "virtual ms since the session began"}};
    const ojson text = {{"type", "string"}};
    // Only the error answer may have a null id, for a line whose id could not be read.
    const ojson idOrNull = {{"oneOf", {Ref("id"), {{"type", "null"}}}}};
    ojson done = Object({{"reply", {{"const", "done"}}},
                         {"id", Ref("id")},
                         {"cmd", text},
                         {"time", time},
                         {"start", time},
                         {"end", time}},
                        {"reply", "id", "cmd", "time", "start", "end"});
    // Left open, unlike the other answers, because a command adds fields of its own to its done
    // line.
    done["description"] = "carried out; the command's own fields (pose, wafer, slots, state) beside these";
    // where is listed but not required, so a refusal may come without a place.
    ojson refused = Object({{"reply", {{"const", "refused"}}},
                            {"id", Ref("id")},
                            {"cmd", text},
                            {"time", time},
                            {"rule", text},
                            {"where", text},
                            {"message", text}},
                           {"reply", "id", "cmd", "time", "rule", "message"});
    refused["description"] = "not carried out: the rule it would break, with the rule's message; nothing moved";
    refused["additionalProperties"] = false;
    ojson error =
        Object({{"reply", {{"const", "error"}}}, {"id", idOrNull}, {"time", time}, {"field", text}, {"message", text}},
               {"reply", "id", "time", "field", "message"});
    error["description"] = "the request is wrong: field names what (\"\" for the line), message what to write";
    error["additionalProperties"] = false;
    ojson aborted =
        Object({{"reply", {{"const", "aborted"}}}, {"id", Ref("id")}, {"cmd", text}, {"time", time}, {"by", Ref("id")}},
               {"reply", "id", "cmd", "time", "by"});
    aborted["description"] = "stopped where it stood, or dropped from its queue, by the abort with id by";
    aborted["additionalProperties"] = false;
    // Marked by event in place of reply. Wafer, from, to, where and rule are optional.
    ojson event = Object({{"event", text},
                          {"time", time},
                          {"tick", {{"type", "integer"}}},
                          {"wafer", text},
                          {"from", text},
                          {"to", text},
                          {"where", text},
                          {"rule", text},
                          {"message", text}},
                         {"event", "time", "tick", "message"});
    event["description"] = "what the tool's event log recorded (pick, place, valve-open, interlock-raised, ...)";
    event["additionalProperties"] = false;
    defs["done"] = done;
    defs["refused"] = refused;
    defs["error"] = error;
    defs["aborted"] = aborted;
    defs["event"] = event;
    // The answers exclude one another by their fixed reply value, and the closed event definition
    // allows no reply at all.
    defs["answer"] = {{"oneOf", {Ref("done"), Ref("refused"), Ref("error"), Ref("aborted"), Ref("event")}}};
    // ordered_json keeps its members in a vector, so this new member can move the others; defs
    // must not be used from here on.
    schema["oneOf"] = {Ref("request"), Ref("answer")};
    return schema;
}

// One line per command row, in table order, so the page follows any change to the table.
std::string CommandTableMarkdown() {
    std::string out = "| cmd | fields | does |\n|---|---|---|\n";
    for (const CommandRow& row : kRows) {
        std::string fields;
        for (const Field& f : row.fields) {
            if (!fields.empty()) fields += ", ";
            // Optional fields stand in square brackets: plasma shows pm, action, [ms].
            fields += f.required ? "`" + std::string(f.name) + "`" : "[`" + std::string(f.name) + "`]";
        }
        // The help text goes in as it stands, so a row's help must hold no vertical bar or line
        // break, which would break the table.
        out += "| `" + std::string(row.name) + "` | " + (fields.empty() ? "" : fields) + " | " + std::string(row.help) +
               " |\n";
    }
    return out;
}

}  // namespace vtool
