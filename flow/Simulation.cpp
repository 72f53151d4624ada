// The discrete-event run. Each robot plays its list of ops (flow/Model.h) in order; an op
// starts when the robot has got there and its station allows it:
//   a pick from a chamber or the aligner, once the wafer's process there has ended;
//   a place into one, once the wafer before it in that chamber is out and the chamber clean;
//   at the load lock, once the lock's previous op has ended and the lock has pumped down
//   (before the vacuum side's ops) or vented (before the atmospheric side's);
//   at the route's ends, at once.
// The lock serves its two robots in phases: in phase q the ATM robot's ops there, then the
// VAC robot's. The two robots wait on each other only there.
#include "flow/Simulation.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace flow {

namespace {

// Plays a lot of wafers through a Model and works out when the robots' ops start and end. Runner's
// constructor fetches the op lists and settles the order of the ops at the load lock; Run then
// calls Step until no robot can go on, and Step asks PreOf how early the station allows the op.
// Later ops wait on the end times kept in placeEnd_, pickEnd_ and lockEnd_, where -1 means not yet
// run. BuildTracks makes gapless tracks of the intervals if they are wanted. SteadyCycle uses
// longer runs without intervals. Wafers count from 0 inside and from 1 in texts.
std::string Wafer(int x) { return "W" + std::to_string(x + 1); }

// Names an op by its position in streams_, so the lock's order can be told without copying the op.
struct LockRef {
    int robot = 0;
    int index = 0;  // into the robot's ops
};

// Good for one run: the constructor prepares the state, Run uses it up and moves the schedule out.
// It holds the model by reference, so the model must outlive it.
class Runner {
public:
    Runner(const Model& m, int lot, bool keep) : m_(m), lot_(lot), keep_(keep) {
        for (std::size_t r = 0; r < m.tool.robots.size(); ++r)
            streams_.push_back(RobotOps(m, static_cast<int>(r), lot));
        // Needs streams_ complete, since it sorts the lock ops of all the robots together.
        OrderLock();
        // Indexed by route entry, then wafer. PreOf takes a negative time as an op that has not
        // happened, so the fill value must stay below 0.
        placeEnd_.assign(m.entries.size(), std::vector<Ms>(static_cast<std::size_t>(lot), -1));
        pickEnd_ = placeEnd_;
        robots_.assign(streams_.size(), {});
        s_.lot = lot;
        s_.starts.assign(static_cast<std::size_t>(lot), 0);
        s_.exits.assign(static_cast<std::size_t>(lot), 0);
        if (keep_) {
            // The robots' tracks go in first and in the tool's order, because Step finds a robot's
            // track by the robot's own index. BuildTracks adds the places after them.
            for (const Robot& r : m.tool.robots) s_.tracks.push_back({r.name, "robot", {}});
            events_.resize(m.places.size());
        }
    }

    // Lets a robot run until it has to wait at the lock, then tries the next, and goes round again
    // as long as any op was done. Start times come from recorded end times and not from the order
    // of these calls, so the order in which robots are tried does not change the schedule. The
    // loop ends because a successful Step uses up one op of a finite list.
    Schedule Run() {
        for (bool progress = true; progress;) {
            progress = false;
            for (std::size_t r = 0; r < streams_.size(); ++r) {
                while (robots_[r].next < streams_[r].size() && Step(static_cast<int>(r))) progress = true;
            }
        }
        // A pass without progress while ops are left means the remaining robots wait for lock ops
        // that can no longer come, so the run stops with an error instead of giving a partial
        // schedule.
        for (std::size_t r = 0; r < streams_.size(); ++r)
            if (robots_[r].next < streams_[r].size())
                throw std::logic_error("the robots' sequences wait on each other at the load lock");
        // Wafer 0's exit, while the end is the latest exit of the lot. Both are 0 for a lot of no
        // wafers.
        s_.firstWafer = s_.exits.empty() ? 0 : s_.exits.front();
        s_.end = s_.exits.empty() ? 0 : *std::max_element(s_.exits.begin(), s_.exits.end());
        if (keep_) BuildTracks();
        return std::move(s_);
    }

private:
    // How far a robot has come: its next op, the time its last op ended and the place it stands
    // at, with -1 before its first op.
    struct RobotRun {
        std::size_t next = 0;
        Ms ready = 0;
        int at = -1;
    };
    // The station's say on when an op may start. The default value means at once; known is false
    // while the lock op before it has not run, and why is the text shown if the robot has to wait.
    struct Pre {
        bool known = true;
        Ms t = 0;
        std::string why;
    };
    // One pick or place away from the load lock, kept so that BuildTracks can tell the station's
    // side of it.
    struct PlaceEvent {
        Ms start, end;
        OpKind kind;
        int wafer;
    };

    // The lock's ops in the order it serves them, checked: a place finds it empty, a pick
    // takes the wafer last placed.
    void OrderLock() {
        // A model without a load lock leaves lock_ empty, and lockPos_ is then not read.
        if (m_.lockPlace < 0) return;
        // Sorting by phase, then side, puts the atmospheric robot (side 0) before the vacuum robot
        // within a phase. The index comes last so that a robot's own ops in a phase keep their
        // order.
        std::vector<std::tuple<long, int, int, int>> keys;  // phase, side, robot, index
        for (std::size_t r = 0; r < streams_.size(); ++r)
            for (std::size_t i = 0; i < streams_[r].size(); ++i)
                if (IsLock(m_, streams_[r][i]))
                    keys.emplace_back(streams_[r][i].phase, SideOf(m_, static_cast<int>(r)), static_cast<int>(r),
                                      static_cast<int>(i));
        std::sort(keys.begin(), keys.end());
        lockPos_.resize(streams_.size());
        // Ops elsewhere keep -1, so a position may only be looked up after IsLock has said yes.
        for (std::size_t r = 0; r < streams_.size(); ++r) lockPos_[r].assign(streams_[r].size(), -1);
        int content = -1;
        for (const auto& [phase, side, robot, index] : keys) {
            const Op& op = streams_[static_cast<std::size_t>(robot)][static_cast<std::size_t>(index)];
            // The content is the wafer in the lock, or -1 when empty. Place W1, pick W1, place W2
            // passes; two places in a row, or a pick of W2 while W1 is inside, is refused.
            if (op.kind == OpKind::Place ? content != -1 : content != op.wafer)
                throw std::logic_error("the load lock's phases do not alternate");
            content = op.kind == OpKind::Place ? op.wafer : -1;
            lockPos_[static_cast<std::size_t>(robot)][static_cast<std::size_t>(index)] = static_cast<int>(lock_.size());
            lock_.push_back({robot, index});
        }
        lockStart_.assign(lock_.size(), -1);
        lockEnd_.assign(lock_.size(), -1);
    }

    const Op& LockOp(int pos) const {
        const LockRef& l = lock_[static_cast<std::size_t>(pos)];
        return streams_[static_cast<std::size_t>(l.robot)][static_cast<std::size_t>(l.index)];
    }

    // Before lock op `pos`: the pump or vent it needs after the op before it.
    Ms Transition(int pos) const {
        // Side 0 is the atmospheric side and 1 the vacuum side. Ops next to each other on the same
        // side need no pressure change and cost nothing here.
        const int side = SideOf(m_, lock_[static_cast<std::size_t>(pos)].robot);
        const int before = pos == 0 ? 0 : SideOf(m_, lock_[static_cast<std::size_t>(pos) - 1].robot);  // starts vented
        if (side == before) return 0;
        return side == 1 ? m_.tool.loadLock.pump : m_.tool.loadLock.vent;
    }

    // Finds the earliest time the station allows op i of the robot, leaving out the robot's own
    // travel, which Step adds. At the lock the answer depends on the previous lock op, perhaps the
    // other robot's; elsewhere it depends on an earlier op at the same entry.
    Pre PreOf(int robot, std::size_t i) const {
        const Op& op = streams_[static_cast<std::size_t>(robot)][i];
        if (op.kind == OpKind::Swap) return {};
        const Entry& e = m_.entries[static_cast<std::size_t>(op.entry)];
        const std::string& where = m_.places[static_cast<std::size_t>(op.place)].name;
        if (IsLock(m_, op)) {
            const int pos = lockPos_[static_cast<std::size_t>(robot)][i];
            const Ms transition = Transition(pos);
            // The first lock op has nothing to wait for but the pump. The lock starts vented, so a
            // transition here can only be a pump down.
            if (pos == 0) return {true, transition, transition ? "waiting for " + where + " to pump down" : ""};
            const Ms before = lockEnd_[static_cast<std::size_t>(pos) - 1];
            // The previous lock op has no end time yet. Step then leaves this robot where it is,
            // and Run comes back to it after the others have moved on.
            if (before < 0) return {false, 0, ""};
            const int other = lock_[static_cast<std::size_t>(pos) - 1].robot;
            std::string why =
                transition ? "waiting for " + where + (SideOf(m_, robot) == 1 ? " to pump down" : " to vent")
                           : "waiting for " + m_.tool.robots[static_cast<std::size_t>(other)].name + " at " + where;
            // With the previous op ended at 40000 ms and a pump time of 15000, the op may start
            // from 55000.
            return {true, before + transition, std::move(why)};
        }
        const auto x = static_cast<std::size_t>(op.wafer);
        switch (e.kind) {
            case EntryKind::Source:
            case EntryKind::Sink:
                return {};
            case EntryKind::Aligner:
            case EntryKind::Step:
                if (op.kind == OpKind::Pick) {
                    const Ms in = placeEnd_[static_cast<std::size_t>(op.entry)][x];
                    if (in < 0) throw std::logic_error("a wafer is picked before it was placed");
                    // A wafer put down at 20000 ms with a time of 60000 can be picked from 80000.
                    // A missing place time is an error and not a reason to wait, because the
                    // sequence itself would be wrong.
                    return {true, in + e.time, "waiting for " + where + " to finish " + Wafer(op.wafer)};
                } else {
                    // Wafers take an entry's chambers in turn, so with 3 chambers wafer 7 follows
                    // wafer 4. A negative result means the chamber has not been used yet and is
                    // free at once.
                    const int before = op.wafer - e.chambers;  // the last wafer in this chamber
                    if (before < 0) return {};
                    const Ms out = pickEnd_[static_cast<std::size_t>(op.entry)][static_cast<std::size_t>(before)];
                    if (out < 0) throw std::logic_error("a chamber is loaded before it was emptied");
                    return {true, out + e.clean, "waiting for " + where + " to be cleaned"};
                }
            default:
                return {};
        }
    }

    // Drops intervals of no length, so callers can add a move or a wait without first checking
    // that it took any time.
    void Add(Track& t, Ms start, Ms end, State state, std::string what, int wafer = -1) {
        if (end > start) t.intervals.push_back({start, end, state, std::move(what), wafer});
    }

    // Does the robot's next op, or returns false and changes nothing when the lock op before it
    // has not run. The start is the later of the robot's arrival and the station's time: ready at
    // 10000 ms with a move of 2000 and a station free at 15000 gives busy to 12000, blocked to
    // 15000, then the op.
    bool Step(int robot) {
        RobotRun& rr = robots_[static_cast<std::size_t>(robot)];
        const Op& op = streams_[static_cast<std::size_t>(robot)][rr.next];
        const Pre pre = PreOf(robot, rr.next);
        if (!pre.known) return false;
        const Robot& bot = m_.tool.robots[static_cast<std::size_t>(robot)];
        const Ms arrive = rr.ready + MoveTime(m_, robot, rr.at, op.place);
        const Ms start = std::max(arrive, pre.t);
        const Ms end = start + OpTime(bot, op.kind);
        const std::string& where = m_.places[static_cast<std::size_t>(op.place)].name;
        if (keep_) {
            Track& t = s_.tracks[static_cast<std::size_t>(robot)];
            Add(t, rr.ready, arrive, State::Busy, "move to " + where);
            Add(t, arrive, start, State::Blocked, pre.why, op.wafer);
            switch (op.kind) {
                case OpKind::Pick:
                    Add(t, start, end, State::Busy, "pick " + Wafer(op.wafer) + " from " + where, op.wafer);
                    break;
                case OpKind::Place:
                    Add(t, start, end, State::Busy, "place " + Wafer(op.wafer) + " in " + where, op.wafer);
                    break;
                case OpKind::Swap:
                    Add(t, start, end, State::Busy, "swap at " + where);
                    break;
            }
        }
        // A swap turns the arms and moves no wafer in or out of a station, so there is no time to
        // record for later ops.
        if (op.kind != OpKind::Swap) {
            const auto e = static_cast<std::size_t>(op.entry);
            const auto x = static_cast<std::size_t>(op.wafer);
            (op.kind == OpKind::Place ? placeEnd_ : pickEnd_)[e][x] = end;
            const EntryKind kind = m_.entries[e].kind;
            // A wafer's start is when its pick at the source begins, its exit when its place at
            // the sink ends.
            if (kind == EntryKind::Source) s_.starts[x] = start;
            if (kind == EntryKind::Sink) s_.exits[x] = end;
            if (IsLock(m_, op)) {
                const int pos = lockPos_[static_cast<std::size_t>(robot)][rr.next];
                lockStart_[static_cast<std::size_t>(pos)] = start;
                // This end time is what lets the next lock op go ahead, which may belong to the
                // other robot.
                lockEnd_[static_cast<std::size_t>(pos)] = end;
            } else if (keep_) {
                events_[static_cast<std::size_t>(op.place)].push_back({start, end, op.kind, op.wafer});
            }
        }
        // The next op's travel is counted from this time and place, so both must be set before the
        // op index moves on.
        rr.ready = end;
        rr.at = op.place;
        ++rr.next;
        return true;
    }

    // Adds the places' tracks, then fills the gaps in all tracks with idle time and sums the
    // states. It runs after the last Step, since it needs the complete times.
    void BuildTracks() {
        const std::string vac = m_.tool.robots.size() > 1 ? m_.tool.robots[1].name : "";
        for (std::size_t p = 0; p < m_.places.size(); ++p) {
            const Place& place = m_.places[p];
            if (!place.resource) continue;
            const Entry& e = m_.entries[static_cast<std::size_t>(place.entry)];
            Track t{place.name,
                    static_cast<int>(p) == m_.lockPlace ? "load lock"
                    : e.kind == EntryKind::Aligner      ? "aligner"
                                                        : "chamber",
                    {}};
            if (static_cast<int>(p) == m_.lockPlace) {
                LockTrack(t);
            } else {
                const std::string& unloader =
                    m_.tool.robots[static_cast<std::size_t>(m_.robotOf[static_cast<std::size_t>(place.entry)])].name;
                const char* work = e.kind == EntryKind::Aligner ? "aligning " : "processing ";
                // Carries the end of the work from a place to the pick that follows it; the time
                // between the two is the wafer waiting for its robot.
                Ms done = 0;
                for (const PlaceEvent& ev : events_[p]) {
                    if (ev.kind == OpKind::Place) {
                        Add(t, ev.start, ev.end, State::Busy, "loading " + Wafer(ev.wafer), ev.wafer);
                        done = ev.end + e.time;
                        Add(t, ev.end, done, State::Busy, work + Wafer(ev.wafer), ev.wafer);
                    } else {
                        Add(t, done, ev.start, State::Blocked, Wafer(ev.wafer) + " done, waiting for " + unloader,
                            ev.wafer);
                        Add(t, ev.start, ev.end, State::Busy, "unloading " + Wafer(ev.wafer), ev.wafer);
                        // The clean cannot overlap the next load, because PreOf holds that place
                        // back until the pick's end plus the clean time.
                        Add(t, ev.end, ev.end + e.clean, State::Busy, "cleaning");
                    }
                }
            }
            s_.tracks.push_back(std::move(t));
        }
        // A last clean can run on after the last wafer is out, so the tracks reach to the latest
        // interval end and not just to the lot's end.
        Ms horizon = s_.end;
        for (const Track& t : s_.tracks)
            if (!t.intervals.empty()) horizon = std::max(horizon, t.intervals.back().end);
        for (Track& t : s_.tracks) {
            std::sort(t.intervals.begin(), t.intervals.end(),
                      [](const Interval& a, const Interval& b) { return a.start < b.start; });
            std::vector<Interval> full;
            Ms at = 0;
            for (Interval& i : t.intervals) {
                // Idle is whatever no interval covers. Intervals from 5 to 8 and 8 to 10 with a
                // horizon of 12 gain idle from 0 to 5 and from 10 to 12.
                if (i.start > at) full.push_back({at, i.start, State::Idle, "", -1});
                at = i.end;
                full.push_back(std::move(i));
            }
            if (horizon > at) full.push_back({at, horizon, State::Idle, "", -1});
            t.intervals = std::move(full);
            for (const Interval& i : t.intervals) {
                const Ms d = i.end - i.start;
                (i.state == State::Idle ? t.idle : i.state == State::Busy ? t.busy : t.blocked) += d;
            }
        }
    }

    // Tells the lock's time from the ordered lock ops: the pressure change, the wait for the
    // robot, then the op. Gaps it leaves become idle in BuildTracks.
    void LockTrack(Track& t) {
        int content = -1;
        for (std::size_t p = 0; p < lock_.size(); ++p) {
            const Op& op = LockOp(static_cast<int>(p));
            const Ms before = p == 0 ? 0 : lockEnd_[p - 1];
            const Ms transition = Transition(static_cast<int>(p));
            const int side = SideOf(m_, lock_[p].robot);
            const std::string held = content >= 0 ? " with " + Wafer(content) : "";
            Add(t, before, before + transition, State::Busy, (side == 1 ? "pumping down" : "venting") + held, content);
            const std::string& waiting = m_.tool.robots[static_cast<std::size_t>(lock_[p].robot)].name;
            // A wafer left inside after the pressure change makes the wait blocked time. An empty
            // lock counts as idle unless the same robot is in the middle of an exchange.
            if (content >= 0) {
                Add(t, before + transition, lockStart_[p], State::Blocked, Wafer(content) + " waiting for " + waiting,
                    content);
            } else if (p > 0 && transition == 0 && lock_[p - 1].robot == lock_[p].robot &&
                       LockOp(static_cast<int>(p) - 1).phase == op.phase) {
                // Emptied by a robot that is now fetching the next wafer: the lock's
                // exchange is under way and it can neither pump nor vent.
                Add(t, before, lockStart_[p], State::Blocked, "waiting for " + waiting + " to bring " + Wafer(op.wafer),
                    op.wafer);
            }
            Add(t, lockStart_[p], lockEnd_[p], State::Busy,
                (op.kind == OpKind::Place ? "loading " : "unloading ") + Wafer(op.wafer), op.wafer);
            content = op.kind == OpKind::Place ? op.wafer : -1;
        }
    }

    const Model& m_;
    int lot_;
    bool keep_;
    std::vector<std::vector<Op>> streams_;
    // The lock ops in serving order; lockStart_ and lockEnd_ share its index.
    std::vector<LockRef> lock_;
    // By robot and op index, the op's position in lock_, or -1 for ops elsewhere.
    std::vector<std::vector<int>> lockPos_;
    std::vector<Ms> lockStart_, lockEnd_;
    std::vector<std::vector<Ms>> placeEnd_, pickEnd_;
    std::vector<RobotRun> robots_;
    // By place, filled only when intervals are kept; the lock's ops are left out because lock_
    // covers them.
    std::vector<std::vector<PlaceEvent>> events_;
    Schedule s_;
};

}  // namespace

const char* StateName(State s) {
    switch (s) {
        case State::Idle:
            return "idle";
        case State::Busy:
            return "busy";
        case State::Blocked:
            return "blocked";
    }
    // Reached only by a value that is none of the three enumerators.
    return "";
}

// The steady cycle comes from separate runs whose length does not depend on this lot, so even a
// small lot costs those runs.
Schedule Simulate(const Model& m, int lot, bool intervals) {
    Schedule s = Runner(m, lot, intervals).Run();
    s.steadyCycle = SteadyCycle(m);
    return s;
}

// Returns the mean spacing over the shortest repeating pattern. Exits spaced 60000 and 64000 ms in
// turn fail at period 1 and match at period 2, with 124000 / 2 = 62000. If nothing repeats, the
// lot is made four times longer, up to 40000 wafers.
double SteadyCycle(const Model& m) {
    int held = 0;
    for (const Entry& e : m.entries) held += e.hold;
    // Two terms nearly equal make a long start before the tool settles: run longer then.
    for (int lot = 200 + 8 * held + 4 * m.hyper; lot <= 40000; lot *= 4) {
        const std::vector<Ms> out = Runner(m, lot, false).Run().exits;
        // The smallest period P whose spacing e[j + P] - e[j] repeats over 2P + 1 wafers
        // in the middle of the run, well past the filling and before the emptying.
        const int mid = lot / 2;
        // The bound of lot / 8 keeps the highest index, mid + 2 * period, within three quarters of
        // the lot, so the comparison stays inside the exits and away from the emptying.
        for (int period = 1; period <= std::min(lot / 8, 4 * m.hyper + 16); ++period) {
            const Ms d = out[static_cast<std::size_t>(mid + period)] - out[static_cast<std::size_t>(mid)];
            bool same = true;
            // Compares with == because the times are whole milliseconds; a true repeat matches
            // exactly.
            for (int j = mid - period; j <= mid + period && same; ++j)
                same = out[static_cast<std::size_t>(j + period)] - out[static_cast<std::size_t>(j)] == d;
            if (same) return static_cast<double>(d) / period;
        }
    }
    return 0;
}

}  // namespace flow
