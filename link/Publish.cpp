// The tool into the sample model, field by field as the model's table lists them.
#include "link/Publish.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "link/Model.h"
#include "track/EventLog.h"

namespace live {

using ojson = nlohmann::ordered_json;

namespace {

// Walks a dotted path, creating the objects that are not there yet: "robots.VAC.T" makes robots,
// then VAC, and returns the slot for T. The reference holds only until a key is added beside it,
// as ordered_json keeps its members in a vector, so Body fills each slot before asking for the
// next.
ojson& At(ojson& root, std::string_view path) {
    ojson* node = &root;
    while (!path.empty()) {
        const std::size_t dot = path.find('.');
        node = &(*node)[std::string(path.substr(0, dot))];
        if (dot == std::string_view::npos) break;
        path.remove_prefix(dot + 1);
    }
    return *node;
}

float NumberOf(const ToolSnapshot& s, int field) {
    // Relies on the kVac fields standing together in the enum: the range kVacT to kVacX picks the
    // second robot, any other field the first.
    const ToolSnapshot::Robot& r = s.Robots[field >= kVacT && field <= kVacX ? 1 : 0];
    switch (field) {
        case kAtmT:
        case kVacT:
            return r.T;
        case kAtmR1:
        case kVacR1:
            return r.R1;
        case kAtmR2:
        case kVacR2:
            return r.R2;
        case kAtmZ:
        case kVacZ:
            return r.Z;
        case kAtmX:
        case kVacX:
            return r.X;
        default:
            return s.AlgAngle;
    }
}

int StateOf(const ToolSnapshot& s, int field) {
    const track::Look& l = s.Look;
    switch (field) {
        case kValveDV:
            return l.valve[track::kDV];
        case kValveGV1:
            return l.valve[track::kGV1];
        case kValveGV3:
            return l.valve[track::kGV3];
        case kValveGV4:
            return l.valve[track::kGV4];
        case kPinsPM1:
            return l.pins[0];
        case kPinsPM2:
            return l.pins[1];
        case kPlasmaPM1:
            return l.plasma[0];
        case kPlasmaPM2:
            return l.plasma[1];
        case kFoupLP1:
            return l.foup[0];
        case kDockLP1:
            return l.dock[0];
        case kFoupLP2:
            return l.foup[1];
        default:
            return l.dock[1];
    }
}

// The three forms a wafer takes in the model: null for an empty place, true for a wafer without an
// id, else the id.
ojson WaferOf(const ToolSnapshot& s, track::Place p) {
    if (!s.Look.wafer[p]) return nullptr;
    if (s.WaferIds[p].empty()) return true;
    return s.WaferIds[p];
}

// Indexed by the state's number, so the order of the words matters: valve state 1 is written
// "closed".
const char* const kValveWords[] = {"open", "closed", "moving"};
const char* const kPinWords[] = {"up", "mid", "down"};

// The body of a sample: everything but t and seq.
ojson Body(const ToolSnapshot& s) {
    ojson body = ojson::object();
    for (const FieldRow& row : Fields()) {
        // Rows without an index, such as the time and the sequence number, have no value in the
        // pose.
        if (row.kind != Kind::Sample || row.index < 0) continue;
        ojson& v = At(body, row.path);
        switch (row.type) {
            case FieldType::Length:
            case FieldType::Angle: {
                // The slider's position, as ReadControls scaled it, back in model units.
                const long position = std::lround(static_cast<double>(NumberOf(s, row.index)) * row.perUnit);
                // Going through a whole position removes float noise: with perUnit 100, a stored
                // 0.69999999 becomes position 70 and is written as 0.7. Publish compares bodies as
                // text, so without this a difference too small to move the slider could count as a
                // change.
                v = static_cast<double>(position) / row.perUnit;
                break;
            }
            case FieldType::Valve: {
                const int st = StateOf(s, row.index);
                // A number outside the table is written as "moving", so the array is never read
                // past its end.
                v = st >= 0 && st < 3 ? kValveWords[st] : "moving";
                break;
            }
            case FieldType::Pins: {
                const int st = StateOf(s, row.index);
                v = st >= 0 && st < 3 ? kPinWords[st] : "mid";
                break;
            }
            case FieldType::Switch:
                v = StateOf(s, row.index) != 0;
                break;
            case FieldType::Wafer:
                v = WaferOf(s, row.index);
                break;
            case FieldType::Slots:
                // Keys count from 1 while places count from 0: the row's index is the port's first
                // slot, so key "7" reads place index + 6.
                v = ojson::object();
                for (int slot = 0; slot < kFoupSlotCount; ++slot)
                    v[std::to_string(slot + 1)] = WaferOf(s, row.index + slot);
                break;
            default:
                break;
        }
    }
    return body;
}

// An event of the tool's log in the model's words; null for those the model has none for.
ojson EventOf(const track::Event& e, double t) {
    using track::EventKind;
    ojson j;
    j["kind"] = "event";
    j["t"] = t;
    const auto state = [&](const char* event, const char* word) {
        j["event"] = event;
        j["where"] = e.Where;
        j["state"] = word;
    };
    switch (e.Kind) {
        case EventKind::Pick:
        case EventKind::Place:
            j["event"] = e.Kind == EventKind::Pick ? "pick" : "place";
            // The key is left out, not written empty, when the wafer has no id.
            if (!e.Wafer.empty()) j["wafer"] = e.Wafer;
            j["from"] = track::PlaceName(e.From);
            j["to"] = track::PlaceName(e.To);
            return j;
        case EventKind::ValveOpen:
            state("valve", "open");
            // The model has no field for GV2, so its events come back as null, which Publish
            // skips; the other two valve cases do the same.
            return e.Where == "GV2" ? ojson() : j;
        case EventKind::ValveClose:
            state("valve", "closed");
            return e.Where == "GV2" ? ojson() : j;
        case EventKind::ValveMoving:
            state("valve", "moving");
            return e.Where == "GV2" ? ojson() : j;
        case EventKind::PinsUp:
            state("pins", "up");
            return j;
        case EventKind::PinsMid:
            state("pins", "mid");
            return j;
        case EventKind::PinsDown:
            state("pins", "down");
            return j;
        case EventKind::PlasmaOn:
            state("plasma", "on");
            return j;
        case EventKind::PlasmaOff:
            state("plasma", "off");
            return j;
        case EventKind::Dock:
            state("dock", "docked");
            return j;
        case EventKind::Undock:
            state("dock", "undocked");
            return j;
        default:
            return ojson();
    }
}

// Indent -1 keeps the object on one line, as the stream needs. The replace handler puts U+FFFD for
// bytes that are not valid UTF-8, where the default would throw.
std::string Dump(const ojson& j) { return j.dump(-1, ' ', false, ojson::error_handler_t::replace); }

}  // namespace

std::string Publisher::Hello(const std::string& toolId, const std::string& source) {
    ojson j;
    j["kind"] = "hello";
    j["tool"] = toolId;
    j["protocol"] = kProtocol;
    j["source"] = source;
    return Dump(j) + "\n";
}

namespace {

// Adds the time and number in front of a finished body. They stay out of Body so that two samples
// of an unchanged tool compare equal.
std::string SampleOf(const ojson& body, double t, std::uint32_t seq) {
    ojson j;
    j["kind"] = "sample";
    j["t"] = t;
    j["seq"] = seq;
    for (const auto& [key, value] : body.items()) j[key] = value;
    return Dump(j);
}

}  // namespace

std::string SampleLine(const ToolSnapshot& snap, double t, std::uint32_t seq) { return SampleOf(Body(snap), t, seq); }

// Appends to out a sample if the tool's body differs from the last one written, then the events
// logged since the last call, all stamped t. The first call always writes a sample, so a reader
// starts from a full state.
bool Publisher::Publish(const Tool& tool, double t, std::string& out) {
    const std::size_t before = out.size();
    const ToolSnapshot snap = SnapshotOf(tool);
    const ojson body = Body(snap);
    std::string text = Dump(body);
    if (!started_ || text != last_) {
        // The number moves on only when a sample is written, so an unchanged tool leaves no gap in
        // the sequence.
        out += SampleOf(body, t, seq_++) + "\n";
        last_ = std::move(text);
    }
    const track::EventLog& log = tool.Tracking().Events();
    if (!started_) events_ = log.Count();  // what happened before the stream began is not news
    started_ = true;
    const auto& kept = log.Kept();
    // The log may count more events than it still keeps. With 130 counted, 100 already seen and 20
    // kept, 30 are new but only the last 20 can be written; without the limit the iterator would
    // start before the first kept one.
    const std::int64_t fresh = std::min<std::int64_t>(log.Count() - events_, static_cast<std::int64_t>(kept.size()));
    for (auto it = kept.end() - fresh; it != kept.end(); ++it)
        if (const ojson e = EventOf(*it, t); !e.is_null()) out += Dump(e) + "\n";
    // Events the model has no words for count as seen too, so they are not looked at again.
    events_ = log.Count();
    return out.size() > before;
}

}  // namespace live
