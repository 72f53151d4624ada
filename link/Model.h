// The sample model: what a live link carries, one JSON object per line. Every field a
// message may hold is one row of the table in link/Model.cpp (kFields), read by the
// parser and held against the JSON Schema in docs/link.schema.json by a test, so the
// model is written down once. docs/link.md explains it for a reader.
//
//   hello    who is speaking: the tool's id, the protocol version, the source
//   sample   the tool at the source's time t, sequence number seq: any subset of the
//            robots' axes and arm wafers, the aligner, valves, lift pins, plasma,
//            FOUPs and the wafers in every station and slot
//   event    what the source saw happen, in the tracker's words: pick, place, valve,
//            pins, plasma, dock
//   status   the source going offline (an MQTT last will) or coming back
//
// Units are the model's own, as the dump's `state` shows them: T and angles in degrees,
// R1 and R2 in full extensions, Z in model units, X in scene units. A controller that
// speaks millimetres or other names is fitted by a mapping file (link/Mapping.h).
//
// [SECTION] Messages
// [SECTION] The field table
// [SECTION] Parsing
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "track/Look.h"

namespace live {

class Mapping;

//-----------------------------------------------------------------------------
// [SECTION] Messages
//-----------------------------------------------------------------------------

constexpr int kProtocol = 1;                     // the version this Kelvorin speaks
constexpr std::size_t kMaxLineBytes = 1u << 20;  // a longer line is refused unread
constexpr std::size_t kMaxIdBytes = 64;          // a wafer id, a tool id, a source

enum class Kind { Hello, Sample, Event, Status };
const char* KindName(Kind k);  // "hello", "sample", "event", "status"

// The continuous fields of a sample, in this order (the table's index for them).
// clang-format off
enum NumberField {
    kAtmT, kAtmR1, kAtmR2, kAtmZ, kAtmX,
    kVacT, kVacR1, kVacR2, kVacZ, kVacX,
    kAlignerAngle,
    kNumberFields
};
// The discrete fields: valves (ValveState), lift pins (PinState), switches (0 or 1).
enum StateField {
    kValveDV, kValveGV1, kValveGV3, kValveGV4,
    kPinsPM1, kPinsPM2,
    kPlasmaPM1, kPlasmaPM2,
    kFoupLP1, kDockLP1, kFoupLP2, kDockLP2,
    kStateFields
};
// clang-format on

// What a place holds: unknown (the source has not said), empty, or a wafer, with the
// source's id for it when it gave one.
struct WaferValue {
    std::int8_t Present = -1;  // -1 unknown, 0 empty, 1 a wafer
    std::string Id;            // "" when the source gave none
    friend bool operator==(const WaferValue&, const WaferValue&) = default;
};

// The tool as far as the source has told it: NaN and -1 for what it has not. Wafers by
// the tracker's places (track/Look.h): FOUP slots, hands, aligner, load lock, PMs.
struct Pose {
    Pose();
    std::array<double, kNumberFields> Number;
    std::array<std::int8_t, kStateFields> State;
    std::array<WaferValue, track::kPlaces> Wafer;
    bool Known(NumberField f) const;
    void Over(const Pose& newer);  // what newer says replaces what this says
};

struct Hello {
    std::string Tool;    // the tool's id
    int Protocol = 0;    // kProtocol
    std::string Source;  // the program that speaks ("" when not given)
};

struct Sample {
    double T = 0;           // seconds on the source's clock
    std::uint32_t Seq = 0;  // counts up by one a sample, wrapping to 0 after 4294967295
    Pose Says;              // what this sample says (unknown elsewhere)
};

struct SourceEvent {
    double T = 0;
    std::string Event;            // pick, place, valve, pins, plasma, dock
    std::string Wafer, From, To;  // a hand-over: the wafer's id and its places (PlaceName)
    std::string Where, State;     // the others: the valve, module or port, and its new state
};

struct Status {
    bool Online = false;
};

struct Message {
    Kind What = Kind::Sample;
    Hello Hi;
    Sample Data;
    SourceEvent Happened;
    Status Now;
};

//-----------------------------------------------------------------------------
// [SECTION] The field table
//-----------------------------------------------------------------------------

// How a field is written and checked. The names are the schema's: each field's schema
// is a reference to the definition of its type's name ("#/$defs/angle").
enum class FieldType {
    Seconds,    // a number: seconds on the source's clock
    Sequence,   // a whole number from 0 to 4294967295
    Text,       // a string of 1 to 64 bytes
    Protocol,   // a whole number: the protocol version
    Length,     // a number in model units (full extensions, model units, scene units)
    Angle,      // a number in degrees
    Valve,      // "open", "closed" or "moving"
    Pins,       // "up", "mid" or "down"
    Switch,     // true or false
    Wafer,      // null or false (empty), true (a wafer), or the wafer's id
    Slots,      // an object of FOUP slots "1" to "25", each a wafer
    EventName,  // pick, place, valve, pins, plasma, dock
    PlaceName,  // a place as the tracker names it: "LP1-07", "ATM", "PM1", ...
    Name,       // a valve, module or port: "GV3", "PM1", "LP1"
    Word,       // an event's new state: "open", "up", "on", "docked", ...
    Online,     // "online" or "offline"
};
const char* TypeName(FieldType t);  // the schema's name: "seconds", "angle", "event-name", ...

struct FieldRow {
    Kind kind;
    const char* path;  // dot-separated, under the message's top ("robots.VAC.T")
    FieldType type;
    bool required;
    int index;            // into Pose.Number, Pose.State or Pose.Wafer (a place; a port's first slot); -1 else
    const char* control;  // the panel control it drives, or null
    double perUnit;       // track bars: positions per model unit (ReadControls' factor inverted)
};
std::span<const FieldRow> Fields();
const FieldRow* FindField(Kind kind, std::string_view path);

// The event kinds: which fields each needs and the words its state takes.
struct EventRow {
    const char* name;
    const char* where;   // the names `where` takes, '|'-separated; null: a hand-over (wafer, from, to)
    const char* states;  // the words `state` takes, '|'-separated; null for a hand-over
};
std::span<const EventRow> EventKinds();

//-----------------------------------------------------------------------------
// [SECTION] Parsing
//-----------------------------------------------------------------------------

struct Parsed {
    bool Ok = false;
    Message Msg;
    std::string Why;  // what is wrong: `sample.robots.VAC.T: must be a number, not "x"`
};

// One line, after the mapping (null: the model's own names and units). Nothing of a
// message that is not valid is kept: the message and why, or only why. Ranges of the
// sliders are not known here: the link checks them (link/Link.h).
Parsed ParseMessage(std::string_view line, const Mapping* mapping = nullptr);
// Why a line of that many bytes is refused (longer than kMaxLineBytes), read or not.
std::string OverLongWhy(std::size_t length);

}  // namespace live
