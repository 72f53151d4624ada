// A recorded trace played through the same path as a live link (link/Link.h): each
// line received at its recorded time, checked, kept and driven into the tool. Four ways
// to move through it:
//
//   RunToEnd    every line, each sample applied as it came, nothing drawn until the end
//               (a headless replay: as fast as it can)
//   Step        the next line, its sample applied as it came
//   Seek        the tool put back as the trace found it, then every line up to the
//               target replayed without drawing: deterministic, wherever it came from
//   Advance     timed play at a speed, pausable: the lines due received, and the frame
//               at the trace's clock shown as a live link shows it (the window)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "link/Drive.h"
#include "link/Link.h"
#include "link/Trace.h"

namespace live {

class TracePlayer {
public:
    TracePlayer(Tool& tool, LinkOptions options = {});  // the tool must outlive it
    ~TracePlayer();
    TracePlayer(const TracePlayer&) = delete;
    TracePlayer& operator=(const TracePlayer&) = delete;

    // The trace opened and read through once for its length; the tool as it is now is
    // where a seek starts from. "" or why ("trace.jsonl: cannot read the trace: ...").
    std::string Open(const std::string& path);

    std::int64_t Lines() const { return lines_; }      // lines in the trace
    double Start() const { return start_; }            // the first line's receive time
    double End() const { return end_; }                // the last line's
    std::int64_t Position() const { return played_; }  // lines played
    double Time() const { return clock_; }             // the trace's clock
    bool AtEnd() const { return played_ >= lines_; }

    bool Step();  // false at the end
    // progress(lines played, lines) now and then; "" or a read error.
    std::string RunToEnd(const std::function<void(std::int64_t, std::int64_t)>& progress = {});
    std::string SeekLine(std::int64_t lines);  // through that many lines from the start
    std::string SeekTime(double t);            // through every line received by t

    void Advance(double seconds);  // the trace's clock on by seconds x speed, unless paused
    void SetPaused(bool paused) { paused_ = paused; }
    bool Paused() const { return paused_; }
    void SetSpeed(double speed) { speed_ = speed > 0 ? speed : speed_; }
    double Speed() const { return speed_; }

    Link& Follower() { return *link_; }
    const Link& Follower() const { return *link_; }
    // Told of each finding as it is made (again from the start after a seek).
    std::function<void(const Finding&)> OnFinding;

private:
    std::string Rewind();
    bool Peek();  // the next line into next_; false at the end or on a read error
    void Take(bool drive);
    template <class F>
    std::string Quietly(F&& replay);

    Tool& tool_;
    LinkOptions options_;
    std::unique_ptr<Link> link_;
    ToolStart start_state_;
    std::string path_, error_;
    int fd_ = -1;
    std::unique_ptr<LineReader> reader_;
    TraceLine next_;
    bool hasNext_ = false;
    std::int64_t lines_ = 0, played_ = 0, lineNo_ = 0;
    double start_ = 0, end_ = 0, clock_ = 0, lastRx_ = 0;
    double speed_ = 1;
    bool paused_ = false;
};

}  // namespace live
