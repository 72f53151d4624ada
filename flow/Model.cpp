// Building the route and the robots' cycles from a tool description.
#include "flow/Model.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace flow {

namespace {

PatternOp Pick(int b, int lag = 0, int phase = 0) { return {OpKind::Pick, b, lag, phase}; }
PatternOp Put(int b, int lag = 0, int phase = 0) { return {OpKind::Place, b, lag, phase}; }
PatternOp Swap() { return {OpKind::Swap}; }

void AddEntry(Model& m, EntryKind kind, std::string name, int chambers = 1) {
    Entry e;
    e.kind = kind;
    e.name = std::move(name);
    e.chambers = chambers;
    e.firstPlace = static_cast<int>(m.places.size());
    m.entries.push_back(e);
}

void AddPlace(Model& m, std::string name, bool resource) {
    m.places.push_back({std::move(name), resource, static_cast<int>(m.entries.size()) - 1});
}

void AddSteps(Model& m) {
    for (std::size_t i = 0; i < m.tool.steps.size(); ++i) {
        const Step& s = m.tool.steps[i];
        AddEntry(m, EntryKind::Step, s.name, static_cast<int>(s.chambers.size()));
        Entry& e = m.entries.back();
        e.step = static_cast<int>(i);
        e.time = s.process;
        e.clean = s.clean;
        e.hold = e.chambers;  // the chamber unloaded in a cycle is loaded again in the same cycle
        for (const auto& c : s.chambers) AddPlace(m, c, true);
        m.hyper = std::lcm(m.hyper, e.chambers);
    }
}

// One arm: the robot's boundaries, the most downstream first (Perkinson et al. 1994;
// Lee and colleagues call it the backward sequence).
std::vector<PatternOp> Backward(int first, int last, std::vector<int> extra = {}) {
    std::vector<int> bs;
    for (int b = first; b <= last; ++b) bs.push_back(b);
    bs.insert(bs.end(), extra.begin(), extra.end());
    std::sort(bs.rbegin(), bs.rend());
    std::vector<PatternOp> ops;
    for (int b : bs) {
        ops.push_back(Pick(b));
        ops.push_back(Put(b));
    }
    return ops;
}

// Two arms at a station it unloads and loads: the finished wafer out, a turn, the
// brought one in (Venkatesh et al. 1997).
void SwapAt(std::vector<PatternOp>& ops, int station) {
    ops.push_back(Pick(station));
    ops.push_back(Swap());
    ops.push_back(Put(station - 1));
}

void BuildPublished(Model& m) {
    const int n = static_cast<int>(m.tool.steps.size());
    AddEntry(m, EntryKind::Source, m.tool.loadLock.name + " in");
    AddPlace(m, m.tool.loadLock.name + " in", false);
    AddSteps(m);
    AddEntry(m, EntryKind::Sink, m.tool.loadLock.name + " out");
    AddPlace(m, m.tool.loadLock.name + " out", false);
    m.robotOf.assign(n + 1, 0);
    if (m.tool.robots[0].arms == 1) {
        m.cycles.push_back(Backward(0, n));
    } else {
        std::vector<PatternOp> ops{Pick(0)};
        for (int e = 1; e <= n; ++e) SwapAt(ops, e);
        ops.push_back(Put(n));
        m.cycles.push_back(ops);
    }
}

void BuildWhole(Model& m) {
    const Tool& t = m.tool;
    AddEntry(m, EntryKind::Source, "LP in");
    AddPlace(m, "LP in", false);
    if (t.aligner) {
        AddEntry(m, EntryKind::Aligner, t.aligner->name);
        AddPlace(m, t.aligner->name, true);
        m.entries.back().time = t.aligner->time;
        m.entries.back().hold = 1;
    }
    AddEntry(m, EntryKind::LockIn, t.loadLock.name);
    AddPlace(m, t.loadLock.name, true);
    m.lockPlace = m.entries.back().firstPlace;
    m.lockIn = static_cast<int>(m.entries.size()) - 1;
    m.entries.back().time = t.loadLock.pump;
    AddSteps(m);
    AddEntry(m, EntryKind::LockOut, t.loadLock.name);
    m.entries.back().firstPlace = m.lockPlace;  // the same single slot
    m.entries.back().time = t.loadLock.vent;
    m.lockOut = static_cast<int>(m.entries.size()) - 1;
    // The lock keeps nothing from one cycle to the next: each robot empties it in the
    // phase it fills it in. Only a two-armed VAC robot carries its finished wafer over to
    // its next visit, two lock phases later than a one-armed one would place it.
    m.entries.back().hold = t.robots[1].arms == 2 ? 2 : 0;
    AddEntry(m, EntryKind::Sink, "LP out");
    AddPlace(m, "LP out", false);

    const int a = m.lockIn;                                   // boundary a: lock -> first step
    const int last = static_cast<int>(m.entries.size()) - 2;  // boundary last: lock -> LP out
    m.robotOf.assign(last + 1, 1);
    for (int b = 0; b < a; ++b) m.robotOf[b] = 0;
    m.robotOf[last] = 0;

    // The ATM robot: LP -> (aligner ->) lock, and lock -> LP. At the lock it first takes the
    // finished wafer out, then puts the new one in.
    if (t.robots[0].arms == 1) {
        m.cycles.push_back(Backward(0, a - 1, {last}));
    } else {
        std::vector<PatternOp> ops{Pick(0)};
        for (int e = 1; e < a; ++e) SwapAt(ops, e);
        ops.push_back(Pick(last));
        ops.push_back(Swap());
        ops.push_back(Put(a - 1));
        ops.push_back(Put(last));
        m.cycles.push_back(ops);
    }
    // The VAC robot: lock -> steps -> lock. A one-armed robot's place into the lock belongs
    // to the lock phase before the one its pick from the lock does.
    if (t.robots[1].arms == 1) {
        std::vector<PatternOp> ops = Backward(a, last - 1);
        ops[1].phase = -1;  // the place into the lock, second of its cycle
        m.cycles.push_back(ops);
    } else {
        std::vector<PatternOp> ops{Pick(a), Swap(), Put(last - 1, 1)};
        for (int e = a + 1; e < last; ++e) SwapAt(ops, e);
        m.cycles.push_back(ops);
    }
}

}  // namespace

Model BuildModel(const Tool& tool) {
    Model m;
    m.tool = tool;
    if (tool.published) {
        BuildPublished(m);
    } else {
        BuildWhole(m);
    }
    m.offset.assign(m.robotOf.size(), 0);
    for (std::size_t b = 1; b < m.offset.size(); ++b) m.offset[b] = m.offset[b - 1] + m.entries[b].hold;
    return m;
}

std::vector<Op> RobotOps(const Model& m, int robot, int lot) {
    const std::vector<PatternOp>& cycle = m.cycles[static_cast<std::size_t>(robot)];
    const auto waferOf = [&](const PatternOp& p, long k) {
        return k - p.lag - m.offset[static_cast<std::size_t>(p.boundary)];
    };
    std::vector<Op> ops;
    for (long k = 0;; ++k) {
        bool more = false;
        for (std::size_t j = 0; j < cycle.size(); ++j) {
            const PatternOp& p = cycle[j];
            Op op;
            op.kind = p.kind;
            op.cycle = k;
            op.pattern = static_cast<int>(j);
            if (p.kind == OpKind::Swap) {
                // Only between a pick and a place that both happen.
                const long before = waferOf(cycle[j - 1], k), after = waferOf(cycle[j + 1], k);
                if (before < 0 || before >= lot || after < 0 || after >= lot) continue;
                op.entry = ops.back().entry;
                op.place = ops.back().place;
                ops.push_back(op);
                continue;
            }
            const long x = waferOf(p, k);
            if (x < lot) more = true;
            if (x < 0 || x >= lot) continue;
            op.boundary = p.boundary;
            op.wafer = static_cast<int>(x);
            op.entry = p.kind == OpKind::Pick ? p.boundary : p.boundary + 1;
            const Entry& e = m.entries[static_cast<std::size_t>(op.entry)];
            op.place = e.firstPlace + static_cast<int>(x % e.chambers);
            if (op.place == m.lockPlace) op.phase = k + p.phase;
            ops.push_back(op);
        }
        if (!more) break;
    }
    return ops;
}

Ms OpTime(const Robot& r, OpKind kind) {
    switch (kind) {
        case OpKind::Pick:
            return r.pick;
        case OpKind::Place:
            return r.place;
        case OpKind::Swap:
            return r.swap;
    }
    return 0;
}

Ms MoveTime(const Model& m, int robot, int from, int to) {
    if (from < 0 || from == to) return 0;
    return m.tool.robots[static_cast<std::size_t>(robot)].move;
}

bool IsLock(const Model& m, const Op& op) {
    return m.lockPlace >= 0 && op.place == m.lockPlace && op.kind != OpKind::Swap;
}

int SideOf(const Model&, int robot) { return robot == 0 ? 0 : 1; }

}  // namespace flow
