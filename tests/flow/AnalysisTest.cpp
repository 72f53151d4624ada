// The analysis against cycle times worked out by hand from the published formulas
// (docs/throughput.md), and the simulation's steady cycle against the analysis.
//
// The published single-cluster form: n steps, step i with m_i chambers, process p_i and
// clean c_i; the robot picks in a, places in b, moves in v and, with two arms, swaps in s.
// The load lock takes no time and has separate in and out positions.
//   one arm, backward sequence (Perkinson et al. 1994; Lee and colleagues for the clean):
//     robot    R   = (n+1)(a + b + 2v), less v when n = 1 and m = 1
//     chamber  C_i = (p_i + a + max(c_i, a + b + 3v) + b) / m_i
//   two arms, swap sequence (Venkatesh et al. 1997):
//     robot    R   = (n+1)(a + b) + sum of max(s, c_i) + (n+2)v
//     chamber  C_i = (p_i + a + max(s, c_i) + b) / m_i
//   cycle T = max(R, C_1 .. C_n); first wafer alone F = sum p_i + (n+1)(a + v + b);
//   a lot of N: F + (N-1) T.
// Below every robot has a = b = 2 s and v = 1 s, so that with one arm
//   R = 6(n+1) (11 for one step of one chamber) and C_i = (p_i + 4 + max(c_i, 7)) / m_i,
// and with two arms, s = 0.5 s:
//   R = 4(n+1) + sum of max(0.5, c_i) + n + 2 and C_i = (p_i + 4 + max(0.5, c_i)) / m_i.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "flow/Analysis.h"
#include "flow/Report.h"
#include "flow/Simulation.h"
#include "flow/Sweep.h"

namespace {

using namespace flow;

struct StepOf {
    int chambers;
    double process, clean;
};

Tool Published(int arms, std::vector<StepOf> steps) {
    Tool t;
    t.name = "hand-worked";
    t.published = true;
    t.robots.push_back({"robot", arms, 2000, 2000, 1000, arms == 2 ? 500 : 0});
    t.loadLock.name = "LL";
    int pm = 0;
    for (const StepOf& s : steps) {
        Step step;
        for (int k = 0; k < s.chambers; ++k) step.chambers.push_back("PM" + std::to_string(++pm));
        for (const auto& c : step.chambers) step.name += (step.name.empty() ? "" : "/") + c;
        step.process = std::llround(s.process * 1000);
        step.clean = std::llround(s.clean * 1000);
        t.steps.push_back(step);
    }
    return t;
}

struct Case {
    const char* name;
    Tool tool;
    double cycle;  // s, by hand
    const char* deciding;
};

// clang-format off
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        // R = 12 - 1 = 11; C = 60 + 4 + 7 = 71.
        {"OneStepOneChamber", Published(1, {{1, 60, 0}}), 71, "process-bound: PM1"},
        // R = 12 (the robot moves on to the next chamber); C = 71 / 3.
        {"OneStepThreeChambers", Published(1, {{3, 60, 0}}), 71.0 / 3, "process-bound: PM1/PM2/PM3"},
        // C = (20 + 11) / 3 = 10.333 < R = 12.
        {"ThreeChambersShortProcess", Published(1, {{3, 20, 0}}), 12, "transport-bound: robot"},
        // R = 18; C_1 = C_2 = 30 + 11 = 41: the first of the two is named.
        {"TwoSerialSteps", Published(1, {{1, 30, 0}, {1, 30, 0}}), 41, "process-bound: PM1"},
        // C_1 = 31, C_2 = 56.
        {"UnequalPair", Published(1, {{1, 20, 0}, {1, 45, 0}}), 56, "process-bound: PM2"},
        // R = 24; C_i = 5 + 11 = 16.
        {"TransportBound", Published(1, {{1, 5, 0}, {1, 5, 0}, {1, 5, 0}}), 24, "transport-bound: robot"},
        // C = 30 + 4 + max(20, 7) = 54: the clean outlasts the robot's round.
        {"CleanLongerThanTheRound", Published(1, {{1, 30, 20}}), 54, "process-bound: PM1"},
        // C = 30 + 4 + max(5, 7) = 41: the clean is over before the robot is back.
        {"CleanWithinTheRound", Published(1, {{1, 30, 5}}), 41, "process-bound: PM1"},
        // Two arms on the two serial steps: R = 12 + 1 + 4 = 17; C = 30 + 4.5 = 34.5 (one arm: 41).
        {"TwoArmsTwoSteps", Published(2, {{1, 30, 0}, {1, 30, 0}}), 34.5, "process-bound: PM1"},
        // R = 16 + 1.5 + 5 = 22.5 (one arm: 24); C = 9.5.
        {"TwoArmsTransportBound", Published(2, {{1, 5, 0}, {1, 5, 0}, {1, 5, 0}}), 22.5, "transport-bound: robot"},
        // C = 30 + 4 + max(0.5, 5) = 39; R = 8 + 5 + 3 = 16: the robot holds the new wafer through the clean.
        {"TwoArmsClean", Published(2, {{1, 30, 5}}), 39, "process-bound: PM1"},
        // C = (60 + 4.5) / 2 = 32.25; R = 8 + 0.5 + 3 = 11.5.
        {"TwoArmsTwoChambers", Published(2, {{2, 60, 0}}), 32.25, "process-bound: PM1/PM2"},
    };
    return cases;
}
// clang-format on

class HandWorked : public ::testing::TestWithParam<Case> {};

TEST_P(HandWorked, AnalysisToTheMillisecondAndSimulationSteadyAtIt) {
    const Case& c = GetParam();
    const Model m = BuildModel(c.tool);
    const Analysis a = Analyse(m);
    EXPECT_NEAR(a.cycle, c.cycle, 0.0005);
    EXPECT_EQ(Deciding(a), c.deciding);
    EXPECT_NEAR(a.wph, 3600.0 / c.cycle, 1e-6);
    // Each term's rows are its sum, line by line.
    for (const Term& t : a.terms) {
        double sum = 0;
        for (const Row& r : t.rows) sum += r.seconds;
        EXPECT_NEAR(sum / t.divisor, t.seconds, 1e-9) << t.name;
    }
    EXPECT_NEAR(SteadyCycle(m) / 1000.0, c.cycle, 0.0005);
}

INSTANTIATE_TEST_SUITE_P(PublishedForm, HandWorked, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The terms by name, for the cases where the losing term matters too.
double TermOf(const Analysis& a, TermKind kind, int step = -1) {
    for (const Term& t : a.terms)
        if (t.kind == kind && t.step == step) return t.seconds;
    ADD_FAILURE() << "no such term";
    return 0;
}

TEST(Analysis, TermsOfOneArmAgainstTwo) {
    // The two serial steps of 30 s: one arm R = 18, C = 41; two arms R = 17, C = 34.5.
    const Analysis one = Analyse(BuildModel(Published(1, {{1, 30, 0}, {1, 30, 0}})));
    EXPECT_NEAR(TermOf(one, TermKind::Robot), 18, 1e-9);
    EXPECT_NEAR(TermOf(one, TermKind::Chamber, 1), 41, 1e-9);
    const Analysis two = Analyse(BuildModel(Published(2, {{1, 30, 0}, {1, 30, 0}})));
    EXPECT_NEAR(TermOf(two, TermKind::Robot), 17, 1e-9);
    EXPECT_NEAR(TermOf(two, TermKind::Chamber, 1), 34.5, 1e-9);
}

// One step of one chamber, p = 60: the first wafer is out after 2 + 1 + 2 + 60 + 2 + 1 + 2 =
// 70 s; each later wafer's process starts a robot round (move, place, move, pick, move,
// place: 11 s) after the one before it was picked, so they leave 71 s apart:
// 70 + 24 x 71 = 1774 s for a lot of 25.
TEST(Lot, OfTwentyFiveAtTheCycleAfterTheFirstWafer) {
    Tool t = Published(1, {{1, 60, 0}});
    const Model m = BuildModel(t);
    const Analysis a = Analyse(m);
    EXPECT_NEAR(a.firstWafer, 70, 1e-9);
    EXPECT_NEAR(a.lotTime, 1774, 1e-9);
    const Schedule s = Simulate(m, 25);
    EXPECT_EQ(s.firstWafer, 70000);
    EXPECT_EQ(s.end, 1774000);
    for (int x = 1; x < 25; ++x) EXPECT_EQ(s.exits[x] - s.exits[x - 1], 71000) << "W" << x + 1;
}

// The tool on screen (flow/tools/default.json, derived in docs/throughput.md): a = b =
// 1.65 s, v = 0.55 s for both robots, aligner 1.65 s, pump 4.40 s, vent 3.30 s, PM1 and
// PM2 in parallel at 12.65 s. Its one load lock slot goes round: vent, RBT1's visit (pick
// the finished wafer, to the load port, place, to the aligner, pick, to the lock, place:
// 4a + 3v = 8.25 s), pump, RBT2's visit (pick, to the free module, place, to the other,
// pick, back, place: 8.25 s): 3.30 + 8.25 + 4.40 + 8.25 = 24.20 s, 148.8 wafers/h.
// The others: RBT1 6a + 6v = 13.20; RBT2 4a + 3v = 8.25; ALG 1.65 + 8.25 = 9.90;
// PM1/PM2 (12.65 + 4a + 2v + 3.30 + 8.25 + 4.40) / 2 = 18.15.
TEST(DefaultTool, LoadLockBoundAt148WafersAnHour) {
    const Model m = BuildModel(DefaultTool());
    const Analysis a = Analyse(m);
    EXPECT_NEAR(a.cycle, 24.2, 0.0005);
    EXPECT_EQ(Deciding(a), "process-bound: LL1");
    EXPECT_NEAR(a.wph, 148.760, 0.001);
    const std::vector<double> want{13.2, 8.25, 9.9, 18.15, 24.2};
    ASSERT_EQ(a.terms.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(a.terms[i].seconds, want[i], 0.0005) << a.terms[i].name;
    // The first wafer: five transfers of a + v + b and 1.65 + 4.40 + 12.65 + 3.30 s at the stations.
    EXPECT_NEAR(a.firstWafer, 5 * 3.85 + 22.0, 1e-9);
    EXPECT_NEAR(SteadyCycle(m) / 1000.0, 24.2, 0.0005);
}

// The sweep's knee where the swept step's term meets the largest other: the three steps
// of 5 s with one arm, step 1 from 0 to 40 s: C_1 = p + 11 meets R = 24 at p = 13; with two
// arms C_1 = p + 4.5 meets R = 22.5 at p = 18.
TEST(Sweep, KneeWhereTheTermsCross) {
    const SweepResult one = Sweep(Published(1, {{1, 5, 0}, {1, 5, 0}, {1, 5, 0}}), 0, 0, 40, 41);
    ASSERT_TRUE(one.hasKnee);
    EXPECT_NEAR(one.knee, 13, 1e-6);
    EXPECT_NEAR(one.kneeWph, 150, 1e-9);
    EXPECT_EQ(one.below, "transport-bound: robot");
    EXPECT_EQ(one.above, "process-bound: PM1");
    EXPECT_NEAR(one.points[0].wph, 150, 1e-9);
    EXPECT_NEAR(one.points[40].wph, 3600.0 / 51, 1e-9);  // p = 40: C_1 = 51
    for (const SweepPoint& p : one.points) EXPECT_NEAR(p.simulated, p.cycle, 0.0005) << p.process;

    const SweepResult two = Sweep(Published(2, {{1, 5, 0}, {1, 5, 0}, {1, 5, 0}}), 0, 0, 40, 5, false);
    ASSERT_TRUE(two.hasKnee);
    EXPECT_NEAR(two.knee, 18, 1e-6);
    // All on one side of the knee: none.
    EXPECT_FALSE(Sweep(Published(1, {{1, 5, 0}, {1, 5, 0}, {1, 5, 0}}), 0, 0, 10, 3, false).hasKnee);
    EXPECT_FALSE(Sweep(Published(1, {{1, 5, 0}, {1, 5, 0}, {1, 5, 0}}), 0, 20, 40, 3, false).hasKnee);
}

TEST(Sweep, StepByNumberOrName) {
    const Tool t = DefaultTool();
    EXPECT_EQ(FindStep(t, "1"), 0);
    EXPECT_EQ(FindStep(t, "PM1/PM2"), 0);
    EXPECT_EQ(FindStep(t, "2"), -1);
    EXPECT_EQ(FindStep(t, "0"), -1);
    EXPECT_EQ(FindStep(t, "+1"), -1);
    EXPECT_EQ(FindStep(t, "PM1"), -1);
}

TEST(Report, JsonHasTheFiguresScriptsRead) {
    const Tool t = DefaultTool();
    const Model m = BuildModel(t);
    const Analysis a = Analyse(m);
    const Schedule s = Simulate(m, t.lot);
    const SweepResult w = Sweep(t, 0, 5, 30, 6);
    const auto j = nlohmann::json::parse(JsonReport({"default.json", &t, &a, &s, &w}));
    EXPECT_DOUBLE_EQ(j["cycle"].get<double>(), 24.2);
    EXPECT_NEAR(j["wph"].get<double>(), 148.760331, 1e-6);
    EXPECT_EQ(j["bound"], "process");
    EXPECT_EQ(j["bottleneck"], "LL1");
    EXPECT_DOUBLE_EQ(j["simulated"].get<double>(), 24.2);
    EXPECT_EQ(j["terms"].size(), 5u);
    EXPECT_EQ(j["simulation"]["resources"].size(), 6u);  // RBT1, RBT2, ALG, LL1, PM1, PM2
    EXPECT_EQ(j["sweep"]["points"].size(), 6u);
}

}  // namespace
