// The wafer tracker: hand-overs, wafers that appear or vanish, and processing.
#include "track/Tracker.h"

namespace track {

namespace {

constexpr Place kModules[2] = {kPm1, kPm2};

// The station row at which robot r's arm is out and reaches place p, or null.
const StationRow* ReachedStation(const Look& look, int robot, Place p) {
    const Reach& r = look.reach[robot];
    if (!r.extended || r.station < 0) return nullptr;
    const StationRow& st = kStationRows[r.station];
    return StationHolds(st, p) ? &st : nullptr;
}

int RobotOfHand(Place hand) { return hand == kAtmHand || hand == kAtmHand2 ? 0 : 1; }

}  // namespace

const char* TransportName(TransportState t) {
    switch (t) {
        case TransportState::AtSource: return "at source";
        case TransportState::AtWork: return "at work";
        case TransportState::AtDestination: return "at destination";
    }
    return "";
}

const char* ProcessingName(ProcessingState p) {
    switch (p) {
        case ProcessingState::NeedsProcessing: return "needs processing";
        case ProcessingState::InProcess: return "in process";
        case ProcessingState::Processed: return "processed";
        case ProcessingState::Aborted: return "aborted";
    }
    return "";
}

void Tracker::Start(const Look& look, std::int64_t tick) {
    *this = Tracker{};
    who_.fill(-1);
    started_ = true;
    for (Place p = 0; p < kPlaces; ++p)
        if (look.wafer[p]) Create(p, tick);
}

// The first wafer seen in a FOUP slot is named after the slot; any later one, and a
// wafer that turns up anywhere else, after the place and how many turned up there.
std::string Tracker::NewId(Place p) {
    const int n = ++madeAt_[p];
    if (IsSlot(p) && n == 1) return PlaceName(p);
    return PlaceName(p) + "#" + std::to_string(IsSlot(p) ? n - 1 : n);
}

int Tracker::Create(Place p, std::int64_t tick) {
    Wafer w;
    w.Id = NewId(p);
    w.Origin = p;
    w.At = p;
    w.Transport = IsSlot(p) ? TransportState::AtSource : TransportState::AtWork;
    w.History.push_back({p, tick, -1});
    wafers_.push_back(std::move(w));
    who_[p] = static_cast<int>(wafers_.size()) - 1;
    return who_[p];
}

void Tracker::Move(int index, Place to, std::int64_t tick) {
    Wafer& w = wafers_[index];
    if (w.At != kNowhere) {
        who_[w.At] = -1;
        w.History.back().Left = tick;
    }
    w.At = to;
    if (to == kNowhere) return;
    who_[to] = index;
    w.History.push_back({to, tick, -1});
    if (!IsSlot(to)) {
        w.Transport = TransportState::AtWork;
    } else if (w.Transport == TransportState::AtWork) {
        w.Transport = TransportState::AtDestination;
        if (w.Processing == ProcessingState::Processed) ++completed_;
    }
}

void Tracker::Follow(const Look& now, std::int64_t tick, EventLog& log) {
    if (!started_) {
        Start(now, tick);
        return;
    }
    std::vector<Place> gone, came;
    for (Place p = 0; p < kPlaces; ++p) {
        if (who_[p] >= 0 && !now.wafer[p]) gone.push_back(p);
        if (who_[p] < 0 && now.wafer[p]) came.push_back(p);
    }

    // Processing first: a wafer that leaves a module with the plasma on was cut short;
    // plasma that went off under a wafer in process finished it.
    for (int m = 0; m < 2; ++m) {
        const int w = who_[kModules[m]];
        if (w < 0) continue;
        Wafer& wafer = wafers_[w];
        if (wafer.Processing == ProcessingState::InProcess && (!now.wafer[kModules[m]] || !now.plasma[m]))
            wafer.Processing = now.plasma[m] ? ProcessingState::Aborted : ProcessingState::Processed;
    }

    // One wafer from one place to another, with an arm at the station of the other.
    bool handedOver = false;
    if (gone.size() == 1 && came.size() == 1 && IsHand(gone[0]) != IsHand(came[0])) {
        const Place hand = IsHand(gone[0]) ? gone[0] : came[0];
        const Place station = IsHand(gone[0]) ? came[0] : gone[0];
        const int robot = RobotOfHand(hand);
        if (const StationRow* st = ReachedStation(now, robot, station)) {
            const int w = who_[gone[0]];
            const bool pick = hand == came[0];
            Move(w, came[0], tick);
            Event e;
            e.Tick = tick;
            e.Kind = pick ? EventKind::Pick : EventKind::Place;
            e.Wafer = wafers_[w].Id;
            e.From = gone[0];
            e.To = came[0];
            e.Where = st->name;
            e.Message = pick ? std::string(ArmName(robot)) + " picks " + e.Wafer + " from " + PlaceText(station)
                             : std::string(ArmName(robot)) + " places " + e.Wafer + " on " + PlaceText(station);
            log.Add(std::move(e));
            handedOver = true;
        }
    }
    if (!handedOver) {
        for (Place p : gone) {
            const int w = who_[p];
            Move(w, kNowhere, tick);
            Event e;
            e.Tick = tick;
            e.Kind = EventKind::Removed;
            e.Wafer = wafers_[w].Id;
            e.From = p;
            e.Where = PlaceName(p);
            e.Message = e.Wafer + " removed from " + PlaceText(p) + " (no arm took it)";
            log.Add(std::move(e));
        }
        for (Place p : came) {
            const int w = Create(p, tick);
            Event e;
            e.Tick = tick;
            e.Kind = EventKind::Added;
            e.Wafer = wafers_[w].Id;
            e.To = p;
            e.Where = PlaceName(p);
            e.Message = e.Wafer + " added on " + PlaceText(p) + " (no arm brought it)";
            log.Add(std::move(e));
        }
    }

    // A wafer under plasma is in process, whatever it was before.
    for (int m = 0; m < 2; ++m) {
        const int w = who_[kModules[m]];
        if (w >= 0 && now.plasma[m]) wafers_[w].Processing = ProcessingState::InProcess;
    }
}

const Wafer* Tracker::Find(std::string_view id) const {
    for (const Wafer& w : wafers_)
        if (w.Id == id) return &w;
    return nullptr;
}

int Tracker::InTool() const {
    int n = 0;
    for (int w : who_) n += w >= 0;
    return n;
}

int Tracker::Processed() const {
    int n = 0;
    for (int w : who_) n += w >= 0 && wafers_[w].Processing == ProcessingState::Processed;
    return n;
}

}  // namespace track
