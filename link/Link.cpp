// The link: lines checked and kept, samples buffered, poses driven, health measured.
#include "link/Link.h"

#include <algorithm>
#include <cmath>

#include "track/EventLog.h"

namespace live {

namespace {

// The first four such samples are refused and the fifth is taken as the new start.
constexpr int kRestartAfter = 5;  // samples in a row before the source's time: its clock began again
constexpr double kTickSeconds = track::kTickMs / 1000.0;
constexpr double kMaxDefaultDelay = 5.0;

std::string Seconds(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", t);
    return buf;
}

bool IsAngle(int field) {
    // Built from the table on the first call and kept, because Frame asks for every number it
    // interpolates.
    static const std::array<bool, kNumberFields> angles = [] {
        std::array<bool, kNumberFields> a{};
        for (const FieldRow& row : Fields())
            if (row.type == FieldType::Angle) a[row.index] = true;
        return a;
    }();
    return angles[field];
}

// Takes the element at index p times the size, rounded down: of 4 values the median is the third
// smallest, and of 1024 the 0.99 figure is at index 1013. nth_element reorders v, so callers pass
// a copy.
double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    const std::size_t k = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

}  // namespace

const char* StateName(LinkState s) {
    switch (s) {
        case LinkState::Offline:
            return "offline";
        case LinkState::Connected:
            return "connected";
        case LinkState::Stale:
            return "stale";
    }
    return "";
}

std::string Summary(const Health& h) {
    char figures[160];
    std::snprintf(figures, sizeof figures, "%s, %.4g Hz, latency %.1f/%.1f ms, %lld gap%s, %lld invalid",
                  StateName(h.State), h.SampleRate, h.LatencyP50 * 1000, h.LatencyP99 * 1000,
                  static_cast<long long>(h.Gaps), h.Gaps == 1 ? "" : "s", static_cast<long long>(h.Invalid));
    // The name is joined outside the fixed buffer because its length has no bound here.
    std::string s = (h.Tool.empty() ? std::string("link") : h.Tool) + ": " + figures;
    if (!h.LastInvalid.empty()) s += " (" + h.LastInvalid + ")";
    if (h.Reconnects > 0) s += ", " + std::to_string(h.Reconnects) + " reconnects";
    return s;
}

Link::Link(Tool& tool, LinkOptions options) : driver_(tool), options_(std::move(options)) {}

Link::~Link() {
    // Only a dimming this link set itself is undone, and the tool must still be alive for it.
    if (dimmed_) driver_.Core().SetDim(0);
}

//-----------------------------------------------------------------------------
// Lines in
//-----------------------------------------------------------------------------

Received Link::Refuse(std::string why, double t, bool backwards) {
    ++invalid_;
    // The line number goes into this text for the status bar, while the finding carries it in a
    // field of its own.
    lastInvalid_ = (line_ > 0 ? "line " + std::to_string(line_) + ": " : std::string()) + why;
    Finding f;
    f.What = backwards ? "time-backwards" : "invalid";
    f.Line = line_;
    f.T = t;
    f.Message = why;
    Find(std::move(f));
    Received r;
    r.What = Received::Invalid;
    r.Why = std::move(why);
    return r;
}

Received Link::ReceiveOverLong(std::size_t length, double, std::int64_t lineNumber) {
    ++lines_;
    line_ = lineNumber > 0 ? lineNumber : lines_;
    return Refuse(OverLongWhy(length));
}

Received Link::Receive(std::string_view line, double received, std::int64_t lineNumber) {
    // Counted before the blank test, so the link's own numbers match the lines of the input even
    // when some are empty.
    ++lines_;
    line_ = lineNumber > 0 ? lineNumber : lines_;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos) return {};  // a blank line says nothing

    Parsed p = ParseMessage(line, options_.Map.Identity() ? nullptr : &options_.Map);
    if (!p.Ok) return Refuse(std::move(p.Why));
    Received r;
    r.What = Received::Taken;
    r.Of = p.Msg.What;
    switch (p.Msg.What) {
        case Kind::Hello:
            TakeHello(p.Msg.Hi, received);
            break;
        case Kind::Sample:
            // Returns the sample's own result, since a well-formed sample can still be refused for
            // its time or its ranges.
            return TakeSample(p.Msg.Data, received);
        case Kind::Event:
            ++eventCount_;
            events_.push_back(std::move(p.Msg.Happened));
            if (events_.size() > kKeptEvents) events_.pop_front();
            break;
        case Kind::Status:
            // An offline status holds until a status says online, a hello comes or a sample is
            // accepted.
            offline_ = !p.Msg.Now.Online;
            break;
    }
    return r;
}

// A new source, or the same one started again: its clock and sequence begin anew.
void Link::TakeHello(const Hello& h, double received) {
    tool_ = h.Tool;
    source_ = h.Source;
    helloAt_ = received;
    offline_ = false;
    timeline_ = false;
    // An empty ring makes Frame drive nothing until the next sample. merged_ is kept, so what was
    // said before the hello still stands beneath later samples.
    count_ = first_ = 0;
    // offset_ needs no reset: with the count at 0, the next sample's latency replaces it whatever
    // its size.
    latencyCount_ = latencyNext_ = 0;
    intervalCount_ = intervalNext_ = 0;
    backwardsInRow_ = 0;
}

Received Link::TakeSample(const Sample& s, double received) {
    // Equal times are not backwards and pass. After a sample at 100, samples at 1.0, 1.1, 1.2 and
    // 1.3 are refused and the one at 1.4 begins a new timeline. An accepted sample in between sets
    // the count back to 0.
    if (timeline_ && s.T < lastT_) {
        if (++backwardsInRow_ < kRestartAfter)
            return Refuse("sample.t: " + Seconds(s.T) + " is before the last sample's " + Seconds(lastT_) +
                              ": time went backwards",
                          s.T, true);
        // So many in a row agree among themselves: the source's clock began again.
        Finding f;
        f.What = "time-backwards";
        f.Line = line_;
        f.T = s.T;
        f.Message = "sample.t: " + Seconds(s.T) + " after " + Seconds(lastT_) + " " + std::to_string(kRestartAfter) +
                    " times in a row: the source's clock began again, and the link with it";
        Find(std::move(f));
        timeline_ = false;
        count_ = first_ = 0;
        latencyCount_ = latencyNext_ = 0;
        intervalCount_ = intervalNext_ = 0;
    }
    // Checked before merged_, lastT_ and lastSeq_ change, so nothing of a refused sample is kept.
    // Its number then counts as missing: if 7 is refused, 8 after 6 is a step of 2 and one sample
    // is reported lost.
    if (std::string why = driver_.CheckRanges(s.Says); !why.empty()) return Refuse(std::move(why), s.T);
    backwardsInRow_ = 0;

    if (timeline_) {
        const std::uint32_t step = s.Seq - lastSeq_;  // modulo 2^32: 0 after 4294967295 is one step
        if (step != 1) {
            ++gaps_;
            Finding f;
            f.What = "sequence-gap";
            f.Line = line_;
            f.T = s.T;
            f.Seq = s.Seq;
            const std::string said = "seq " + std::to_string(s.Seq);
            // The unsigned step splits at half the range. 20 after 17 is a step of 3, so 2 are
            // missing; 17 after 20 wraps to 4294967293, which is read as going back and adds
            // nothing to missing_.
            if (step == 0) {
                f.Message = said + " again";
            } else if (step < 0x80000000u) {
                missing_ += step - 1;
                f.Message = said + " after " + std::to_string(lastSeq_) + ": " + std::to_string(step - 1) +
                            (step == 2 ? " sample" : " samples") + " missing";
            } else {
                f.Message = said + " after " + std::to_string(lastSeq_) + ": the sequence went back";
            }
            Find(std::move(f));
        }
        // Samples with equal times give no interval, because zeros would pull the median period
        // down.
        if (s.T > lastT_) {
            interval_[intervalNext_] = s.T - lastT_;
            intervalNext_ = (intervalNext_ + 1) % interval_.size();
            intervalCount_ = std::min(intervalCount_ + 1, interval_.size());
        }
    } else {
        // Ties this timeline's first time to the monitor's present tick, from which Drive counts
        // on.
        tickStartT_ = s.T;
        tickStart_ = driver_.Core().Tracking().Tick();
    }

    // The clock offset: the quickest sample of the window, which moves on every kLatencies.
    const double latency = received - s.T;
    latency_[latencyNext_] = latency;
    latencyNext_ = (latencyNext_ + 1) % kLatencies;
    latencyCount_ = std::min(latencyCount_ + 1, kLatencies);
    // A quicker sample lowers the offset at once: latencies of 5.02, 5.01 and 5.04 leave it at
    // 5.01.
    if (latencyCount_ == 1 || latency < offset_) offset_ = latency;
    // Without this the offset could never rise when the clocks drift apart. The index is back at 0
    // only when the last place was just filled, so every element is a real latency.
    if (latencyNext_ == 0) offset_ = *std::min_element(latency_.begin(), latency_.end());

    // Must come before Push, which copies merged_ into the ring.
    merged_.Over(s.Says);
    timeline_ = true;
    lastT_ = s.T;
    lastSeq_ = s.Seq;
    lastReceived_ = received;
    offline_ = false;
    ++samples_;
    Push(s.T);
    bool wafers = false;
    for (const WaferValue& w : s.Says.Wafer) wafers = wafers || w.Present >= 0;
    if (wafers) CheckWafers();

    Received r;
    r.What = Received::Taken;
    r.Of = Kind::Sample;
    return r;
}

// Into the ring: the newest always; the one before it replaced while the two are closer
// than a 32nd of the delay, so the ring reaches back twice the delay at any rate.
void Link::Push(double t) {
    const auto at = [this](std::size_t k) -> Entry& { return ring_[(first_ + k) % kBuffered]; };
    // With a delay of 0.32 s the limit is 0.01 s. Given entries at 0 and 0.004, a sample at 0.008
    // replaces the second; one at 0.012 is then far enough from 0 and is added.
    if (count_ >= 2 && t - at(count_ - 2).T < DelayInUse() / 32) {
        Entry& last = at(count_ - 1);
        last.T = t;
        last.Merged = merged_;
        return;
    }
    if (count_ == kBuffered) {
        first_ = (first_ + 1) % kBuffered;
        --count_;
    }
    Entry& e = at(count_);
    e.T = t;
    e.Merged = merged_;
    ++count_;
}

// The source's wafer ids: one in two places, or gone from an arm or a station.
void Link::CheckWafers() {
    // Sorting by id and then place puts the places of one wafer side by side, which both passes
    // below rely on.
    ids_.clear();
    for (track::Place p = 0; p < track::kPlaces; ++p)
        if (merged_.Wafer[p].Present == 1 && !merged_.Wafer[p].Id.empty()) ids_.emplace_back(merged_.Wafer[p].Id, p);
    std::sort(ids_.begin(), ids_.end());
    std::vector<std::string> twice;
    for (std::size_t i = 0; i + 1 < ids_.size(); ++i) {
        // An id in three places makes two neighbouring pairs; the look at twice.back() keeps it to
        // one finding.
        if (ids_[i].first != ids_[i + 1].first || (!twice.empty() && twice.back() == ids_[i].first)) continue;
        const std::string& id = ids_[i].first;
        twice.push_back(id);
        // twice_ holds the ids already told. One that is put right drops out of it, so it is told
        // again if it recurs.
        if (std::find(twice_.begin(), twice_.end(), id) != twice_.end()) continue;
        Finding f;
        f.What = "wafer-twice";
        f.Line = line_;
        f.T = lastT_;
        f.Wafer = id;
        f.Where = track::PlaceName(ids_[i].second) + " " + track::PlaceName(ids_[i + 1].second);
        f.Message = "wafer " + id + " is in two places: " + track::PlaceText(ids_[i].second) + " and " +
                    track::PlaceText(ids_[i + 1].second);
        Find(std::move(f));
    }
    twice_ = std::move(twice);
    for (std::size_t i = 0, next = 0; i < lastIds_.size(); i = next) {
        const std::string& id = lastIds_[i].first;
        // Told once, however many places it was in; a FOUP may leave with its wafers.
        track::Place place = track::kNowhere;
        for (next = i; next < lastIds_.size() && lastIds_[next].first == id; ++next)
            if (place == track::kNowhere && !track::IsSlot(lastIds_[next].second)) place = lastIds_[next].second;
        // Still kNowhere here means the wafer was last seen only in FOUP slots. The loop above ran
        // on to the end of the id's group even after finding a place, because the outer loop
        // continues from next.
        if (place == track::kNowhere) continue;
        // Real places start at 0, so -1 lands the search on the first entry of this id, if there
        // is one.
        const auto it = std::lower_bound(ids_.begin(), ids_.end(), std::pair<std::string, track::Place>{id, -1});
        if (it != ids_.end() && it->first == id) continue;
        Finding f;
        f.What = "wafer-lost";
        f.Line = line_;
        f.T = lastT_;
        f.Wafer = id;
        f.Where = track::PlaceName(place);
        f.Message = "wafer " + id + " was in " + track::PlaceText(place) + " and is nowhere now";
        Find(std::move(f));
    }
    // The present ids become the ones to compare with next time, so a lost wafer is told once; the
    // old vector is reused.
    std::swap(lastIds_, ids_);
}

void Link::Find(Finding f) {
    ++findingCount_;
    // Called before the finding is moved into the deque, and in the middle of Receive or Drive: a
    // callback that fed the link a line would change ids_ and line_ under the running call.
    if (OnFinding) OnFinding(f);
    findings_.push_back(std::move(f));
    if (findings_.size() > kKeptFindings) findings_.pop_front();
}

//-----------------------------------------------------------------------------
// The tool out
//-----------------------------------------------------------------------------

std::string Link::Drive(const Pose& pose, double t) {
    Tool& tool = driver_.Core();
    // The monitor's clock at the sample's time, so its events carry the source's times.
    const auto tick = tickStart_ + static_cast<std::int64_t>(std::floor((t - tickStartT_) / kTickSeconds + 1e-9));
    // A time three ticks on can divide to 2.9999999999, which the 1e-9 above lifts to 3. The clock
    // only moves forward, and does so before the batch, so that what the batch raises is stamped
    // with the sample's time.
    if (const std::int64_t ahead = tick - tool.Tracking().Tick(); ahead > 0) tool.AdvanceTrackingClock(ahead);
    bool applied = false;
    std::string why = driver_.Apply(pose, &applied);
    // With no batch in, the panel has not changed, and breaches_ stays as it was for the next
    // comparison.
    if (!applied) return why;
    const std::vector<track::Breach>& now = tool.Tracking().Breaches();
    for (const track::Breach& b : now) {
        if (std::find(breaches_.begin(), breaches_.end(), b) != breaches_.end()) continue;
        Finding f;
        f.What = "interlock";
        f.Line = line_;
        f.T = t;
        f.Rule = b.rule;
        f.Where = b.where;
        f.Message = b.message;
        Find(std::move(f));
    }
    // Replaced rather than added to, so a breach that clears and returns is reported again.
    breaches_ = now;
    return why;
}

std::string Link::DriveLatest() {
    if (!samples_) return {};
    return Drive(merged_, lastT_);
}

std::string Link::Frame(double now) {
    // Settled before the empty-ring return, so a link without samples is dimmed too; SetDim is
    // called only on a change.
    const bool dim = StateAt(now) != LinkState::Connected;
    if (dim != dimmed_) {
        dimmed_ = dim;
        driver_.Core().SetDim(dim ? options_.StaleDim : 0.0f);
    }
    if (count_ == 0) return {};
    const auto at = [this](std::size_t k) -> const Entry& { return ring_[(first_ + k) % kBuffered]; };
    // The time to show, on the source's clock.
    const double show = now - DelayInUse() - offset_;
    // Searches back from the newest, leaving a at the first entry later than show. With times
    // 1.00, 1.01 and 1.02 and show at 1.015, a is 2 and the pose lies halfway between the last
    // two.
    std::size_t a = count_;
    while (a > 0 && at(a - 1).T > show) --a;
    if (a == 0 || a == count_) {  // before the oldest kept, or past the newest: held there
        const Entry& e = at(a == 0 ? 0 : count_ - 1);
        return Drive(e.Merged, e.T);
    }
    const Entry& before = at(a - 1);
    const Entry& after = at(a);
    const double span = after.T - before.T;
    const double f = span > 0 ? (show - before.T) / span : 1.0;
    // Starts from the earlier sample, so states and wafers never run ahead of the time shown; only
    // numbers are blended.
    framePose_ = before.Merged;
    for (int i = 0; i < kNumberFields; ++i) {
        const double x = before.Merged.Number[i], y = after.Merged.Number[i];
        // A number unknown on either side keeps the earlier sample's value, known or not, until
        // the later sample is reached.
        if (std::isnan(x) || std::isnan(y)) continue;
        if (!IsAngle(i)) {
            framePose_.Number[i] = x + (y - x) * f;
            continue;
        }
        // The short way round, kept within the slider's range by whole turns.
        double v = x + std::remainder(y - x, 360.0) * f;
        // From 350 to 10 the remainder is 20, not -340. Three quarters of the way gives 365, which
        // on a slider from -360 to 360 comes back as 5.
        const auto field = static_cast<NumberField>(i);
        while (v > driver_.Highest(field)) v -= 360.0;
        while (v < driver_.Lowest(field)) v += 360.0;
        framePose_.Number[i] = v;
    }
    // This time equals show, so the monitor's clock follows the moment displayed and not the
    // newest sample.
    return Drive(framePose_, before.T + span * f);
}

//-----------------------------------------------------------------------------
// Health
//-----------------------------------------------------------------------------

double Link::Period() const {
    // A median, so one long pause does not count: intervals of 0.01, 0.01, 0.01 and 2 s give 0.01.
    if (intervalCount_ == 0) return 0;
    std::vector<double> v(interval_.begin(), interval_.begin() + static_cast<std::ptrdiff_t>(intervalCount_));
    return Percentile(v, 0.5);
}

double Link::DelayInUse() const {
    if (options_.Delay >= 0) return options_.Delay;
    const double period = Period();
    // At 100 Hz this is 0.015 s. While the newest sample is less than 1.5 periods old, the time
    // shown falls behind it and can be interpolated. A period of 10 s would give 15 s and is held
    // to 5.
    return period > 0 ? std::min(1.5 * period, kMaxDefaultDelay) : 0.1;
}

void Link::SetConnected(bool up) { connected_ = up; }

LinkState Link::StateAt(double now) const {
    if (!connected_ || offline_) return LinkState::Offline;
    // A hello counts as a sign of life beside samples. Both times start at -1, so a negative
    // result means nothing was heard yet, which needs a caller's clock that is never negative.
    const double last = std::max(lastReceived_, helloAt_);
    if (last < 0) return LinkState::Offline;
    return now - last > options_.StaleAfter ? LinkState::Stale : LinkState::Connected;
}

Health Link::HealthAt(double now) const {
    Health h;
    h.Tool = tool_;
    h.Source = source_;
    h.State = StateAt(now);
    const double period = Period();
    h.SampleRate = period > 0 ? 1.0 / period : 0;
    std::vector<double> beyond(latency_.begin(), latency_.begin() + static_cast<std::ptrdiff_t>(latencyCount_));
    // Taken relative to the offset, so clock difference drops out: 5.01, 5.02 and 5.04 with offset
    // 5.01 become 0, 0.01 and 0.03, with a median of 0.01 s.
    for (double& l : beyond) l -= offset_;
    h.LatencyP50 = Percentile(beyond, 0.5);
    h.LatencyP99 = Percentile(beyond, 0.99);
    h.ClockOffset = offset_;
    h.Delay = DelayInUse();
    h.SinceLast = lastReceived_ < 0 ? -1 : now - lastReceived_;
    h.Lines = lines_;
    h.Samples = samples_;
    h.Events = eventCount_;
    h.Gaps = gaps_;
    h.Missing = missing_;
    h.Invalid = invalid_;
    h.LastInvalid = lastInvalid_;
    h.Reconnects = reconnects_;
    h.Findings = findingCount_;
    return h;
}

}  // namespace live
