// The virtual tool: a controller commands Kelvorin as it would command the real tool.
// The engine takes request lines (vtool/Commands.h), runs each command on its unit of
// the tool (either robot, each valve, each process module, the aligner, each load port)
// in parallel with the others and in order on one unit, checks every motion's whole
// path against the interlock rules before it starts, and drives the tool core
// (app/Tool.h) along the motion: at each step of its virtual clock, every change as one
// batch through Tool::Apply, so the panel, the tracker, the interlocks and the event log
// see the moves as they see the animation's.
//
// It never sleeps and never reads a clock: time comes from its caller. Three clocks:
//   realtime  virtual time follows the caller's `now` (ms, any origin: the first call is 0)
//   lockstep  virtual time moves only by a `step` request; `now` is not read
//   fast      virtual time jumps, at each Advance, to the next answer that comes due
//
// [SECTION] The interface a transport drives
// [SECTION] Inside
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Tool.h"
#include "track/Interlocks.h"
#include "vtool/Commands.h"
#include "vtool/Model.h"
#include "vtool/Plan.h"
#include "vtool/Settings.h"

namespace vtool {

enum class Clock { RealTime, LockStep, Fast };
const char* ClockName(Clock c);                      // "realtime", "lockstep", "fast"
bool ParseClock(std::string_view name, Clock& out);  // false for no such clock

// The longest request line: a transport that reads a longer one hands over its first
// kMaxLineBytes + 1 bytes (or more), and it is answered as too long.
constexpr std::size_t kMaxLineBytes = 1 << 20;

// A line to send: an answer to the client that asked, or an event to every client.
constexpr int kEveryClient = -1;
struct Out {
    int client = kEveryClient;
    std::string line;  // one JSON object, no line break
};

class Engine {
public:
    //-------------------------------------------------------------------------
    // [SECTION] The interface a transport drives
    //-------------------------------------------------------------------------
    // Takes the tool as it stands, puts the settings' carriers on their ports (one batch),
    // and starts the virtual clock at 0.
    Engine(Tool& tool, Settings settings, Clock clock);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // One request line from a client (any number: each gets its own answers). Returns
    // what is due now: this request's answer when it is one of the immediate ones or
    // could not start, and anything else that came due (in real time, the clock first
    // moves on to `now`).
    std::vector<Out> HandleLine(int client, std::string_view line, std::int64_t now);
    // Moves the clock on (real time: to `now`; fast: to the next answer due; lock-step:
    // nothing) and returns the answers and events that came due on the way.
    std::vector<Out> Advance(std::int64_t now);
    // The virtual time the tool changes next while something runs (a motion's next
    // sample, a valve arriving): when a real-time caller should call Advance again.
    std::optional<std::int64_t> NextChange() const;
    // The caller's `now` at virtual time t (real time; t itself on the other clocks).
    std::int64_t CallerTime(std::int64_t t) const { return t + origin_; }
    // A client went away: what it left waiting is dropped, what runs runs on unanswered.
    void Forget(int client);

    std::int64_t Time() const { return now_; }  // virtual ms
    Clock ClockMode() const { return clock_; }
    bool QuitAsked() const { return quit_; }  // quit was asked and answered: the session is over
    bool Idle() const;                        // nothing runs and nothing waits
    const Settings& Setup() const { return settings_; }

    //-------------------------------------------------------------------------
    // [SECTION] Inside
    //-------------------------------------------------------------------------
    // The units a command runs on; one runs at a time on each, the others wait in its queue.
    enum Unit {
        kAtm,
        kVac,
        kDvUnit,
        kGv1Unit,
        kGv3Unit,
        kGv4Unit,
        kPm1Unit,
        kPm2Unit,
        kAlignerUnit,
        kLp1Unit,
        kLp2Unit,
        kUnits
    };
    static const char* UnitName(int unit);

private:
    struct Task {
        int client = 0;
        nlohmann::json id, request;
        std::string cmd;
        int unit = 0;
        Job job;
        std::int64_t start = 0;
        std::size_t nextSetting = 0;  // settings applied so far
        track::Place handOver = track::kNowhere;
        std::string wafer;  // the wafer handed over
    };
    struct Refusal {
        std::string rule, where, message;
    };

    void Emit(std::vector<Out>& out, int client, const nlohmann::ordered_json& line) const;
    nlohmann::ordered_json Answer(const char* reply, const Task& t) const;
    void Refuse(std::vector<Out>& out, const Task& t, const Refusal& r) const;
    void Done(std::vector<Out>& out, const Task& t);

    // The clock moves on to t, instant by instant.
    void RunTo(std::int64_t t, std::vector<Out>& out);
    std::optional<std::int64_t> NextInstant() const;
    std::optional<std::int64_t> NextAnswer() const;
    // Everything due at the present instant: running jobs sampled, finished ones
    // answered, waiting ones started, the tool changed as one batch.
    void Instant(std::vector<Out>& out);
    // Task outputs up to now into the record; a hand-over that would share a batch with
    // another is applied on its own first.
    void Drive(Task& t, Model& m, Model& base, int& handOvers, std::vector<Out>& out);
    bool Start(Task& t, Model& m, std::vector<Out>& out);
    std::optional<Job> Plan(Task& t, const Model& m, std::string& error) const;
    std::optional<Refusal> Check(const Task& candidate, const Model& m) const;
    void Flush(const Model& from, const Model& to, std::vector<Out>& out);
    void EndIfQuitting(std::vector<Out>& out);
    void FollowClock();
    void Report(std::vector<Out>& out);

    std::vector<Out> Immediate(int client, const Parsed& p);
    nlohmann::ordered_json StateJson(const Model& m) const;
    nlohmann::ordered_json MapJson(int port, const Model& m) const;
    std::string WaferId(track::Place p) const;

    Tool& tool_;
    Settings settings_;
    Clock clock_;
    Panel panel_;
    const TeachTableT& teach_;
    std::int64_t now_ = 0;     // virtual ms
    std::int64_t origin_ = 0;  // real time: the caller's clock at virtual 0
    bool originSet_ = false;
    std::int64_t ticks_ = 0;  // tool-clock ticks passed (track::kTickMs)
    std::int64_t eventsSeen_ = 0;
    bool quit_ = false;
    std::optional<Task> quitting_;  // a quit waiting for what runs to be answered
    std::array<std::optional<Task>, kUnits> running_;
    std::array<std::deque<Task>, kUnits> waiting_;
};

}  // namespace vtool
