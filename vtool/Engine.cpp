// The virtual tool's engine.
//
// [SECTION] Names and the engine's own refusals
// [SECTION] Construction and the interface
// [SECTION] The clock
// [SECTION] Starting a command: its plan and the check of its whole path
// [SECTION] Answers
// [SECTION] The immediate commands
#include "vtool/Engine.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "motion/Equipment.h"
#include "track/EventLog.h"
#include "track/Tracker.h"
#include "ui/Controls.h"

namespace vtool {

namespace {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

// Runs the virtual tool on a virtual clock. HandleLine parses a request, answers immediate
// commands on the spot and queues the others by unit; a unit carries out one task at a time while
// the units run side by side. RunTo hops from one instant to the next, and Instant does the work
// of each: it drives the running tasks, starts waiting ones that pass Plan and Check, and hands
// the difference to the tool through Flush. Answers come after the flush, because Done reads the
// tool and its tracker rather than the plan. The Model read at the start of an instant is the
// baseline for its changes.
static_assert(motion::kTransferTickMs == track::kTickMs, "the motion's tick and the event log's are one tick");

//-----------------------------------------------------------------------------
// [SECTION] Names and the engine's own refusals
//-----------------------------------------------------------------------------

// Refusals that are no interlock: the tool's own state of work.
struct EngineRule {
    const char* name;
    const char* message;  // {unit} and {depth} filled in
};
constexpr EngineRule kQueueFull{"queue-full",
                                "the {unit}'s queue is full ({depth} waiting): wait for an answer before sending more"};
constexpr EngineRule kAnimationPlaying{
    "animation-playing", "the transfer animation is playing: stop it (Anime Stop) before commanding the tool"};

// Indexed by unit number, so the order must follow the Engine's unit constants. UnitOf also counts
// on the four valves standing together here in the order of kValveNames.
const char* const kUnitNames[Engine::kUnits] = {"ATM", "VAC", "DV",  "GV1", "GV3", "GV4",
                                                "PM1", "PM2", "ALG", "LP1", "LP2"};
// Indexed directly by the model's valve value; the order must follow kValveOpen, kValveClose and
// kValveMoving.
const char* const kValveStates[] = {"open", "closed", "moving"};
const char* const kPinStates[] = {"up", "mid", "down"};
// Such a task keeps running to its end; Emit drops whatever would be addressed to this number.
constexpr int kGone = -2;  // a task whose client went away

// Any name but ATM and RBT1 gives robot 1, so the name must have passed the parser's check first.
int RobotOf(const std::string& name) { return name == "ATM" || name == "RBT1" ? 0 : 1; }
int IndexOf(std::span<const std::string_view> names, const std::string& name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    // Callers use the result as an index without testing it, so they depend on the parser having
    // let through names of the table alone.
    return -1;
}
// The panel's valve index (track::Valve) of a command's valve name.
int ValveIndex(const std::string& name) {
    // This is the tracker's numbering, which indexes Model::Valve. UnitOf numbers valves by their
    // place in kValveNames instead; the two must not be mixed.
    for (int v = 0; v < track::kValves; ++v)
        if (name == track::ValveName(v)) return v;
    return -1;
}
int PinState(const std::string& name) { return name == "up" ? kPinUp : name == "mid" ? kPinMid : kPinDown; }

// The unit a queued command runs on.
int UnitOf(const json& r) {
    // The result picks the queue, and so decides which commands wait for each other: pick and move
    // on one robot do, a valve and a robot do not. GV3 stands at index 2 of kValveNames, so it
    // runs on kDvUnit + 2.
    const std::string cmd = r.at("cmd");
    if (cmd == "move" || cmd == "pick" || cmd == "place")
        return RobotOf(r.at("robot")) == 0 ? Engine::kAtm : Engine::kVac;
    if (cmd == "valve") return Engine::kDvUnit + IndexOf(kValveNames, r.at("valve"));
    if (cmd == "pins" || cmd == "plasma") return r.at("pm") == "PM1" ? Engine::kPm1Unit : Engine::kPm2Unit;
    if (cmd == "dock" || cmd == "undock") return r.at("port") == "LP1" ? Engine::kLp1Unit : Engine::kLp2Unit;
    return Engine::kAlignerUnit;  // align
}

// These never enter a queue, so they are answered even while each unit is busy. A new queued
// command needs a branch in UnitOf, a new immediate one an entry here.
bool IsImmediate(std::string_view cmd) {
    return cmd == "status" || cmd == "map" || cmd == "abort" || cmd == "step" || cmd == "quit";
}

// Replaces the first occurrence of each blank and leaves a text without blanks as it is. With unit
// "ATM" and depth 4 the queue-full message begins "the ATM's queue is full (4 waiting)".
std::string Fill(std::string text, const std::string& unit, int depth) {
    for (auto [blank, value] :
         {std::pair<std::string, std::string>{"{unit}", unit}, {"{depth}", std::to_string(depth)}})
        if (const std::size_t at = text.find(blank); at != std::string::npos) text.replace(at, blank.size(), value);
    return text;
}

// A pose in scene units, as the panel's labels show it.
ojson PoseJson(const Model& m, int robot) {
    // Undoes the scaling of Plan: 900 track-bar positions of T, at 10 to the degree, are given as
    // 90.0.
    ojson p;
    for (int a = 0; a < 4; ++a)
        p[std::string(kAxisNames[a])] = static_cast<double>(m.Axes[robot][a]) / kAxisRanges[a].perUnit;
    return p;
}

// Whether a job moves anything in between its key times: axes, or the aligner.
bool Moves(const Job& job) { return job.sweep || !job.segments.empty(); }

// The message is left out, so a breach counts as the same one while its rule and place stay the
// same, even if its wording changes on the way.
std::string BreachKey(const track::Breach& b) { return b.rule + "\n" + b.where; }

// A request's value in an answer (the parser's JSON keeps no key order, answers do).
ojson Ord(const json& v) { return ojson::parse(v.dump()); }

// Free of any Task, since a line that failed to parse has no command to make one from; the id is
// then null.
ojson ErrorAnswer(const json& id, std::int64_t time, const std::string& field, const std::string& message) {
    ojson e;
    e["reply"] = "error";
    e["id"] = Ord(id);
    e["time"] = time;
    e["field"] = field;
    e["message"] = message;
    return e;
}

}  // namespace

const char* ClockName(Clock c) {
    switch (c) {
        case Clock::RealTime:
            return "realtime";
        case Clock::LockStep:
            return "lockstep";
        case Clock::Fast:
            return "fast";
    }
    return "";
}

// Compares with ClockName's own spellings, so both directions stay in step. On an unknown name
// `out` is left untouched.
bool ParseClock(std::string_view name, Clock& out) {
    for (Clock c : {Clock::RealTime, Clock::LockStep, Clock::Fast})
        if (name == ClockName(c)) {
            out = c;
            return true;
        }
    return false;
}

const char* Engine::UnitName(int unit) { return unit >= 0 && unit < kUnits ? kUnitNames[unit] : ""; }

//-----------------------------------------------------------------------------
// [SECTION] Construction and the interface
//-----------------------------------------------------------------------------

Engine::Engine(Tool& tool, Settings settings, Clock clock)
    : tool_(tool), settings_(settings), clock_(clock), panel_(tool), teach_(tool.State().TeachTable) {
    // What the log already held is not reported to clients. The Flush below then moves the count
    // past the events of setting the carriers.
    eventsSeen_ = tool_.Tracking().Events().Count();
    const Model base = panel_.Read();
    Model start = base;
    start.Foup = settings_.Carriers;
    std::vector<Out> ignored;  // the start is no one's answer
    Flush(base, start, ignored);
}

Engine::~Engine() = default;

// The lines returned are not all for this client: catching up with the clock, or starting the
// task, can bring events for everyone and answers to others.
std::vector<Out> Engine::HandleLine(int client, std::string_view line, std::int64_t now) {
    std::vector<Out> out;
    if (clock_ == Clock::RealTime) {
        // Virtual time 0 is the first call of HandleLine or Advance, whichever comes first. If
        // that call has now = 5000, one at 5250 runs the tool to 250.
        if (!originSet_) {
            origin_ = now;
            originSet_ = true;
        }
        // Catches up before the request is looked at, so that it is stamped, planned and checked
        // against the tool as it stands now.
        RunTo(now - origin_, out);
    }
    Parsed p;
    // The length is tested before any parsing. The row then stays null and the field empty, which
    // makes ok() false and blames the line itself.
    if (line.size() > kMaxLineBytes)
        p.message = "the line is longer than " + std::to_string(kMaxLineBytes) +
                    " bytes; a request is one short JSON object on one line";
    else
        p = ParseRequest(line);
    if (!p.ok()) {
        Emit(out, client, ErrorAnswer(p.id, now_, p.field, p.message));
        return out;
    }
    // Comes before the test for a session that is ending, so status and abort still work while
    // quit waits for the running tasks.
    if (IsImmediate(p.row->name)) {
        for (Out& o : Immediate(client, p)) out.push_back(std::move(o));
        return out;
    }
    // quitting_ holds while quit is still waiting for its answer, quit_ once it has been given.
    if (quitting_ || quit_) {
        Emit(out, client,
             ErrorAnswer(p.id, now_, "cmd",
                         "the session is ending (quit was asked): " + std::string(p.row->name) + " is not taken"));
        return out;
    }
    Task t;
    t.client = client;
    t.id = p.id;
    t.request = p.request;
    t.cmd = std::string(p.row->name);
    t.unit = UnitOf(p.request);
    // The depth counts waiting tasks, not the running one: with a depth of 2, one may run and two
    // wait, and the next is refused. An idle unit takes a command even at depth 0.
    if ((running_[t.unit] || !waiting_[t.unit].empty()) &&
        static_cast<int>(waiting_[t.unit].size()) >= settings_.QueueDepth) {
        Refuse(out, t,
               {kQueueFull.name, UnitName(t.unit), Fill(kQueueFull.message, UnitName(t.unit), settings_.QueueDepth)});
        return out;
    }
    waiting_[t.unit].push_back(std::move(t));
    // Starts the task at the present time if its unit is free. One that takes no time is also
    // finished and answered within this call, whichever clock is in use.
    Instant(out);
    return out;
}

std::vector<Out> Engine::Advance(std::int64_t now) {
    std::vector<Out> out;
    switch (clock_) {
        case Clock::RealTime:
            if (!originSet_) {
                origin_ = now;
                originSet_ = true;
            }
            RunTo(now - origin_, out);
            break;
        case Clock::Fast:
            // Jumps to the earliest end among the running tasks, so the caller can take in new
            // requests between two answers. With nothing running, virtual time stands still.
            if (const auto due = NextAnswer()) RunTo(*due, out);
            break;
        case Clock::LockStep:
            // Time moves here through the `step` command alone.
            break;
    }
    return out;
}

// A virtual time, counted from origin_ in real time, not the caller's own; empty when nothing that
// runs has a change ahead.
std::optional<std::int64_t> Engine::NextChange() const { return NextInstant(); }

// Waiting tasks of the client are dropped without being carried out. Running ones go on, since
// their changes are partly made already, and a pending quit still ends the session.
void Engine::Forget(int client) {
    for (auto& queue : waiting_)
        queue.erase(std::remove_if(queue.begin(), queue.end(), [&](const Task& t) { return t.client == client; }),
                    queue.end());
    for (auto& t : running_)
        if (t && t->client == client) t->client = kGone;
    if (quitting_ && quitting_->client == client) quitting_->client = kGone;
}

bool Engine::Idle() const {
    for (int u = 0; u < kUnits; ++u)
        if (running_[u] || !waiting_[u].empty()) return false;
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] The clock
//-----------------------------------------------------------------------------

std::optional<std::int64_t> Engine::NextInstant() const {
    std::optional<std::int64_t> next;
    const auto take = [&](std::int64_t t) {
        // Strictly later than now_: an instant equal to now_ has been dealt with, and giving it
        // back would keep RunTo looping on the spot.
        if (t > now_ && (!next || t < *next)) next = t;
    };
    bool moving = false;
    for (const auto& t : running_) {
        if (!t) continue;
        moving |= Moves(t->job);
        for (std::int64_t k : KeyTimes(t->job)) take(t->start + k);
    }
    // While an axis moves the drawn tool follows it at the sample interval; the rest
    // (a valve, a plasma, docking) changes only at its key times.
    if (moving) take((now_ / settings_.SampleMs + 1) * settings_.SampleMs);
    return next;
}

std::optional<std::int64_t> Engine::NextAnswer() const {
    std::optional<std::int64_t> next;
    for (const auto& t : running_)
        if (t && (!next || t->start + t->job.ms < *next)) next = t->start + t->job.ms;
    return next;
}

void Engine::RunTo(std::int64_t t, std::vector<Out>& out) {
    // Asked afresh each round, because Instant may finish tasks and start others whose key times
    // were not known before.
    while (const auto next = NextInstant()) {
        if (*next > t) break;
        now_ = *next;
        Instant(out);
    }
    // Keeps virtual time from going back when the caller's clock gives an earlier time than the
    // one already reached.
    now_ = std::max(now_, t);
    FollowClock();
    Report(out);
}

// The event log's clock follows the virtual one, a tick every track::kTickMs.
void Engine::FollowClock() {
    // One call for each whole tick passed, so a jump over three ticks gives three calls. ticks_
    // counts those given since the engine was made.
    while ((ticks_ + 1) * track::kTickMs <= now_) {
        tool_.TrackingTicked();
        ++ticks_;
    }
}

void Engine::Instant(std::vector<Out>& out) {
    // Before any change of this instant, so that the log stamps the changes with the tick they
    // fall in.
    FollowClock();
    // Read afresh each time, so a change made by a user in the window is part of the baseline and
    // is not undone by the flush.
    Model base = panel_.Read();
    Model m = base;
    int handOvers = 0;
    std::vector<Task> finished;
    for (auto& running : running_) {
        if (!running) continue;
        Drive(*running, m, base, handOvers, out);
        // Tested after Drive, so the settings due at the very end are applied before the task
        // leaves its unit.
        if (now_ >= running->start + running->job.ms) {
            finished.push_back(std::move(*running));
            running.reset();
        }
    }
    std::vector<Out> starts;  // refusals of what was to start: told after what ended
    for (int u = 0; u < kUnits; ++u) {
        // A loop, not a single try: a refused task or one that takes no time leaves the unit free,
        // and the next in the queue gets its turn at the same instant.
        while (!running_[u] && !waiting_[u].empty()) {
            Task t = std::move(waiting_[u].front());
            waiting_[u].pop_front();
            if (!Start(t, m, starts)) continue;
            // Applies what is due at time 0 right away, so that units started later in this loop
            // are checked against it.
            Drive(t, m, base, handOvers, out);
            if (t.job.ms == 0)
                finished.push_back(std::move(t));
            else
                running_[u] = std::move(t);
        }
    }
    // Must come before the answers: Done reads poses, states and wafer ids back from the tool. It
    // also puts the events ahead of the `done` they belong to.
    Flush(base, m, out);
    for (Task& t : finished) Done(out, t);
    for (Out& o : starts) out.push_back(std::move(o));
    EndIfQuitting(out);
}

// `quit` is answered once everything before it is: then the session ends.
void Engine::EndIfQuitting(std::vector<Out>& out) {
    // Called wherever the last task may have gone: after an instant, after an abort, and by quit
    // itself, which is answered at once when nothing runs.
    if (!quitting_ || !Idle()) return;
    ojson a = Answer("done", *quitting_);
    a["start"] = quitting_->start;
    a["end"] = now_;
    Emit(out, quitting_->client, a);
    quitting_.reset();
    quit_ = true;
}

// Brings a task up to now_: first the axes, then each setting that has come due. nextSetting
// remembers how far it got, so calling this twice at the same time applies nothing twice. Settings
// must be in order of time, as the loop stops at the first one not yet due.
void Engine::Drive(Task& t, Model& m, Model& base, int& handOvers, std::vector<Out>& out) {
    const std::int64_t into = now_ - t.start;
    SampleMotion(t.job, into, m);
    const auto& settings = t.job.settings;
    while (t.nextSetting < settings.size() && settings[t.nextSetting].at <= into) {
        const Setting& s = settings[t.nextSetting++];
        if (s.kind != SetKind::HandOver) {
            ApplySetting(s, t.job.robot, m);
            continue;
        }
        // The tracker tells a hand-over from one wafer gone and one come: one to a look.
        if (handOvers > 0) {
            // If both robots hand over at the same instant, the first exchange is flushed before
            // the second is made. The record flushed becomes the new baseline, so the final Flush
            // sends just what came after it.
            Flush(base, m, out);
            base = m;
            handOvers = 0;
        }
        if (ApplySetting(s, t.job.robot, m)) {
            ++handOvers;
            // Kept for Done, which names this place as the `from` of a pick or the `to` of a
            // place.
            t.handOver = s.index;
        }
    }
}

void Engine::Flush(const Model& from, const Model& to, std::vector<Out>& out) {
    if (!(from == to)) {
        std::vector<ControlChange> changes;
        std::vector<SlotChange> slots;
        panel_.Changes(from, to, changes, slots);
        // Apply gives an empty text on success. A refusal here means that plan and panel disagree,
        // which no client can put right, so it is thrown instead of answered.
        if (std::string why = tool_.Apply(changes, slots); !why.empty())
            throw std::logic_error("the virtual tool made a change the panel refuses: " + why);
    }
    Report(out);
}

// What the tool's event log recorded since the last look, as events: the engine's own
// changes, and any other (a user's in the window).
void Engine::Report(std::vector<Out>& out) {
    const track::EventLog& log = tool_.Tracking().Events();
    // Count runs on over the log's whole life while Kept holds the entries still stored, so the
    // number is capped. With 120 counted, 100 seen and 15 kept, the last 15 are reported.
    const std::int64_t fresh =
        std::min<std::int64_t>(log.Count() - eventsSeen_, static_cast<std::int64_t>(log.Kept().size()));
    for (auto e = log.Kept().end() - fresh; e != log.Kept().end(); ++e) {
        ojson line;
        line["event"] = track::KindName(e->Kind);
        // The time is that of this report; the tick below is the event's own.
        line["time"] = now_;
        line["tick"] = e->Tick;
        if (!e->Wafer.empty()) line["wafer"] = e->Wafer;
        if (e->From != track::kNowhere) line["from"] = track::PlaceName(e->From);
        if (e->To != track::kNowhere) line["to"] = track::PlaceName(e->To);
        if (!e->Where.empty()) line["where"] = e->Where;
        if (!e->Rule.empty()) line["rule"] = e->Rule;
        line["message"] = e->Message;
        Emit(out, kEveryClient, line);
    }
    eventsSeen_ = log.Count();
}

//-----------------------------------------------------------------------------
// [SECTION] Starting a command: its plan and the check of its whole path
//-----------------------------------------------------------------------------

bool Engine::Start(Task& t, Model& m, std::vector<Out>& out) {
    // False means the task is finished with: its refusal or error is already in `out`, and the
    // caller goes on to the next one waiting.
    if (tool_.State().AnimRunning || tool_.State().RbtTestRunning) {
        Refuse(out, t, {kAnimationPlaying.name, "", kAnimationPlaying.message});
        return false;
    }
    std::string error;
    std::optional<Job> job = Plan(t, m, error);
    if (!job) {
        // The field is fixed because Plan sets its error text in one place, for an axis target
        // beyond its track bar.
        Emit(out, t.client, ErrorAnswer(t.id, now_, "axes", error));
        return false;
    }
    t.job = std::move(*job);
    t.start = now_;
    t.nextSetting = 0;
    // Check works on a copy, so a refused task has changed nothing in `m`.
    if (const auto refusal = Check(t, m)) {
        Refuse(out, t, *refusal);
        return false;
    }
    return true;
}

std::optional<Job> Engine::Plan(Task& t, const Model& m, std::string& error) const {
    const json& r = t.request;
    const auto text = [&](const char* key, const char* otherwise = "") {
        return r.contains(key) ? r.at(key).get<std::string>() : std::string(otherwise);
    };
    Job job;
    if (t.cmd == "move") {
        const int robot = RobotOf(r.at("robot"));
        if (r.contains("axes")) {
            // Starts from the present pose, so axes the request does not name stay where they are.
            Pose target = m.Axes[robot];
            for (const auto& [key, value] : r.at("axes").items()) {
                const int a = IndexOf(kAxisNames, key);
                // Rounded, not cut off: 0.29 * 100 comes out just under 29 in floating point, and
                // a plain cast would give position 28.
                const long long position = std::llround(value.get<double>() * kAxisRanges[a].perUnit);
                // The parser knows one range for each axis; here the bar of this very robot is
                // asked.
                const auto [lo, hi] = panel_.Range(robot, a);
                if (position < lo || position > hi) {
                    error = "axes." + key + ": the track bar goes from " + std::to_string(lo) + " to " +
                            std::to_string(hi) + ", not " + std::to_string(position);
                    return std::nullopt;
                }
                target[a] = static_cast<int>(position);
            }
            return PlanMove(m, settings_, teach_, robot, target);
        }
        const std::string station = text("station");
        // Requests count slots from 1, the model from 0, so slot 1 becomes 0. Without a slot the
        // one the ATM robot has now is kept.
        const int slot = r.contains("slot") ? r.at("slot").get<int>() - 1 : m.AtmSlot;
        const Pose target =
            StationPose(teach_, robot, station, slot, r.value("extended", false), text("level", "down") == "up");
        job = PlanMove(m, settings_, teach_, robot, target);
        // Goes in front because its time is 0 and Drive needs the settings in order of time.
        if (robot == 0 && (station == "LP1" || station == "LP2"))
            job.settings.insert(job.settings.begin(), Setting{0, SetKind::AtmSlot, 0, slot});
        return job;
    }
    if (t.cmd == "pick" || t.cmd == "place") {
        const int slot = r.contains("slot") ? r.at("slot").get<int>() - 1 : 0;
        return PlanHandOver(m, settings_, teach_, RobotOf(r.at("robot")), text("station"), slot, t.cmd == "pick");
    }
    if (t.cmd == "valve") {
        const int v = ValveIndex(text("valve"));
        const int target = text("action") == "open" ? kValveOpen : kValveClose;
        // Already there: the job stays empty, with no moving phase.
        if (m.Valve[v] == target) return job;
        // With ValveMs at 2000 the valve shows moving from 0 and its target at 2000. With 0 the
        // moving phase is left out and the target is set at once.
        if (settings_.ValveMs > 0) job.settings.push_back({0, SetKind::Valve, v, kValveMoving});
        job.settings.push_back({settings_.ValveMs, SetKind::Valve, v, target});
        job.ms = settings_.ValveMs;
        return job;
    }
    if (t.cmd == "pins") {
        const int pm = IndexOf(kPmNames, text("pm"));
        const int target = PinState(text("position"));
        if (m.Pins[pm] == target) return job;
        // Passes through mid like a valve through moving. A request for mid itself shows it at
        // once, yet still takes the full PinsMs.
        if (settings_.PinsMs > 0) job.settings.push_back({0, SetKind::Pins, pm, kPinMid});
        job.settings.push_back({settings_.PinsMs, SetKind::Pins, pm, target});
        job.ms = settings_.PinsMs;
        return job;
    }
    if (t.cmd == "plasma") {
        const int pm = IndexOf(kPmNames, text("pm"));
        const bool on = text("action") == "on";
        job.settings.push_back({0, SetKind::Plasma, pm, on});
        // With ms at 3000 the plasma goes on at 0 and off at 3000, and the unit stays busy until
        // then, so its `done` says "off". Without ms the command ends at once and the plasma stays
        // on.
        if (on && r.contains("ms")) {
            job.ms = r.at("ms").get<std::int64_t>();
            job.settings.push_back({job.ms, SetKind::Plasma, pm, 0});
        }
        return job;
    }
    if (t.cmd == "dock" || t.cmd == "undock") {
        const int port = IndexOf(kPortNames, text("port"));
        const bool dock = t.cmd == "dock";
        if (m.Dock[port] == dock) return job;
        job.ms = settings_.DockMs;
        // Docking holds the FOUP at the end; undocking lets go of it at once.
        job.settings.push_back({dock ? job.ms : 0, SetKind::Dock, port, dock});
        return job;
    }
    // align
    job.sweep = true;
    job.ms = settings_.AlignMs;
    return job;
}

// The job run ahead of time on a copy of the record, together with everything already
// running, through every instant the tool will see: any rule the tool does not already
// break that breaks on the way refuses it, and so does a hand-over that finds no wafer
// to take or leave.
std::optional<Engine::Refusal> Engine::Check(const Task& candidate, const Model& m) const {
    Model sim = m;
    std::set<std::string> before;
    // Breaches that stand already are not held against the candidate; otherwise one of them would
    // refuse every command, even the one that would clear it.
    for (const track::Breach& b : track::CheckInterlocks(LookOf(sim, teach_))) before.insert(BreachKey(b));

    struct Ahead {
        const Job* job;
        std::int64_t start;
        std::size_t next;
    };
    std::vector<Ahead> jobs;
    // Each job gets its own counter, starting from what Drive has applied, so that looking ahead
    // leaves the real tasks' nextSetting alone. Tasks still waiting are left out; they are checked
    // when their own turn comes.
    for (const auto& t : running_)
        if (t) jobs.push_back({&t->job, t->start, t->nextSetting});
    jobs.push_back({&candidate.job, now_, 0});

    std::int64_t moving = now_;  // the samples the tool will see run until the last axis stops
    // A set, so that times shared by several jobs are looked at once and in rising order.
    std::set<std::int64_t> instants{now_};
    for (const Ahead& a : jobs) {
        if (Moves(*a.job)) moving = std::max(moving, a.start + a.job->ms);
        for (std::int64_t k : KeyTimes(*a.job))
            if (a.start + k >= now_) instants.insert(a.start + k);
    }
    // The same grid as in NextInstant. At 50, with an interval of 20 and motion until 100, it adds
    // 60 and 80.
    for (std::int64_t t = (now_ / settings_.SampleMs + 1) * settings_.SampleMs; t < moving; t += settings_.SampleMs)
        instants.insert(t);

    for (std::int64_t t : instants) {
        for (Ahead& a : jobs) {
            const std::int64_t into = t - a.start;
            SampleMotion(*a.job, into, sim);
            const auto& settings = a.job->settings;
            while (a.next < settings.size() && settings[a.next].at <= into) {
                const Setting& s = settings[a.next++];
                if (s.kind == SetKind::HandOver) {
                    // Judged just before the exchange is applied, while the wafer is still on its
                    // old side. Of several broken rules the first is reported.
                    const auto broken = track::CheckHandOver(LookOf(sim, teach_), a.job->robot, s.index, s.value != 0);
                    if (!broken.empty()) return Refusal{broken[0].rule, broken[0].where, broken[0].message};
                }
                ApplySetting(s, a.job->robot, sim);
            }
        }
        // Looked at after every job has been brought to time t, since a state with some jobs moved
        // and others not would raise breaches that belong to no instant.
        for (const track::Breach& b : track::CheckInterlocks(LookOf(sim, teach_)))
            if (!before.count(BreachKey(b))) return Refusal{b.rule, b.where, b.message};
    }
    return std::nullopt;
}

//-----------------------------------------------------------------------------
// [SECTION] Answers
//-----------------------------------------------------------------------------

void Engine::Emit(std::vector<Out>& out, int client, const ojson& line) const {
    if (client == kGone) return;
    // Written without indentation, which keeps each answer on one line. Bytes that are not valid
    // UTF-8 are replaced; the default handler would throw.
    out.push_back({client, line.dump(-1, ' ', false, ojson::error_handler_t::replace)});
}

ojson Engine::Answer(const char* reply, const Task& t) const {
    ojson a;
    a["reply"] = reply;
    a["id"] = Ord(t.id);
    a["cmd"] = t.cmd;
    a["time"] = now_;
    return a;
}

void Engine::Refuse(std::vector<Out>& out, const Task& t, const Refusal& r) const {
    ojson a = Answer("refused", t);
    a["rule"] = r.rule;
    a["where"] = r.where;
    a["message"] = r.message;
    Emit(out, t.client, a);
}

std::string Engine::WaferId(track::Place p) const {
    const track::Tracker& wafers = tool_.Tracking().Wafers();
    // kNowhere is sorted out before the tracker is asked. An empty id means no wafer there.
    const int w = p == track::kNowhere ? -1 : wafers.WaferAt(p);
    return w >= 0 ? wafers.Wafers()[w].Id : std::string();
}

void Engine::Done(std::vector<Out>& out, const Task& t) {
    ojson a = Answer("done", t);
    a["start"] = t.start;
    a["end"] = t.start + t.job.ms;
    const json& r = t.request;
    const Model m = panel_.Read();
    // Robot commands are told apart by the robot number in their job, and all of them report a
    // pose.
    if (t.job.robot >= 0) {
        a["robot"] = track::ArmName(t.job.robot);
        a["pose"] = PoseJson(m, t.job.robot);
        if (t.cmd == "pick" || t.cmd == "place") {
            const track::Place hand = track::HandOf(t.job.robot);
            // By now the wafer has changed sides, so it is looked up where it arrived: in the hand
            // after a pick, at the hand-over place after a place.
            a["wafer"] = WaferId(t.cmd == "pick" ? hand : t.handOver);
            a["from"] = track::PlaceName(t.cmd == "pick" ? t.handOver : hand);
            a["to"] = track::PlaceName(t.cmd == "pick" ? hand : t.handOver);
        }
    } else if (t.cmd == "valve") {
        a["valve"] = r.at("valve").get<std::string>();
        a["state"] = kValveStates[m.Valve[ValveIndex(r.at("valve"))]];
    } else if (t.cmd == "pins") {
        const int pm = IndexOf(kPmNames, r.at("pm"));
        a["pm"] = r.at("pm").get<std::string>();
        a["position"] = kPinStates[m.Pins[pm]];
    } else if (t.cmd == "plasma") {
        a["pm"] = r.at("pm").get<std::string>();
        a["plasma"] = m.Plasma[IndexOf(kPmNames, r.at("pm"))] ? "on" : "off";
    } else if (t.cmd == "dock" || t.cmd == "undock") {
        a["port"] = r.at("port").get<std::string>();
        a["docked"] = m.Dock[IndexOf(kPortNames, r.at("port"))];
    }
    Emit(out, t.client, a);
}

//-----------------------------------------------------------------------------
// [SECTION] The immediate commands
//-----------------------------------------------------------------------------

std::vector<Out> Engine::Immediate(int client, const Parsed& p) {
    std::vector<Out> out;
    // Serves mainly to carry id, command and start time into Answer; only quit keeps it beyond
    // this call.
    Task t;
    t.client = client;
    t.id = p.id;
    t.cmd = std::string(p.row->name);
    t.start = now_;
    const json& r = p.request;
    if (t.cmd == "step") {
        if (clock_ == Clock::RealTime) {
            Emit(out, client,
                 ErrorAnswer(p.id, now_, "cmd",
                             "step moves the lock-step clock; this session runs in real time (--clock lockstep)"));
            return out;
        }
        // Everything that ends or happens on the way goes into `out` ahead of the step's own
        // answer. A step of 500 at 1200 answers with start 1200 and end 1700.
        RunTo(now_ + r.at("ms").get<std::int64_t>(), out);
    } else if (t.cmd == "abort") {
        // RunTo may have set the clock past the last sample; this brings the axes to the present
        // time first. Tasks ending exactly now are still answered as done.
        Instant(out);  // the robots stop where they stand now
        // Of the running tasks just those of the robots are stopped; a valve, pins, plasma,
        // docking or the aligner runs on to its end.
        std::vector<int> units{kAtm, kVac};
        if (r.contains("robot")) units = {RobotOf(r.at("robot")) == 0 ? kAtm : kVac};
        ojson stopped = ojson::array();
        const auto abort = [&](Task& task) {
            // Goes to the client that sent the task, with the id of the abort as `by`. The abort's
            // own answer lists the ids of all it stopped.
            ojson a = Answer("aborted", task);
            a["by"] = Ord(p.id);
            Emit(out, task.client, a);
            stopped.push_back(Ord(task.id));
        };
        for (int u : units)
            if (running_[u]) {
                abort(*running_[u]);
                // With its task gone nothing drives the robot any more, so its axes stay at the
                // pose just flushed.
                running_[u].reset();
            }
        for (int u = 0; u < kUnits; ++u) {
            // With a robot named, its queue alone is emptied; without one, the queues of all units
            // are. A task left waiting for a stopped robot would start at the next instant.
            if (r.contains("robot") && u != units[0]) continue;
            for (Task& task : waiting_[u]) abort(task);
            waiting_[u].clear();
        }
        ojson a = Answer("done", t);
        a["start"] = t.start;
        a["end"] = now_;
        a["aborted"] = stopped;
        Emit(out, client, a);
        // The abort may have removed the last thing a pending quit was waiting for.
        EndIfQuitting(out);
        return out;
    } else if (t.cmd == "quit") {
        if (quitting_) {
            Emit(out, client,
                 ErrorAnswer(p.id, now_, "cmd", "quit was asked already: the session ends once what runs is answered"));
            return out;
        }
        quitting_ = std::move(t);
        EndIfQuitting(out);
        return out;
    }
    ojson a = Answer("done", t);
    a["start"] = t.start;
    a["end"] = now_;
    // Read after a step has run, so the state given is that of the step's end.
    const Model m = panel_.Read();
    if (t.cmd == "map") {
        const ojson map = MapJson(IndexOf(kPortNames, r.at("port")), m);
        for (const auto& [key, value] : map.items()) a[key] = value;
    } else if (t.cmd == "status" || t.cmd == "step") {
        a["clock"] = ClockName(clock_);
        a["state"] = StateJson(m);
    }
    Emit(out, client, a);
    return out;
}

ojson Engine::MapJson(int port, const Model& m) const {
    ojson map;
    map["port"] = kPortNames[port];
    map["foup"] = m.Foup[port];
    map["docked"] = m.Dock[port];
    map["slots"] = ojson::array();
    // Returns with an empty slots array, so the field is there in either case.
    if (!m.Foup[port]) return map;  // no carrier, no map
    for (int slot = 0; slot < kFoupSlotCount; ++slot) {
        ojson s;
        s["slot"] = slot + 1;
        // Occupancy comes from the model, the wafer's id from the tracker.
        const bool occupied = m.Slots[port][slot];
        s["state"] = occupied ? "occupied" : "empty";
        if (occupied) s["wafer"] = WaferId(track::SlotPlace(port, slot));
        map["slots"].push_back(s);
    }
    return map;
}

ojson Engine::StateJson(const Model& m) const {
    ojson s;
    const track::Look look = LookOf(m, teach_);
    // An empty place gives null, so the field stays in the answer instead of being left out.
    const auto idOrNull = [&](track::Place p) -> ojson {
        const std::string id = WaferId(p);
        return id.empty() ? ojson() : ojson(id);
    };
    for (int robot = 0; robot < 2; ++robot) {
        ojson r = PoseJson(m, robot);
        r["wafer"] = idOrNull(track::HandOf(robot));
        r["extended"] = look.reach[robot].extended;
        // Null when the robot's reach is at no station, which the look marks with a negative
        // number.
        r["station"] =
            look.reach[robot].station >= 0 ? ojson(track::kStationRows[look.reach[robot].station].name) : ojson();
        s["robots"][track::ArmName(robot)] = r;
    }
    for (std::string_view v : kValveNames)
        s["valves"][std::string(v)] = kValveStates[m.Valve[ValveIndex(std::string(v))]];
    for (int pm = 0; pm < 2; ++pm) {
        const std::string name(kPmNames[pm]);
        s["modules"][name] = {{"wafer", idOrNull(pm == 0 ? track::kPm1 : track::kPm2)},
                              {"pins", kPinStates[m.Pins[pm]]},
                              {"plasma", m.Plasma[pm]}};
    }
    s["aligner"] = {{"wafer", idOrNull(track::kAligner)}};
    s["loadlock"] = {{"wafer", idOrNull(track::kLoadLock)}};
    for (int port = 0; port < 2; ++port)
        s["ports"][std::string(kPortNames[port])] = {{"foup", m.Foup[port]}, {"docked", m.Dock[port]}};
    for (int u = 0; u < kUnits; ++u)
        s["units"][kUnitNames[u]] = {{"busy", running_[u].has_value()}, {"waiting", waiting_[u].size()}};
    s["wafers"] = ojson::array();
    for (const track::Wafer& w : tool_.Tracking().Wafers().Wafers()) {
        // The tracker's list also holds wafers that are at no place; these are skipped.
        if (w.At == track::kNowhere) continue;
        s["wafers"].push_back({{"id", w.Id},
                               {"at", track::PlaceName(w.At)},
                               {"transport", track::TransportName(w.Transport)},
                               {"processing", track::ProcessingName(w.Processing)}});
    }
    s["interlocks"] = ojson::array();
    // The breaches standing now, including those Check leaves out of account when it judges a new
    // command.
    for (const track::Breach& b : tool_.Tracking().Breaches())
        s["interlocks"].push_back({{"rule", b.rule}, {"where", b.where}, {"message", b.message}});
    return s;
}

}  // namespace vtool
