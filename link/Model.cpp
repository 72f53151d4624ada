// The sample model's table and its parser.
#include "link/Model.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "link/Mapping.h"

namespace live {

using nlohmann::json;

//-----------------------------------------------------------------------------
// [SECTION] The field table
//-----------------------------------------------------------------------------

namespace {

using T = FieldType;
using K = Kind;
// Fills the last column of the rows that are neither a length nor an angle and so have no track
// bar to scale.
constexpr double kNone = 0;

// Track-bar positions per model unit are ReadControls' factors turned round: T x 10,
// R1 and R2 x 100, Z x 10000, X x 1000, the aligner x 1. RBT1 is the ATM robot, RBT2 the
// VAC robot.
// clang-format off
constexpr FieldRow kFieldRows[] = {
    // kind      path                     type            req    index                    control              per unit
    {K::Hello,  "tool",                   T::Text,        true,  -1,                      nullptr,             kNone},
    {K::Hello,  "protocol",               T::Protocol,    true,  -1,                      nullptr,             kNone},
    {K::Hello,  "source",                 T::Text,        false, -1,                      nullptr,             kNone},

    {K::Sample, "t",                      T::Seconds,     true,  -1,                      nullptr,             kNone},
    {K::Sample, "seq",                    T::Sequence,    true,  -1,                      nullptr,             kNone},
    {K::Sample, "robots.ATM.T",           T::Angle,       false, kAtmT,                   "Tkb_RBT1_TAxis",    10},
    {K::Sample, "robots.ATM.R1",          T::Length,      false, kAtmR1,                  "Tkb_RBT1_R1Axis",   100},
    {K::Sample, "robots.ATM.R2",          T::Length,      false, kAtmR2,                  "Tkb_RBT1_R2Axis",   100},
    {K::Sample, "robots.ATM.Z",           T::Length,      false, kAtmZ,                   "Tkb_RBT1_ZAxis",    10000},
    {K::Sample, "robots.ATM.X",           T::Length,      false, kAtmX,                   "Tkb_RBT1_XAxis",    1000},
    {K::Sample, "robots.ATM.wafers.R1",   T::Wafer,       false, track::kAtmHand,         "Chk_RBT1_R1_Wafer", kNone},
    {K::Sample, "robots.ATM.wafers.R2",   T::Wafer,       false, track::kAtmHand2,        "Chk_RBT1_R2_Wafer", kNone},
    {K::Sample, "robots.VAC.T",           T::Angle,       false, kVacT,                   "Tkb_RBT2_TAxis",    10},
    {K::Sample, "robots.VAC.R1",          T::Length,      false, kVacR1,                  "Tkb_RBT2_R1Axis",   100},
    {K::Sample, "robots.VAC.R2",          T::Length,      false, kVacR2,                  "Tkb_RBT2_R2Axis",   100},
    {K::Sample, "robots.VAC.Z",           T::Length,      false, kVacZ,                   "Tkb_RBT2_ZAxis",    10000},
    {K::Sample, "robots.VAC.X",           T::Length,      false, kVacX,                   "Tkb_RBT2_XAxis",    1000},
    {K::Sample, "robots.VAC.wafers.R1",   T::Wafer,       false, track::kVacHand,         "Chk_RBT2_R1_Wafer", kNone},
    {K::Sample, "robots.VAC.wafers.R2",   T::Wafer,       false, track::kVacHand2,        "Chk_RBT2_R2_Wafer", kNone},
    {K::Sample, "aligner.angle",          T::Angle,       false, kAlignerAngle,           "Tkb_ALG_Angle",     1},
    {K::Sample, "valves.DV",              T::Valve,       false, kValveDV,                "Cmb_LL1_DV",        kNone},
    {K::Sample, "valves.GV1",             T::Valve,       false, kValveGV1,               "Cmb_TM_GV1",        kNone},
    {K::Sample, "valves.GV3",             T::Valve,       false, kValveGV3,               "Cmb_TM_GV3",        kNone},
    {K::Sample, "valves.GV4",             T::Valve,       false, kValveGV4,               "Cmb_TM_GV4",        kNone},
    {K::Sample, "pins.PM1",               T::Pins,        false, kPinsPM1,                "Cmb_PM1_Pin",       kNone},
    {K::Sample, "pins.PM2",               T::Pins,        false, kPinsPM2,                "Cmb_PM2_Pin",       kNone},
    {K::Sample, "plasma.PM1",             T::Switch,      false, kPlasmaPM1,              "Chk_PM1_Plasma",    kNone},
    {K::Sample, "plasma.PM2",             T::Switch,      false, kPlasmaPM2,              "Chk_PM2_Plasma",    kNone},
    {K::Sample, "foups.LP1.present",      T::Switch,      false, kFoupLP1,                "Chk_LP1_FOUP",      kNone},
    {K::Sample, "foups.LP1.docked",       T::Switch,      false, kDockLP1,                "Chk_LP1_Dock",      kNone},
    {K::Sample, "foups.LP1.slots",        T::Slots,       false, track::SlotPlace(0, 0),  nullptr,             kNone},
    {K::Sample, "foups.LP2.present",      T::Switch,      false, kFoupLP2,                "Chk_LP2_FOUP",      kNone},
    {K::Sample, "foups.LP2.docked",       T::Switch,      false, kDockLP2,                "Chk_LP2_Dock",      kNone},
    {K::Sample, "foups.LP2.slots",        T::Slots,       false, track::SlotPlace(1, 0),  nullptr,             kNone},
    {K::Sample, "stations.ALG",           T::Wafer,       false, track::kAligner,         "Chk_ALG_Wafer",     kNone},
    {K::Sample, "stations.L/L1",          T::Wafer,       false, track::kLoadLock,        "Chk_LL1_Wafer1",    kNone},
    {K::Sample, "stations.L/L1-2",        T::Wafer,       false, track::kLoadLock2,       "Chk_LL1_Wafer2",    kNone},
    {K::Sample, "stations.PM1",           T::Wafer,       false, track::kPm1,             "Chk_PM1_Wafer",     kNone},
    {K::Sample, "stations.PM2",           T::Wafer,       false, track::kPm2,             "Chk_PM2_Wafer",     kNone},

    {K::Event,  "t",                      T::Seconds,     true,  -1,                      nullptr,             kNone},
    {K::Event,  "event",                  T::EventName,   true,  -1,                      nullptr,             kNone},
    {K::Event,  "wafer",                  T::Text,        false, -1,                      nullptr,             kNone},
    {K::Event,  "from",                   T::PlaceName,   false, -1,                      nullptr,             kNone},
    {K::Event,  "to",                     T::PlaceName,   false, -1,                      nullptr,             kNone},
    {K::Event,  "where",                  T::Name,        false, -1,                      nullptr,             kNone},
    {K::Event,  "state",                  T::Word,        false, -1,                      nullptr,             kNone},

    {K::Status, "state",                  T::Online,      true,  -1,                      nullptr,             kNone},
};

// The tracker's event words: a hand-over names the wafer and its two places; the others
// name what changed and its new state.
constexpr EventRow kEventRows[] = {
    // name      where                  states
    {"pick",    nullptr,               nullptr},
    {"place",   nullptr,               nullptr},
    {"valve",   "DV|GV1|GV3|GV4",      "open|closed|moving"},
    {"pins",    "PM1|PM2",             "up|mid|down"},
    {"plasma",  "PM1|PM2",             "on|off"},
    {"dock",    "LP1|LP2",             "docked|undocked"},
};
// clang-format on

constexpr const char* kKindNames[] = {"hello", "sample", "event", "status"};
// A word's position is the number Reader stores in Pose::State, so "moving" is 2. The order must
// stay that of the enum.
constexpr const char* kValveWords[] = {"open", "closed", "moving"};  // ValveState
// Stored by position as well: "up" is 0, "mid" 1 and "down" 2.
constexpr const char* kPinWords[] = {"up", "mid", "down"};           // PinState
// The deepest path, robots.ATM.wafers.R1, opens four objects counting the message itself. The 33rd
// open bracket is the first one refused.
constexpr int kMaxDepth = 32;                                        // the model needs 4

}  // namespace

// The names stand in the order of the enum, which ParseMessage relies on the other way round when
// it turns a position into a Kind.
const char* KindName(Kind k) { return kKindNames[static_cast<int>(k)]; }

// The switch has no default, so a compiler can point out a new FieldType that has no word here;
// the empty string is left for a value outside the enum.
const char* TypeName(FieldType t) {
    switch (t) {
        case T::Seconds:
            return "seconds";
        case T::Sequence:
            return "sequence";
        case T::Text:
            return "text";
        case T::Protocol:
            return "protocol";
        case T::Length:
            return "length";
        case T::Angle:
            return "angle";
        case T::Valve:
            return "valve";
        case T::Pins:
            return "pins";
        case T::Switch:
            return "switch";
        case T::Wafer:
            return "wafer";
        case T::Slots:
            return "slots";
        case T::EventName:
            return "event-name";
        case T::PlaceName:
            return "place-name";
        case T::Name:
            return "name";
        case T::Word:
            return "word";
        case T::Online:
            return "online";
    }
    return "";
}

// Views of static tables: they stay valid for the whole run, and Mapping builds its lists of
// allowed names and words from them.
std::span<const FieldRow> Fields() { return kFieldRows; }
std::span<const EventRow> EventKinds() { return kEventRows; }

// The kind is part of the key because paths repeat: "t" is in both samples and events, "state" in
// both events and status messages. The match is exact, and the pointer leads into the static
// table.
const FieldRow* FindField(Kind kind, std::string_view path) {
    for (const FieldRow& row : kFieldRows)
        if (row.kind == kind && path == row.path) return &row;
    return nullptr;
}

// A fresh pose knows nothing: NaN marks a number not told and -1 a state not told. Zero could
// serve for neither, as it is a real position and also the state "open", "up" or off.
Pose::Pose() {
    Number.fill(std::numeric_limits<double>::quiet_NaN());
    State.fill(-1);
}

// Needs isnan, because NaN compares unequal to itself. Reader refuses numbers that are not finite,
// so no message can set a field to the mark for unknown.
bool Pose::Known(NumberField f) const { return !std::isnan(Number[f]); }

// Lays a newer pose over this one. A field the newer pose does not tell keeps its older value, so
// a sample that gives only robots.VAC.T moves that one axis and leaves the rest.
void Pose::Over(const Pose& newer) {
    for (int i = 0; i < kNumberFields; ++i)
        if (!std::isnan(newer.Number[i])) Number[i] = newer.Number[i];
    for (int i = 0; i < kStateFields; ++i)
        if (newer.State[i] >= 0) State[i] = newer.State[i];
    // The value is taken whole, id included: a newer wafer without an id clears the older id.
    // Present is 0 for a place known to be empty, which does replace a wafer; below 0 the place
    // was not told.
    for (int i = 0; i < track::kPlaces; ++i)
        if (newer.Wafer[i].Present >= 0) Wafer[i] = newer.Wafer[i];
}

//-----------------------------------------------------------------------------
// [SECTION] Parsing
//-----------------------------------------------------------------------------

namespace {

// A value as a reader sees it in a message, cut short when long.
std::string Shown(const json& v) {
    // With the replace handler, bytes that are not UTF-8 cannot make dump throw while a refusal is
    // being written.
    std::string s = v.dump(-1, ' ', false, json::error_handler_t::replace);
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

// Nesting deeper than the model needs is refused before the parser sees it: a line of
// a million brackets is a few bytes of work, not a deep tree.
bool TooDeep(std::string_view line) {
    // One pass with no memory beyond three variables. Brackets inside strings do not count, so a
    // wafer id such as "[[[" adds no depth.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : line) {
        if (inString) {
            // The character after a backslash is skipped whatever it is: in "a\"[" the escaped
            // quote does not end the string, so the bracket still belongs to it.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > kMaxDepth) return true;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

// The position of an exact match, or -1. Callers use it as an enum value or a state number, so the
// order of the list passed in carries meaning.
int IndexOf(std::string_view word, std::span<const char* const> words) {
    for (std::size_t i = 0; i < words.size(); ++i)
        if (word == words[i]) return static_cast<int>(i);
    return -1;
}

// Whether a '|'-separated list holds the word.
bool Listed(const char* list, std::string_view word) {
    // Compares whole entries, so "GV" is not found in "DV|GV1|GV3|GV4" as a plain substring search
    // would have it. When no bar is left, substr with npos takes the rest as the last entry.
    std::string_view l = list;
    while (!l.empty()) {
        const std::size_t bar = l.find('|');
        if (l.substr(0, bar) == word) return true;
        if (bar == std::string_view::npos) break;
        l.remove_prefix(bar + 1);
    }
    return false;
}

std::string Alternatives(const char* list) {  // "a|b|c" as "a, b or c"
    // Only the last bar becomes " or ": "open|closed|moving" reads "open, closed or moving", and
    // "on|off" reads "on or off".
    std::string s = list, out;
    std::size_t last = s.rfind('|');
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '|')
            out += i == last ? " or " : ", ";
        else
            out += s[i];
    }
    return out;
}

// Turns one JSON value at a time into its place in the message, as the row's type and index say.
// ParseMessage makes one for each message and calls Read for the rows whose field is there.
class Reader {
public:
    // The message's What must be set before the first Read, since the time and text fields go to
    // different places by kind. A null mapping means names and units are taken as they come.
    Reader(Message& msg, const Mapping* mapping) : msg_(msg), map_(mapping) {}

    // One field's value into the message; "" or what must be written instead.
    std::string Read(const FieldRow& row, const json& v) {
        switch (row.type) {
            case T::Seconds:
                if (!v.is_number() || !std::isfinite(v.get<double>())) return "must be a number (seconds)";
                (msg_.What == Kind::Event ? msg_.Happened.T : msg_.Data.T) = v.get<double>();
                return {};
            case T::Sequence: {
                // A number written with a point or an exponent, such as 5.0, counts as a float in
                // the parser and is refused even when its value is whole.
                const bool whole = v.is_number_unsigned() || (v.is_number_integer() && v.get<std::int64_t>() >= 0);
                // The range is checked in 64 bits before the cast below; 4294967296 would
                // otherwise arrive as 0.
                if (!whole || v.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
                    return "must be a whole number from 0 to 4294967295";
                msg_.Data.Seq = static_cast<std::uint32_t>(v.get<std::uint64_t>());
                return {};
            }
            case T::Protocol:
                if (!v.is_number_integer()) return "must be a whole number (this Kelvorin speaks protocol 1)";
                // The value is shown as the sender wrote it; only the exact protocol number
                // passes, so neither an older nor a newer one is accepted.
                if (v.get<std::int64_t>() != kProtocol)
                    return "protocol " + Shown(v) + " is not spoken here: this Kelvorin speaks protocol 1";
                msg_.Hi.Protocol = kProtocol;
                return {};
            case T::Text: {
                // The limit counts bytes, so an id in letters outside ASCII holds fewer than 64
                // characters. The type is asked first because get_ref throws on anything but a
                // string.
                if (!v.is_string() || v.get_ref<const std::string&>().empty() ||
                    v.get_ref<const std::string&>().size() > kMaxIdBytes)
                    return "must be a string of 1 to 64 bytes";
                const std::string& s = v.get_ref<const std::string&>();
                // Three rows have this type: tool and source of a hello, and wafer of an event.
                // Only the wafer goes through the mapping. Another text row needs its own branch
                // here, or it would land in one of these.
                if (msg_.What == Kind::Hello)
                    (row.path == std::string_view("tool") ? msg_.Hi.Tool : msg_.Hi.Source) = s;
                else
                    msg_.Happened.Wafer = map_ ? map_->WaferId(s) : s;
                return {};
            }
            case T::Length:
            case T::Angle: {
                if (!v.is_number()) return "must be a number";
                double x = v.get<double>();
                // From the controller's unit to the model's: with the scale 0.001 and the offset
                // -90, 180000 becomes 90.
                if (map_) x = map_->Axis(static_cast<NumberField>(row.index), x);
                // Asked after the mapping, because a large scale can push a finite number to
                // infinity.
                if (!std::isfinite(x)) return "must be a finite number";
                msg_.Data.Says.Number[row.index] = x;
                return {};
            }
            case T::Valve:
            case T::Pins: {
                // Both arrays have three entries, which lets the two types share this code. A list
                // of another length would need a branch of its own.
                const auto& words = row.type == T::Valve ? kValveWords : kPinWords;
                // Anything but a string becomes -1 before Word is called. The mapping comes first,
                // so a controller's "CLOSE" is looked up as "closed" when the mapping says so.
                const int state = v.is_string() ? IndexOf(Word(v), words) : -1;
                if (state < 0)
                    return row.type == T::Valve ? "must be \"open\", \"closed\" or \"moving\""
                                                : "must be \"up\", \"mid\" or \"down\"";
                msg_.Data.Says.State[row.index] = static_cast<std::int8_t>(state);
                return {};
            }
            case T::Switch:
                if (!v.is_boolean()) return "must be true or false";
                // A switch shares the State array with valves and pins: 1 is on, present or
                // docked, 0 the opposite, and -1 stays for not told.
                msg_.Data.Says.State[row.index] = v.get<bool>() ? 1 : 0;
                return {};
            case T::Wafer:
                return ReadWafer(v, msg_.Data.Says.Wafer[row.index]);
            case T::Slots:
                return ReadSlots(row, v);
            case T::EventName: {
                // Event names are compared as they come; the mapping has no part in them.
                if (v.is_string())
                    for (const EventRow& e : kEventRows)
                        if (v.get_ref<const std::string&>() == e.name) {
                            // Takes the table's own name, so CheckEvent finds the same row again.
                            msg_.Happened.Event = e.name;
                            return {};
                        }
                return "must be one of pick, place, valve, pins, plasma, dock";
            }
            case T::PlaceName: {
                // Mapped first, then looked up, so the message holds the model's name for the
                // place. A value that is not a string is looked up as an empty name.
                const std::string name = v.is_string() ? Name(v) : std::string();
                if (track::FindPlace(name) == track::kNowhere)
                    return "must be a place: LP1-01 to LP2-25, ATM, ATM-R2, VAC, VAC-R2, ALG, L/L1, L/L1-2, PM1 or PM2";
                (row.path == std::string_view("from") ? msg_.Happened.From : msg_.Happened.To) = name;
                return {};
            }
            case T::Name:
                if (!v.is_string()) return "must be a string";
                // Which names fit depends on the event's kind, which this row does not know;
                // CheckEvent decides once the fields are read. The same goes for the state.
                msg_.Happened.Where = Name(v);
                return {};
            case T::Word:
                if (!v.is_string()) return "must be a string";
                msg_.Happened.State = Word(v);
                return {};
            case T::Online: {
                // The words may be the controller's own. After the mapping just these two are
                // taken, so the comparison below needs no third case.
                const std::string w = v.is_string() ? Word(v) : std::string();
                if (w != "online" && w != "offline") return "must be \"online\" or \"offline\"";
                msg_.Now.Online = w == "online";
                return {};
            }
        }
        return "has a type this Kelvorin does not read";
    }

    // The key of a failed slot, for the message.
    std::string SlotKey() const { return slotKey_; }

private:
    std::string Word(const json& v) const {
        // get_ref throws on a value that is not a string, so callers test is_string first.
        const std::string& s = v.get_ref<const std::string&>();
        return map_ ? map_->Word(s) : s;
    }
    std::string Name(const json& v) const {
        const std::string& s = v.get_ref<const std::string&>();
        return map_ ? map_->Name(s) : s;
    }

    std::string ReadWafer(const json& v, WaferValue& into) {
        // Told to be empty, which is not the same as a missing key: that one never gets here and
        // leaves the place not told.
        if (v.is_null() || (v.is_boolean() && !v.get<bool>())) {
            into = {0, {}};
            return {};
        }
        // A wafer is there but its id is not known. Only true is left at this point, as false
        // returned above.
        if (v.is_boolean()) {
            into = {1, {}};
            return {};
        }
        // An empty string is refused, neither an empty place nor a wafer without an id; null,
        // false and true stand for those.
        if (v.is_string() && !v.get_ref<const std::string&>().empty() &&
            v.get_ref<const std::string&>().size() <= kMaxIdBytes) {
            const std::string& id = v.get_ref<const std::string&>();
            into = {1, map_ ? map_->WaferId(id) : id};
            return {};
        }
        return "must be null or false (empty), true (a wafer) or the wafer's id (a string of 1 to 64 bytes)";
    }

    // Only the slots the object names are written, so an empty object says nothing about the FOUP
    // and does not empty it. The keys are in the model's numbering by now, RenameKeys having moved
    // them.
    std::string ReadSlots(const FieldRow& row, const json& v) {
        if (!v.is_object()) return "must be an object of FOUP slots \"1\" to \"25\", each a wafer";
        for (const auto& [key, wafer] : v.items()) {
            int slot = 0;
            // from_chars takes the leading digits and stops, so the end must be compared too:
            // "12a" would otherwise pass as slot 12.
            const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), slot);
            // Kept before the checks, so that each return below leaves the key of the slot it
            // failed on.
            slotKey_ = key;
            if (ec != std::errc() || end != key.data() + key.size() || slot < 1 || slot > kFoupSlotCount)
                return "is no FOUP slot (1 to 25)";
            // row.index is the place of slot 1 and the slots of a FOUP follow one another, so slot
            // 3 lands at row.index + 2.
            if (std::string why = ReadWafer(wafer, msg_.Data.Says.Wafer[row.index + slot - 1]); !why.empty())
                return why;
        }
        // Cleared on success; a key left over would make a later field's fault look like a slot's.
        slotKey_.clear();
        return {};
    }

    // A reference, so the message must outlive the reader; ParseMessage keeps both in the same
    // function.
    Message& msg_;
    const Mapping* map_;
    std::string slotKey_;
};

// What an event of its kind must name, once its fields are read.
std::string CheckEvent(const SourceEvent& e) {
    // The field table marks from, to, where and state as optional, since which of them are needed
    // depends on the event. The event table settles that here.
    for (const EventRow& row : kEventRows) {
        if (e.Event != row.name) continue;
        const std::string kind = std::string("a ") + row.name + " event";
        // A row without a list of names is a hand-over. Read has already checked both places
        // against the model, so only their presence is left to ask.
        if (!row.where) {
            if (e.From.empty()) return "event.from: missing: " + kind + " names the place the wafer left";
            if (e.To.empty()) return "event.to: missing: " + kind + " names the place the wafer went to";
            return {};
        }
        // The name and state are compared after the mapping, and the missing case comes first so
        // that the message does not quote an empty word.
        if (e.Where.empty()) return "event.where: missing: " + kind + " names " + Alternatives(row.where);
        // A name known to the model can still be wrong for this event: a valve event that names
        // PM1 is refused here.
        if (!Listed(row.where, e.Where))
            return "event.where: " + kind + " names " + Alternatives(row.where) + ", not \"" + e.Where + "\"";
        if (e.State.empty()) return "event.state: missing: " + kind + " has the state " + Alternatives(row.states);
        if (!Listed(row.states, e.State))
            return "event.state: " + kind + " has the state " + Alternatives(row.states) + ", not \"" + e.State + "\"";
        return {};
    }
    // ParseMessage does not get this far: the event field is required, and Read takes it from the
    // same table.
    return {};
}

}  // namespace

std::string OverLongWhy(std::size_t length) {
    // Needs the length alone, not the line.
    return "the line is " + std::to_string(length) + " bytes long; a message has at most " +
           std::to_string(kMaxLineBytes) + " (1 MiB)";
}

// Refuses the message at the first fault, with a reason that names the field. On failure Msg may
// hold fields read before the fault, so Ok has to be looked at first.
Parsed ParseMessage(std::string_view line, const Mapping* mapping) {
    Parsed out;
    const auto fail = [&](std::string why) {
        out.Ok = false;
        out.Why = std::move(why);
        return out;
    };
    // The two cheap checks come first: the length costs nothing, and it bounds the scan for depth
    // and the parse that follow.
    if (line.size() > kMaxLineBytes) return fail(OverLongWhy(line.size()));
    if (TooDeep(line)) return fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
    json m;
    try {
        // The line must be one whole JSON value; text after its end is an error too.
        m = json::parse(line.begin(), line.end());
    } catch (const json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 42: syntax error ..."
        std::string what = e.what();
        // Cuts the library's bracketed tag, but only where the text begins with it, so a bracket
        // elsewhere in the message is left alone.
        if (const std::size_t close = what.find("] ");
            what.starts_with("[json.exception") && close != std::string::npos)
            what = what.substr(close + 2);
        // What it last read may be bytes that are no text (not UTF-8): the column says where.
        if (const std::size_t read = what.find("; last read: "); read != std::string::npos) what.resize(read);
        // The prefix is 30 characters long, so the column number runs from there to the colon: the
        // reason reads "not JSON at column 42: syntax error ...". Text with a line break in it can
        // fail on a later line and then keeps the full wording.
        if (what.starts_with("parse error at line 1, column ")) {
            const std::size_t colon = what.find(": ");
            return fail("not JSON at column " + what.substr(30, colon - 30) + ": " + what.substr(colon + 2));
        }
        return fail("not JSON: " + what);
    }
    if (!m.is_object()) return fail("a message is one JSON object, not " + Shown(m));
    const auto kindIt = m.find("kind");
    if (kindIt == m.end()) return fail("kind: missing (hello, sample, event or status)");
    // A kind that is not a string gets the same -1 as an unknown word, and so the same refusal.
    const int kind = kindIt->is_string() ? IndexOf(kindIt->get_ref<const std::string&>(), kKindNames) : -1;
    if (kind < 0) return fail("kind: must be \"hello\", \"sample\", \"event\" or \"status\", not " + Shown(*kindIt));
    // Set before the mapping and the reader, as both depend on the kind.
    out.Msg.What = static_cast<Kind>(kind);
    const std::string top = KindName(out.Msg.What);
    // Only samples have keys to rename; an event's names are values and are mapped as Reader reads
    // them. This must come before the rows are walked, since they look for the model's names.
    if (mapping && !mapping->Identity() && out.Msg.What == Kind::Sample)
        if (std::string why = mapping->RenameKeys(m); !why.empty()) return fail("sample." + why);

    Reader reader(out.Msg, mapping && !mapping->Identity() ? mapping : nullptr);
    // The table leads, not the message: a key with no row is never looked at, so a controller may
    // send more than the model knows. A new field needs a row, and a case in Read if its type is
    // new.
    for (const FieldRow& row : kFieldRows) {
        if (row.kind != out.Msg.What) continue;
        // Down the path: each step an object, the last the value; absent is not given.
        const json* node = &m;
        std::string_view rest = row.path;
        std::string walked = top;
        bool absent = false;
        // For "robots.VAC.T" the steps are robots, VAC and T. walked grows with them, so a fault
        // is named by its full path, such as "sample.robots.VAC.T", in the model's names.
        while (!rest.empty()) {
            const std::size_t dot = rest.find('.');
            const std::string key(rest.substr(0, dot));
            rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
            // A wrong value halfway is a fault, not a missing field: "robots": 5 gives
            // "sample.robots: must be an object, not 5".
            if (!node->is_object()) return fail(walked + ": must be an object, not " + Shown(*node));
            const auto it = node->find(key);
            walked += "." + key;
            // The walk may end at any step. Without "robots" each robot row stops at its first key
            // and leaves its field not told.
            if (it == node->end()) {
                absent = true;
                break;
            }
            node = &*it;
        }
        if (absent) {
            if (row.required) return fail(walked + ": missing");
            continue;
        }
        // Read's reasons follow a convention: one that starts with "must" gets the offending value
        // added, the others already say enough. A new reason should be worded with that in mind.
        if (std::string why = reader.Read(row, *node); !why.empty()) {
            // Names the slot as well: "sample.foups.LP1.slots.26: is no FOUP slot (1 to 25)". The
            // number is the model's, so with a first slot of 0 the controller's 25 is reported as
            // 26.
            if (!reader.SlotKey().empty()) {
                const auto at = node->find(reader.SlotKey());
                return fail(walked + "." + reader.SlotKey() + ": " + why +
                            (at != node->end() && why.starts_with("must") ? ", not " + Shown(*at) : ""));
            }
            return fail(walked + ": " + why + (why.starts_with("must") ? ", not " + Shown(*node) : ""));
        }
    }
    // Comes after the loop because the check needs the event's name together with its other
    // fields. Other kinds have no rule that spans fields.
    if (out.Msg.What == Kind::Event)
        if (std::string why = CheckEvent(out.Msg.Happened); !why.empty()) return fail(why);
    out.Ok = true;
    return out;
}

}  // namespace live
