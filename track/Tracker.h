// The wafer tracker, in the terms equipment and factory hosts use for substrate
// tracking: each wafer has an ID from where it was first seen ("LP1-07"), a location,
// a transport state (at source, at work, at destination), a processing state (needs
// processing, in process, processed; aborted when it leaves a process module with the
// plasma still on) and its history, the places it stayed in with the ticks it came and went.
//
// It follows the tool one settled change at a time and never guesses. A change in
// which one wafer leaves a place and one arrives, with an arm at the station of the
// other place, is a hand-over: a pick (station to arm) or a place (arm to station).
// Every other arrival is a new wafer and every other departure a wafer removed, each
// told as an event; the count of wafers in the tool is always the count of full places.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "track/EventLog.h"
#include "track/Look.h"

namespace track {

enum class TransportState { AtSource, AtWork, AtDestination };
enum class ProcessingState { NeedsProcessing, InProcess, Processed, Aborted };
const char* TransportName(TransportState t);    // "at source", "at work", "at destination"
const char* ProcessingName(ProcessingState p);  // "needs processing", "in process", "processed", "aborted"

struct Stay {
    Place At = kNowhere;
    std::int64_t Entered = 0;
    std::int64_t Left = -1;  // -1: still there
};

struct Wafer {
    std::string Id;
    Place Origin = kNowhere;  // where it was first seen
    Place At = kNowhere;      // kNowhere once removed
    TransportState Transport = TransportState::AtSource;
    ProcessingState Processing = ProcessingState::NeedsProcessing;
    std::vector<Stay> History;
};

class Tracker {
public:
    // The wafers of the first look, each named after its place, with no events.
    void Start(const Look& look, std::int64_t tick);
    bool Started() const { return started_; }
    // One settled change, from the last look to `now`: hand-overs, wafers added and
    // removed, and the processing the plasma does; the events go to `log`.
    void Follow(const Look& now, std::int64_t tick, EventLog& log);

    const std::vector<Wafer>& Wafers() const { return wafers_; }  // in the order first seen, removed ones too
    int WaferAt(Place p) const { return who_[p]; }                // index into Wafers(), -1 for an empty place
    const Wafer* Find(std::string_view id) const;
    int InTool() const;     // wafers in some place
    int Processed() const;  // wafers in the tool whose processing is done
    std::int64_t Completed() const { return completed_; }  // processed wafers put back into a FOUP slot, ever

private:
    int Create(Place p, std::int64_t tick);
    void Move(int w, Place to, std::int64_t tick);
    std::string NewId(Place p);

    bool started_ = false;
    std::vector<Wafer> wafers_;
    std::array<int, kPlaces> who_{};
    std::array<int, kPlaces> madeAt_{};  // wafers created at each place, for the IDs of later ones
    std::int64_t completed_ = 0;
};

}  // namespace track
