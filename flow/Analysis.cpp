// The terms of the cycle time. Each is summed from the robots' cycles (flow/Model.h) as
// they run once the tool is full, so the same code sums the published single cluster and
// the whole tool; the closed forms below are what those sums come to, and the formula
// table says which published result each one is.
//
// The argument behind "the largest term decides" (docs/throughput.md): in a steady cycle of
// length T every resource does its share once, so T is at least each term; and the robot
// waits only where a chamber is not ready, so the first chamber it waits at is one whose
// term is T.
#include "flow/Analysis.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace flow {

namespace {

//-----------------------------------------------------------------------------
// [SECTION] The formulas, one row each
//-----------------------------------------------------------------------------
// a pick, b place, v move, s swap, p process, c clean, m chambers, n steps.

const char* const kPerkinson = "Perkinson et al. 1994 (IEEE Trans. Semiconductor Manufacturing 7(3))";
const char* const kVenkatesh = "Venkatesh et al. 1997 (IEEE Trans. Semiconductor Manufacturing 10(4))";
const char* const kLee = "T.-E. Lee and colleagues (IEEE Trans. Automation Science and Engineering)";
const char* const kHere = "derived in docs/throughput.md from the same argument";

struct Formula {
    TermKind kind;
    bool published;  // the published single-cluster form
    int arms;        // of the robot the term is about (the lock: 0)
    const char* formula;
    std::string source;
};

const Formula kFormulas[] = {
    // The robot's whole cycle: n + 1 transfers and a move between each two; with a single
    // chamber in a single step the robot waits where it stands (no move).
    {TermKind::Robot, true, 1, "(n+1)(a + b + 2v), less v when n = 1 and m = 1", std::string(kPerkinson) + "; " + kLee},
    // Load lock out and in, n swaps, n + 2 moves (the lock's out and in are two positions).
    {TermKind::Robot, true, 2, "(n+1)(a + b) + sum of max(s, c_i) + (n+2)v", std::string(kVenkatesh) + "; " + kLee},
    // Unload; the robot's round (place downstream, fetch from upstream) or the clean; load.
    {TermKind::Chamber, true, 1, "(p + a + max(c, a + b + 3v) + b) / m", std::string(kPerkinson) + "; clean: " + kLee},
    // Unload, turn (or wait for the clean), load.
    {TermKind::Chamber, true, 2, "(p + a + max(s, c) + b) / m", std::string(kVenkatesh) + "; clean: " + kLee},
    // The whole tool: the same sums over its two robots' cycles.
    {TermKind::Robot, false, 1, "the robot's cycle: its transfers and the moves between them", kPerkinson},
    {TermKind::Robot, false, 2, "the robot's cycle: its visits, with a swap where it unloads and loads", kVenkatesh},
    {TermKind::Chamber, false, 1, "(p + the robot's time from an unload to the next load) / m",
     std::string(kPerkinson) + "; " + kLee},
    {TermKind::Chamber, false, 2, "(p + a + max(s, c) + b) / m", std::string(kVenkatesh) + "; " + kLee},
    // The lock's one slot: vent, the ATM robot's visit, pump, the VAC robot's visit.
    {TermKind::LoadLock, false, 0, "pump + vent + the ATM robot's time at the lock + the VAC robot's", kHere},
};

const Formula& FormulaFor(TermKind kind, bool published, int arms) {
    for (const Formula& f : kFormulas)
        if (f.kind == kind && f.published == published && (kind == TermKind::LoadLock || f.arms == arms)) return f;
    throw std::logic_error("no formula for a term");
}

//-----------------------------------------------------------------------------
// [SECTION] The steady window: the robots' ops once the tool is full
//-----------------------------------------------------------------------------

std::string Wafer(int x) { return "W" + std::to_string(x + 1); }

struct Window {
    std::vector<std::vector<Op>> ops;  // per robot, a run long enough to be full in its middle
    std::vector<std::size_t> first;    // per robot: the first op of cycle kFull
    long full = 0;                     // a cycle in which every pattern op of every robot happens
};

Window SteadyWindow(const Model& m) {
    Window w;
    long earliest = 0;  // the first cycle whose every op has a wafer
    for (const auto& cycle : m.cycles)
        for (const PatternOp& p : cycle)
            if (p.kind != OpKind::Swap)
                earliest = std::max<long>(earliest, p.lag + m.offset[static_cast<std::size_t>(p.boundary)]);
    // Two lock phases of slack, so that a phase's ops on both robots are all in.
    w.full = earliest + 2;
    const int lot = static_cast<int>(w.full) + 3 * m.hyper + 6;
    for (std::size_t r = 0; r < m.cycles.size(); ++r) {
        w.ops.push_back(RobotOps(m, static_cast<int>(r), lot));
        const auto& ops = w.ops.back();
        const auto it = std::find_if(ops.begin(), ops.end(), [&](const Op& o) { return o.cycle == w.full; });
        w.first.push_back(static_cast<std::size_t>(it - ops.begin()));
    }
    return w;
}

std::string Doing(const Model& m, const Op& op) {
    const std::string& where = m.places[static_cast<std::size_t>(op.place)].name;
    switch (op.kind) {
        case OpKind::Pick:
            return "pick " + Wafer(op.wafer) + " from " + where;
        case OpKind::Place:
            return "place " + Wafer(op.wafer) + " in " + where;
        case OpKind::Swap:
            return "swap at " + where;
    }
    return "";
}

// The waits a stretch of one robot's ops makes for itself: for a process or a clean
// begun inside the stretch, and at the lock for the lock's round to the other side and
// back when the robot put a wafer there inside the stretch.
struct Turnarounds {
    Ms vac = -1;  // the VAC robot, from its place into the lock to its next pick there: vent + ATM visit + pump
    Ms atm = -1;  // the ATM robot, likewise: pump + VAC visit + vent
};

enum class Waits { All, CleansOnly };

// From the start of ops[i1] to the end of ops[i2], with those waits (or only the cleans),
// summed into rows.
Ms Span(const Model& m, int robot, const std::vector<Op>& ops, std::size_t i1, std::size_t i2, const Turnarounds& tt,
        std::vector<Row>* rows, Waits waits = Waits::All) {
    const Robot& bot = m.tool.robots[static_cast<std::size_t>(robot)];
    std::map<std::pair<int, int>, Ms> placed, picked;  // (entry, wafer) -> end, inside the stretch
    Ms ready = 0, lockPut = -1;
    const auto row = [&](std::string what, Ms t) {
        if (rows && t > 0) rows->push_back({std::move(what), Seconds(t)});
    };
    for (std::size_t i = i1; i <= i2; ++i) {
        const Op& op = ops[i];
        const std::string& where = m.places[static_cast<std::size_t>(op.place)].name;
        const Ms move = i == i1 ? 0 : MoveTime(m, robot, ops[i - 1].place, op.place);
        row("move to " + where, move);
        const Ms arrive = ready + move;
        Ms pre = 0;
        std::string why;
        const Entry* e = op.entry >= 0 ? &m.entries[static_cast<std::size_t>(op.entry)] : nullptr;
        if (IsLock(m, op)) {
            if (op.kind == OpKind::Pick && lockPut >= 0 && waits == Waits::All) {
                const Ms round = robot == 0 ? tt.atm : tt.vac;
                if (round < 0) throw std::logic_error("a lock visit waits on itself");
                pre = lockPut + round;
                why = "wait for " + where + " to go round to " + m.tool.robots[robot == 0 ? 1 : 0].name + " and back";
            }
        } else if (op.kind == OpKind::Pick && e && (e->kind == EntryKind::Step || e->kind == EntryKind::Aligner) &&
                   waits == Waits::All) {
            if (const auto it = placed.find({op.entry, op.wafer}); it != placed.end()) {
                pre = it->second + e->time;
                why = "wait for " + where + " to finish " + Wafer(op.wafer);
            }
        } else if (op.kind == OpKind::Place && e && (e->kind == EntryKind::Step || e->kind == EntryKind::Aligner)) {
            if (const auto it = picked.find({op.entry, op.wafer - e->chambers}); it != picked.end()) {
                pre = it->second + e->clean;
                why = "wait for " + where + " to be cleaned";
            }
        }
        const Ms start = std::max(arrive, pre);
        row(why, start - arrive);
        const Ms end = start + OpTime(bot, op.kind);
        row(Doing(m, op), end - start);
        if (op.kind == OpKind::Place) placed[{op.entry, op.wafer}] = end;
        if (op.kind == OpKind::Pick) picked[{op.entry, op.wafer}] = end;
        if (IsLock(m, op) && op.kind == OpKind::Place) lockPut = end;
        ready = end;
    }
    return ready;
}

std::size_t Find(const std::vector<Op>& ops, std::size_t from, auto&& pred) {
    for (std::size_t i = from; i < ops.size(); ++i)
        if (pred(ops[i])) return i;
    throw std::logic_error("the steady window misses an op");
}

//-----------------------------------------------------------------------------
// [SECTION] The terms
//-----------------------------------------------------------------------------

// Everything robot r does in a cycle: its ops, the moves between them and, with two arms,
// its waits holding a wafer at a chamber being cleaned; over the round robin's repeat
// (every cycle is the same when all moves take one time).
Term RobotTerm(const Model& m, const Window& w, int r) {
    const Robot& bot = m.tool.robots[static_cast<std::size_t>(r)];
    const auto& ops = w.ops[static_cast<std::size_t>(r)];
    Term t;
    t.kind = TermKind::Robot;
    t.resource = bot.name;
    t.name = bot.name + (bot.arms == 1 ? ": one arm, backward sequence" : ": two arms, swap sequence");
    const Formula& f = FormulaFor(TermKind::Robot, m.tool.published, bot.arms);
    t.formula = f.formula;
    t.source = f.source;
    std::vector<std::vector<Row>> cycles;
    std::vector<Ms> sums;
    std::size_t i = w.first[static_cast<std::size_t>(r)];
    for (long k = w.full; k < w.full + m.hyper; ++k) {
        std::size_t next = i;
        while (ops[next].cycle == k) ++next;
        // To the start of the next cycle's first op: this cycle's ops, then the move there.
        std::vector<Row> rows;
        Ms sum = Span(m, r, ops, i, next - 1, {}, &rows, Waits::CleansOnly);
        const Ms move = MoveTime(m, r, ops[next - 1].place, ops[next].place);
        if (move > 0)
            rows.push_back({"move to " + m.places[static_cast<std::size_t>(ops[next].place)].name, Seconds(move)});
        sum += move;
        cycles.push_back(std::move(rows));
        sums.push_back(sum);
        i = next;
    }
    const bool alike = std::all_of(sums.begin(), sums.end(), [&](Ms s) { return s == sums.front(); });
    if (alike) {
        t.rows = cycles.front();
        t.seconds = Seconds(sums.front());
    } else {
        for (auto& c : cycles) t.rows.insert(t.rows.end(), c.begin(), c.end());
        t.divisor = m.hyper;
        Ms total = 0;
        for (Ms s : sums) total += s;
        t.seconds = Seconds(total) / m.hyper;
    }
    return t;
}

// A step's (or the aligner's) chambers: each works p, then stands empty from the start
// of its unload to the end of its next load; m chambers share the wafers.
Term ChamberTerm(const Model& m, const Window& w, int entry, const Turnarounds& tt) {
    const Entry& e = m.entries[static_cast<std::size_t>(entry)];
    const int r = m.robotOf[static_cast<std::size_t>(entry)];
    const Robot& bot = m.tool.robots[static_cast<std::size_t>(r)];
    const auto& ops = w.ops[static_cast<std::size_t>(r)];
    Term t;
    t.kind = TermKind::Chamber;
    t.step = e.step;
    t.resource = e.name;
    t.name = e.kind == EntryKind::Aligner
                 ? e.name + ": aligner"
                 : e.name + ": " + std::to_string(e.chambers) + (e.chambers == 1 ? " chamber" : " chambers");
    const Formula& f = FormulaFor(TermKind::Chamber, m.tool.published, bot.arms);
    t.formula = f.formula;
    t.source = f.source;
    // The longest empty stretch over one round of the chambers (alike when moves are).
    Ms worst = -1;
    std::size_t at = w.first[static_cast<std::size_t>(r)];
    for (int c = 0; c < e.chambers; ++c) {
        const std::size_t unload =
            Find(ops, at, [&](const Op& o) { return o.kind == OpKind::Pick && o.entry == entry; });
        const int wafer = ops[unload].wafer;
        const std::size_t load = Find(ops, unload, [&](const Op& o) {
            return o.kind == OpKind::Place && o.entry == entry && o.wafer == wafer + e.chambers;
        });
        std::vector<Row> rows;
        const Ms empty = Span(m, r, ops, unload, load, tt, &rows);
        if (empty > worst) {
            worst = empty;
            t.rows = {{e.kind == EntryKind::Aligner ? "align" : "process", Seconds(e.time)}};
            t.rows.insert(t.rows.end(), rows.begin(), rows.end());
        }
        at = unload + 1;
    }
    t.divisor = e.chambers;
    t.seconds = Seconds(e.time + worst) / e.chambers;
    return t;
}

// One robot's visit to the lock in a phase: from its first op there to its last.
Ms LockVisit(const Model& m, const Window& w, int r, std::vector<Row>* rows) {
    const auto& ops = w.ops[static_cast<std::size_t>(r)];
    // The visit begins with a pick: the ATM robot takes the finished wafer out, the VAC
    // robot the new one.
    const std::size_t first = Find(ops, w.first[static_cast<std::size_t>(r)],
                                   [&](const Op& o) { return IsLock(m, o) && o.kind == OpKind::Pick; });
    const long phase = ops[first].phase;
    const std::size_t last =
        Find(ops, first, [&](const Op& o) { return IsLock(m, o) && o.kind == OpKind::Place && o.phase == phase; });
    return Span(m, r, ops, first, last, {}, rows);
}

double Cycle(const Analysis& a) { return a.terms[static_cast<std::size_t>(a.deciding)].seconds; }

}  // namespace

Analysis Analyse(const Model& m) {
    const Window w = SteadyWindow(m);
    Analysis a;
    Turnarounds tt;
    std::vector<Row> atmRows, vacRows;
    Ms atm = 0, vac = 0;
    if (m.lockPlace >= 0) {
        atm = LockVisit(m, w, 0, &atmRows);
        vac = LockVisit(m, w, 1, &vacRows);
        tt.vac = m.tool.loadLock.vent + atm + m.tool.loadLock.pump;
        tt.atm = m.tool.loadLock.pump + vac + m.tool.loadLock.vent;
    }
    for (std::size_t r = 0; r < m.tool.robots.size(); ++r) a.terms.push_back(RobotTerm(m, w, static_cast<int>(r)));
    for (std::size_t e = 0; e < m.entries.size(); ++e) {
        const EntryKind k = m.entries[e].kind;
        if (k == EntryKind::Step || k == EntryKind::Aligner)
            a.terms.push_back(ChamberTerm(m, w, static_cast<int>(e), tt));
    }
    if (m.lockPlace >= 0) {
        Term t;
        t.kind = TermKind::LoadLock;
        t.resource = m.tool.loadLock.name;
        t.name = t.resource + ": load lock, one slot";
        const Formula& f = FormulaFor(TermKind::LoadLock, false, 0);
        t.formula = f.formula;
        t.source = f.source;
        t.rows.push_back({"pump down", Seconds(m.tool.loadLock.pump)});
        t.rows.push_back({"vent", Seconds(m.tool.loadLock.vent)});
        for (const Row& r : atmRows) t.rows.push_back({m.tool.robots[0].name + ": " + r.what, r.seconds});
        for (const Row& r : vacRows) t.rows.push_back({m.tool.robots[1].name + ": " + r.what, r.seconds});
        t.seconds = Seconds(m.tool.loadLock.pump + m.tool.loadLock.vent + atm + vac);
        a.terms.push_back(std::move(t));
    }
    for (std::size_t i = 1; i < a.terms.size(); ++i)
        if (a.terms[i].seconds > a.terms[static_cast<std::size_t>(a.deciding)].seconds + 1e-9)
            a.deciding = static_cast<int>(i);
    const Term& d = a.terms[static_cast<std::size_t>(a.deciding)];
    a.cycle = Cycle(a);
    a.wph = a.cycle > 0 ? 3600.0 / a.cycle : 0;
    a.bound = d.kind == TermKind::Robot ? "transport" : "process";
    a.bottleneck = d.resource;

    // The first wafer alone: each robot waits where it picks next, so a transfer is a
    // pick, one move and a place; each station keeps it for its time.
    Ms fwt = 0;
    for (std::size_t b = 0; b < m.robotOf.size(); ++b) {
        const int r = m.robotOf[b];
        const Robot& bot = m.tool.robots[static_cast<std::size_t>(r)];
        const Entry &from = m.entries[b], &to = m.entries[b + 1];
        const Ms move = MoveTime(m, r, from.firstPlace, to.firstPlace);
        a.firstWaferRows.push_back(
            {"pick W1 from " + m.places[static_cast<std::size_t>(from.firstPlace)].name, Seconds(bot.pick)});
        if (move > 0)
            a.firstWaferRows.push_back(
                {"move to " + m.places[static_cast<std::size_t>(to.firstPlace)].name, Seconds(move)});
        a.firstWaferRows.push_back(
            {"place W1 in " + m.places[static_cast<std::size_t>(to.firstPlace)].name, Seconds(bot.place)});
        fwt += bot.pick + move + bot.place;
        if (to.time > 0) {
            const char* what = to.kind == EntryKind::LockIn    ? "pump down"
                               : to.kind == EntryKind::LockOut ? "vent"
                               : to.kind == EntryKind::Aligner ? "align"
                                                               : "process";
            a.firstWaferRows.push_back({std::string(what) + " in " + to.name, Seconds(to.time)});
            fwt += to.time;
        }
    }
    a.firstWafer = Seconds(fwt);
    a.lot = m.tool.lot;
    a.lotTime = a.firstWafer + (a.lot - 1) * a.cycle;
    return a;
}

std::string Deciding(const Analysis& a) { return a.bound + "-bound: " + a.bottleneck; }

}  // namespace flow
