// What happened, in order: hand-overs, wafers that appeared or vanished, valve, lift-pin,
// plasma, dock and FOUP changes, interlocks raised and cleared. Each event carries the
// animation tick it happened in; its time is that tick's, on the animation's own clock.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "track/Look.h"

namespace track {

// The animation's clock: a tick is 50 ms of animation time, as the timer runs at normal
// speed; "x2" halves the real time a tick takes, not the animation time it stands for.
constexpr int kTickMs = 50;
constexpr double kTicksPerHour = 3600.0 * 1000.0 / kTickMs;

enum class EventKind {
    Pick, Place, Added, Removed,
    ValveOpen, ValveClose, ValveMoving,
    PinsUp, PinsMid, PinsDown,
    PlasmaOn, PlasmaOff,
    Dock, Undock, FoupPlaced, FoupRemoved,
    InterlockRaised, InterlockCleared,
};

const char* KindName(EventKind k);  // the word in the exported files: "pick", "valve-open", "interlock-raised", ...

struct Event {
    std::int64_t Tick = 0;
    EventKind Kind = EventKind::Pick;
    std::string Wafer;                      // its ID, for the wafer events
    Place From = kNowhere, To = kNowhere;   // where a wafer was and went
    std::string Where;                      // the station, valve, module or port; an interlock's station
    std::string Rule;                       // an interlock's rule name
    std::string Message;                    // a sentence for a reader
};

std::string FormatTime(std::int64_t tick);  // seconds of animation time, three decimals: "2.650"

// The log keeps the last kMaxEvents; Count() goes on counting what it dropped.
class EventLog {
public:
    static constexpr std::size_t kMaxEvents = 100000;  // about eleven hours of the transfer

    void Add(Event e);
    std::int64_t Count() const { return count_; }          // every event ever added
    std::int64_t Dropped() const { return count_ - static_cast<std::int64_t>(events_.size()); }
    const std::deque<Event>& Kept() const { return events_; }  // oldest first

private:
    std::deque<Event> events_;
    std::int64_t count_ = 0;
};

// The kept events as files: CSV after RFC 4180 with a header row (fields quoted when
// they hold a comma, a quote or a line break), and JSON Lines, one object per event.
// Both have the columns tick, time, event, wafer, from, to, where, rule, message.
std::string EventsCsv(const EventLog& log);
std::string EventsJsonLines(const EventLog& log);

// The format a file name asks for: .csv or .jsonl (any case), Unknown otherwise.
enum class EventFormat { Unknown, Csv, JsonLines };
EventFormat EventFormatOf(std::string_view path);
// The kept events into the file, in the format its name asks for, whole or not at all
// (io/File.h). Empty on success, otherwise what went wrong, naming the file ("cannot
// write 'x.csv': No space left on device"); the file that was there is then untouched.
std::string SaveEvents(const EventLog& log, const std::string& path);

}  // namespace track
