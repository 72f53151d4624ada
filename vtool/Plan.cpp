// Jobs: station poses, the order a move takes, the stroke of a hand-over, and sampling.
#include "vtool/Plan.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vtool {

namespace {

// Turns a robot command into a timed Job and plays that job back into a Model. StationPose looks
// up the taught axis targets, and PlanMove and PlanHandOver chain them through MoveTo and Append,
// which add segments end to end while job.ms grows as the running clock. Nothing touches the
// record during planning. Later SampleMotion writes axis positions for a given time, ApplySetting
// writes one timed change, and KeyTimes lists the moments at which a step occurs.
constexpr int R1 = static_cast<int>(motion::Axis::R1), T = static_cast<int>(motion::Axis::T),
              Z = static_cast<int>(motion::Axis::Z), X = static_cast<int>(motion::Axis::X);

// The result doubles as the first index of the slot arrays, so -1 must be tested before it is used
// as one.
int PortOf(std::string_view station) { return station == "LP1" ? 0 : station == "LP2" ? 1 : -1; }

// The taught row of a robot by its combo item ("ALG-Ext(Up)").
const TeachPos& Row(const TeachTableT& teach, int robot, const std::string& item) {
    const auto& rows = robot == 0 ? std::span<const motion::TeachRow>(motion::kAtmRows)
                                  : std::span<const motion::TeachRow>(motion::kVacRows);
    // The combo rows and the taught rows are parallel: the index where the item text matches is
    // used directly in teach[robot], so both tables must keep the same order.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].item == item) return teach[robot][i];
    return teach[robot][0];  // Home: the parser lets through only stations the robot has rows for
}

// A segment to the given axis targets, appended when anything moves.
void Append(Job& job, const Settings& s, const Pose& from, const Pose& to, std::initializer_list<int> axes) {
    // The segment begins at the job's present end, so `from` has to be the pose the previous
    // segment left. Axes that differ but are not in `axes` are not driven.
    Segment seg;
    seg.start = job.ms;
    for (int a : axes) {
        if (from[a] == to[a]) continue;
        AxisMove m{a, from[a], to[a], s.Axes[job.robot][a], 0};
        m.ms = motion::ProfileMs(to[a] - from[a], m.limits);
        // The axes start together and the slowest sets the length: moves of 300 ms and 500 ms make
        // a 500 ms segment.
        seg.ms = std::max(seg.ms, m.ms);
        seg.moves.push_back(m);
    }
    // A segment without moves is dropped, so callers may append steps that turn out to change
    // nothing without adding time to the job.
    if (seg.moves.empty()) return;
    job.ms += seg.ms;
    job.segments.push_back(std::move(seg));
}

// Moves `pose` to `to` in the tool's order, as segments of the job.
void MoveTo(Job& job, const Settings& s, const TeachTableT& teach, Pose& pose, const Pose& to) {
    const int retracted = teach[job.robot][0].R1;  // every retracted row shares the Home row's R1
    const bool elsewhere = pose[T] != to[T] || pose[Z] != to[Z] || pose[X] != to[X];
    // An arm that is already in, or a change of reach alone, skips this step. In the second case
    // the turn below is empty too, and the move is a single R1 segment.
    if (elsewhere && pose[R1] > retracted) {
        Pose in = pose;
        in[R1] = retracted;
        Append(job, s, pose, in, {R1});
        pose = in;
    }
    Pose turned = pose;
    turned[T] = to[T];
    turned[Z] = to[Z];
    turned[X] = to[X];
    Append(job, s, pose, turned, {T, Z, X});
    Append(job, s, turned, to, {R1});
    pose = to;
}

Pose Current(const Model& m, int robot) { return m.Axes[robot]; }

// Queued at time 0, ahead of other settings, which keeps the list in time order. VAC jobs and
// stations other than load ports add nothing.
void ServeSlot(Job& job, std::string_view station, int slot) {
    if (job.robot == 0 && PortOf(station) >= 0) job.settings.push_back({0, SetKind::AtmSlot, 0, slot});
}

}  // namespace

Pose StationPose(const TeachTableT& teach, int robot, std::string_view station, int slot, bool extended, bool up) {
    if (station == "Home") {
        const TeachPos& h = teach[robot][0];
        return {h.R1, h.T, h.Z, h.X};
    }
    // Builds the combo item text that Row matches exactly, for example "LP1-Ret(Dn)" for a
    // retracted arm with the hand down.
    const std::string item = std::string(station) + (extended ? "-Ext" : "-Ret") + (up ? "(Up)" : "(Dn)");
    const TeachPos& p = Row(teach, robot, item);
    Pose pose{p.R1, p.T, p.Z, p.X};
    if (const int port = PortOf(station); port >= 0)  // as the pose handler sets it: toward zero
        pose[Z] = static_cast<int>(motion::SlotHeight(teach, slot, port, extended, up));
    return pose;
}

track::Place StationPlace(int robot, std::string_view station, int slot) {
    if (const int port = PortOf(station); port >= 0) return track::SlotPlace(port, slot);
    // Station names are matched together with the robot, so a name belonging only to the other
    // robot's rows gives kNowhere, as Home does when it has no row.
    for (const track::StationRow& st : track::kStationRows)
        if (static_cast<int>(st.robot) == robot && st.name == station) return st.place;
    return track::kNowhere;
}

// If the robot already stands at the target, the job comes back with no segments and a length of 0
// ms.
Job PlanMove(const Model& m, const Settings& s, const TeachTableT& teach, int robot, const Pose& target) {
    Job job;
    job.robot = robot;
    Pose pose = Current(m, robot);
    MoveTo(job, s, teach, pose, target);
    return job;
}

Job PlanHandOver(const Model& m, const Settings& s, const TeachTableT& teach, int robot, std::string_view station,
                 int slot, bool pick) {
    Job job;
    job.robot = robot;
    ServeSlot(job, station, slot);
    // A pick comes in below the wafer and lifts it; a place comes in above and lowers it.
    const bool in = !pick;
    // The four poses differ in two flags: extended goes false, true, true, false, while the hand's
    // height flips once, between reach and stroke. For a pick, `in` is false, so it enters on the
    // Dn rows and leaves on the Up rows.
    const Pose approach = StationPose(teach, robot, station, slot, false, in);
    const Pose reach = StationPose(teach, robot, station, slot, true, in);
    const Pose stroke = StationPose(teach, robot, station, slot, true, !in);
    const Pose away = StationPose(teach, robot, station, slot, false, !in);
    Pose pose = Current(m, robot);
    if (pose != approach) MoveTo(job, s, teach, pose, approach);
    // By now `pose` equals `approach` on either path. Z is listed beside R1 because the extended
    // and retracted rows may differ in height; T and X are not driven from here on.
    Append(job, s, pose, reach, {R1, Z});
    const std::int64_t strokeStart = job.ms;
    Append(job, s, reach, stroke, {Z});
    // Half-way through the stroke, as the transfer hands over on the step's fifth tick.
    job.settings.push_back({strokeStart + (job.ms - strokeStart) / 2, SetKind::HandOver,
                            StationPlace(robot, station, slot), pick ? 1 : 0});
    Append(job, s, stroke, away, {R1, Z});
    return job;
}

// Starting from 0 and the job's end, even a job without segments or settings yields a key. Sorting
// comes first because unique removes only neighbouring duplicates.
std::vector<std::int64_t> KeyTimes(const Job& job) {
    std::vector<std::int64_t> keys{0, job.ms};
    for (const Segment& seg : job.segments) keys.push_back(seg.start + seg.ms);
    for (const Setting& s : job.settings) keys.push_back(s.at);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

void SampleMotion(const Job& job, std::int64_t t, Model& m) {
    // At 250 ms of a 1000 ms sweep the angle is 90. Times past the end are held at 360, and a job
    // of zero length goes straight to 360, which avoids dividing by zero.
    if (job.sweep) m.AlignerAngle = job.ms > 0 ? static_cast<int>(std::min(t, job.ms) * 360 / job.ms) : 360;
    if (job.robot < 0) return;
    // Segments are in time order, so the loop stops at the first that has not begun. An axis moved
    // twice, such as R1 in and out again, takes the value of its latest started segment; axes not
    // yet moved keep what `m` held.
    for (const Segment& seg : job.segments) {
        if (t < seg.start) break;
        for (const AxisMove& a : seg.moves) {
            const double gone = motion::ProfileAt(a.to - a.from, a.limits, t - seg.start);
            m.Axes[job.robot][a.axis] = a.from + static_cast<int>(std::lround(gone));
        }
    }
}

bool ApplySetting(const Setting& s, int robot, Model& m) {
    switch (s.kind) {
        case SetKind::Valve:
            m.Valve[s.index] = s.value;
            return true;
        case SetKind::Pins:
            m.Pins[s.index] = s.value;
            return true;
        case SetKind::Plasma:
            m.Plasma[s.index] = s.value != 0;
            return true;
        case SetKind::Dock:
            m.Dock[s.index] = s.value != 0;
            return true;
        case SetKind::AtmSlot:
            m.AtmSlot = s.value;
            return true;
        case SetKind::HandOver: {
            const track::Place hand = track::HandOf(robot);
            const track::Place from = s.value ? s.index : hand, to = s.value ? hand : s.index;
            // Both ends are checked before either is written, so a refused hand-over leaves the
            // record as it was and no wafer is lost or doubled.
            if (!WaferAt(m, from) || WaferAt(m, to)) return false;
            SetWafer(m, from, false);
            SetWafer(m, to, true);
            return true;
        }
    }
    return false;
}

}  // namespace vtool
