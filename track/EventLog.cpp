// The event log and its two file formats.
#include "track/EventLog.h"

#include <cstdio>
#include <iterator>
#include <nlohmann/json.hpp>

#include "io/File.h"

namespace track {

namespace {

// clang-format off
struct KindRow {
    // KindName looks rows up by position and does not read this field, so the rows must stand in
    // the order of EventKind: Pick is row 0, Place row 1.
    EventKind kind;
    const char* name;
};
// A new kind goes at the same place in the enum and in this table. The assertion below compares
// the number of rows with the last enumerator, so a kind added after InterlockCleared must take
// its place there.
constexpr KindRow kKinds[] = {
    {EventKind::Pick,             "pick"},
    {EventKind::Place,            "place"},
    {EventKind::Added,            "wafer-added"},
    {EventKind::Removed,          "wafer-removed"},
    {EventKind::ValveOpen,        "valve-open"},
    {EventKind::ValveClose,       "valve-close"},
    {EventKind::ValveMoving,      "valve-moving"},
    {EventKind::PinsUp,           "pins-up"},
    {EventKind::PinsMid,          "pins-mid"},
    {EventKind::PinsDown,         "pins-down"},
    {EventKind::PlasmaOn,         "plasma-on"},
    {EventKind::PlasmaOff,        "plasma-off"},
    {EventKind::Dock,             "dock"},
    {EventKind::Undock,           "undock"},
    {EventKind::FoupPlaced,       "foup-placed"},
    {EventKind::FoupRemoved,      "foup-removed"},
    {EventKind::InterlockRaised,  "interlock-raised"},
    {EventKind::InterlockCleared, "interlock-cleared"},
};
// clang-format on
static_assert(std::size(kKinds) == static_cast<int>(EventKind::InterlockCleared) + 1);

// One CSV field: as it is, or quoted with its quotes doubled (RFC 4180, 2.6 and 2.7).
void CsvField(std::string& out, const std::string& field) {
    // Most fields need no quotes. One that does, such as say "hi", comes out as "say ""hi""".
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

// No range check: k must be one of the enumerators, since it is used directly as the row index.
const char* KindName(EventKind k) { return kKinds[static_cast<int>(k)].name; }

std::string FormatTime(std::int64_t tick) {
    // Whole-number arithmetic, so nothing is rounded: tick 53 is 2650 ms, split into 2 and 650 for
    // "2.650". The zero padding matters for tick 1, which is "0.050" and not "0.50". Ticks are
    // expected to be 0 or more.
    const std::int64_t ms = tick * kTickMs;
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(ms / 1000), static_cast<long long>(ms % 1000));
    return text;
}

void EventLog::Add(Event e) {
    events_.push_back(std::move(e));
    ++count_;
    // One event comes in, so dropping one is enough to hold the limit. After event 100001 the log
    // keeps 100000 and count_ is 100001, from which Dropped() gets 1.
    if (events_.size() > kMaxEvents) events_.pop_front();
}

std::string EventsCsv(const EventLog& log) {
    std::string out = "tick,time,event,wafer,from,to,where,rule,message\r\n";  // RFC 4180 ends records in CRLF
    for (const Event& e : log.Kept()) {
        // The order here must match the header row above, as nothing else ties a value to its
        // column.
        const std::string fields[] = {std::to_string(e.Tick), FormatTime(e.Tick), KindName(e.Kind), e.Wafer,
                                      PlaceName(e.From),      PlaceName(e.To),    e.Where,          e.Rule,
                                      e.Message};
        for (std::size_t i = 0; i < std::size(fields); ++i) {
            if (i) out += ',';
            CsvField(out, fields[i]);
        }
        out += "\r\n";
    }
    return out;
}

std::string EventsJsonLines(const EventLog& log) {
    std::string out;
    for (const Event& e : log.Kept()) {
        // The time as a number of seconds: the tick's milliseconds / 1000, the nearest
        // double to the CSV's three decimals, written in its shortest form (2.65, 0.0).
        const nlohmann::ordered_json line = {
            {"tick", e.Tick},
            {"time", static_cast<double>(e.Tick * kTickMs) / 1000.0},
            {"event", KindName(e.Kind)},
            {"wafer", e.Wafer},
            {"from", PlaceName(e.From)},
            {"to", PlaceName(e.To)},
            {"where", e.Where},
            {"rule", e.Rule},
            {"message", e.Message},
        };
        // An indent of -1 keeps the object on one line, as JSON Lines needs. Text that is not
        // valid UTF-8 gets replacement characters; with the default handler dump would throw and
        // the export would be lost.
        out += line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        out += '\n';
    }
    return out;
}

EventFormat EventFormatOf(std::string_view path) {
    const auto endsWith = [&](std::string_view tail) {
        if (path.size() < tail.size()) return false;
        for (std::size_t k = 0; k < tail.size(); ++k) {
            char c = path[path.size() - tail.size() + k];
            // Only the path's letters are lowered, so the endings passed in must be lower case
            // themselves.
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != tail[k]) return false;
        }
        return true;
    };
    if (endsWith(".csv")) return EventFormat::Csv;
    if (endsWith(".jsonl")) return EventFormat::JsonLines;
    return EventFormat::Unknown;
}

std::string SaveEvents(const EventLog& log, const std::string& path) {
    // The name is judged before any text is built or written, so a refused name touches no file.
    const EventFormat format = EventFormatOf(path);
    if (format == EventFormat::Unknown) return "the events go to a .csv or a .jsonl file, not '" + path + "'";
    // Whole or not at all: an export that fails leaves the file that was there before.
    return io::WriteFile(path, format == EventFormat::Csv ? EventsCsv(log) : EventsJsonLines(log));
}

}  // namespace track
