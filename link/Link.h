// The live link's model side: lines in, the tool out. A transport (a file, standard
// input, TCP, MQTT) hands each line it received with its receive time; the link parses
// and checks it (link/Model.h, after the mapping), keeps what it says, and drives the
// tool through its controls (link/Drive.h):
//
//   each sample   DriveLatest: the newest sample applied exactly, as one batch (headless
//                 runs, a trace played to its end, a step or a seek)
//   each frame    Frame(now): the pose at now - delay, interpolated between the two
//                 samples around it (angles the short way round), discrete fields from
//                 the latest sample at or before then (the window's display frames)
//
// Latest wins: samples wait in a ring of kBuffered, thinned so it always reaches back past
// the delay; a flood replaces what waits, it never queues frames or memory. With no
// sample for StaleAfter seconds the link is stale, the view is dimmed, and the health
// says so. Times are seconds on the caller's clock (receive times, now) and on the
// source's (t); the clock offset between them is estimated from the samples. A link
// lives on the thread that owns the tool: a transport's mailbox hands it its lines.
//
// [SECTION] Options and health
// [SECTION] The link
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "link/Drive.h"
#include "link/Findings.h"
#include "link/Mapping.h"
#include "link/Model.h"

namespace live {

//-----------------------------------------------------------------------------
// [SECTION] Options and health
//-----------------------------------------------------------------------------

struct LinkOptions {
    Mapping Map;             // the controller's units and names onto the model's
    double Delay = -1;       // seconds behind now a frame shows; < 0: 1.5 source periods (0.1 s until known)
    double StaleAfter = 1;   // seconds without a sample before the link is stale
    float StaleDim = 0.45f;  // how dark the view goes while stale (0 to 1)
};

enum class LinkState { Offline, Connected, Stale };
const char* StateName(LinkState s);  // "offline", "connected", "stale"

// The link's health as a plain record, for a status bar, a panel or a dump.
struct Health {
    std::string Tool, Source;  // as the hello said
    LinkState State = LinkState::Offline;
    double SampleRate = 0;                  // samples a second, from the source's own times
    double LatencyP50 = 0, LatencyP99 = 0;  // seconds a sample took to arrive, beyond the fastest (docs/link.md)
    double ClockOffset = 0;                 // receive clock minus source clock, estimated
    double Delay = 0;                       // seconds behind now a frame shows
    double SinceLast = -1;                  // seconds since the last sample arrived; -1 before one
    std::int64_t Lines = 0, Samples = 0, Events = 0;
    std::int64_t Gaps = 0, Missing = 0;  // sequence gaps, and the samples they left out
    std::int64_t Invalid = 0;            // lines that were no valid message
    std::string LastInvalid;             // why the last one was not ("line 12: ...")
    std::int64_t Reconnects = 0;         // counted by the transport
    std::int64_t Findings = 0;
};

// The health in one line, for a status bar:
// "etch-07: connected, 100 Hz, latency 0.3/2.1 ms, 0 gaps, 1 invalid (line 12: ...)".
std::string Summary(const Health& h);

// What became of one line.
struct Received {
    enum Status { Taken, Blank, Invalid };
    Status What = Blank;
    Kind Of = Kind::Sample;  // Taken: the kind of message
    std::string Why;         // Invalid: what is wrong
};

//-----------------------------------------------------------------------------
// [SECTION] The link
//-----------------------------------------------------------------------------

class Link {
public:
    static constexpr std::size_t kBuffered = 64;     // samples kept for the frames to come
    static constexpr std::size_t kLatencies = 1024;  // samples the latency figures are taken over
    static constexpr std::size_t kKeptEvents = 100;  // the source's last events, for a panel
    static constexpr std::size_t kKeptFindings = 100;

    explicit Link(Tool& tool, LinkOptions options = {});  // the tool must outlive it
    ~Link();                                              // the view's dimming taken away
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // One line as received, at `received` seconds; lineNumber names it in findings (0:
    // the link counts its own lines). Nothing of an invalid line is kept.
    Received Receive(std::string_view line, double received, std::int64_t lineNumber = 0);
    // A line longer than kMaxLineBytes, whose bytes a reader dropped: invalid as such.
    Received ReceiveOverLong(std::size_t length, double received, std::int64_t lineNumber = 0);

    // The newest sample applied exactly, as one batch: "" or why not.
    std::string DriveLatest();
    // The display frame at `now`: the pose at now - delay applied as one batch (nothing
    // when the panel shows it already), the view dimmed while the link is not live.
    // "" or why not.
    std::string Frame(double now);

    Health HealthAt(double now) const;
    LinkState StateAt(double now) const;
    bool HasSample() const { return samples_ > 0; }
    const Pose& Latest() const { return merged_; }  // all the source has said, newest last
    double LatestTime() const { return lastT_; }    // the newest sample's source time

    // The transport's side: the connection up or down, and a reconnect made.
    void SetConnected(bool up);
    void CountReconnect() { ++reconnects_; }
    void SetDelay(double seconds) { options_.Delay = seconds; }  // < 0: from the source's period
    void SetStaleAfter(double seconds) { options_.StaleAfter = seconds; }
    double DelayInUse() const;

    // The findings as they come (each also counted and the last kept), and the source's events.
    std::function<void(const Finding&)> OnFinding;
    const std::deque<Finding>& LastFindings() const { return findings_; }
    const std::deque<SourceEvent>& LastEvents() const { return events_; }

private:
    struct Entry {
        double T = 0;  // the source's time
        Pose Merged;   // all said up to this sample
    };
    Received Refuse(std::string why, double t = kNoTime, bool backwards = false);
    static constexpr double kNoTime = std::numeric_limits<double>::quiet_NaN();
    void TakeHello(const Hello& h, double received);
    Received TakeSample(const Sample& s, double received);
    void Push(double t);
    void CheckWafers();
    std::string Drive(const Pose& pose, double t);
    void Find(Finding f);
    double Period() const;

    Driver driver_;
    LinkOptions options_;
    std::int64_t line_ = 0, lines_ = 0;  // the line being taken, lines so far

    // Hello
    std::string tool_, source_;
    bool connected_ = true, offline_ = false;

    // The samples
    Pose merged_;
    std::array<Entry, kBuffered> ring_;
    std::size_t first_ = 0, count_ = 0;  // the ring's oldest entry and how many it holds
    bool timeline_ = false;              // a sample since the start or the last hello
    double lastT_ = 0, lastReceived_ = -1, helloAt_ = -1;
    std::uint32_t lastSeq_ = 0;
    int backwardsInRow_ = 0;
    std::int64_t samples_ = 0, eventCount_ = 0, gaps_ = 0, missing_ = 0, invalid_ = 0, reconnects_ = 0;
    std::int64_t findingCount_ = 0;
    std::string lastInvalid_;

    // Times: the latency of each sample (receive minus source time) and the intervals
    std::array<double, kLatencies> latency_{};
    std::size_t latencyNext_ = 0, latencyCount_ = 0;
    double offset_ = 0;  // the smallest latency kept: the clock offset plus the quickest transit
    std::array<double, 64> interval_{};
    std::size_t intervalNext_ = 0, intervalCount_ = 0;

    // The monitor's clock follows the source's: ticks of 50 ms since the timeline began
    double tickStartT_ = 0;
    std::int64_t tickStart_ = 0;

    // Findings and the source's events
    std::vector<std::pair<std::string, track::Place>> ids_, lastIds_;  // wafer ids and where, sorted
    std::vector<std::string> twice_;                                   // ids in two places now, reported
    std::vector<track::Breach> breaches_;
    std::deque<Finding> findings_;
    std::deque<SourceEvent> events_;
    Pose framePose_;  // kept between frames: no allocation a frame
    bool dimmed_ = false;
};

}  // namespace live
