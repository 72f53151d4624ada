// The virtual tool's engine on the tool core, on the lock-step clock: what it refuses
// and that a refusal changes nothing, that a move lasts exactly its profile and the
// drawn robot follows it, queues, parallel units, two clients, abort and quit, a wafer's
// whole road through the tool in the tracker's words, and a wrong request answered
// with an error and nothing else.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "motion/Profile.h"
#include "tests/ToolFixture.h"
#include "tests/vtool/Schema.h"
#include "track/EventLog.h"
#include "vtool/Engine.h"

namespace {

using nlohmann::json;

// If the file can't be opened the text stays empty, and parsing it throws, so the calling test
// fails there instead of checking against an empty schema.
json SchemaFile() {
    std::ifstream in(std::string(KELVORIN_SOURCE_DIR) + "/docs/commands.schema.json");
    std::ostringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

// The engine works on the fixture's tool and hands back its output as lines. Whatever goes through
// Send, Step or Run passes through Sort, which adds it to the three records below. These grow over
// the whole test and are emptied only by Restart, so a test comparing two runs has to copy what it
// needs in between.
struct VirtualTool : ToolFixture {
    std::unique_ptr<vtool::Engine> engine;
    std::vector<json> events;        // every event sent, in order
    std::vector<json> answers;       // every answer sent, to any client
    std::vector<std::string> lines;  // every line sent
    // Generated ids start well above the small numbers written by hand in the tests, so the two
    // don't meet. Run depends on this, as it knows its answer by the id alone.
    int nextId = 1000;

    // On the lock-step clock the tests move time on by step requests, so a start, end or event
    // time can be compared to the millisecond.
    void Begin(const vtool::Settings& s = vtool::DefaultSettings(), vtool::Clock c = vtool::Clock::LockStep) {
        engine = std::make_unique<vtool::Engine>(*tool, s, c);
    }
    void SetUp() override {
        ToolFixture::SetUp();
        Begin();
    }
    void TearDown() override {
        // The engine was built on the tool and keeps working on it between calls, so it has to go
        // before the fixture takes the tool down. Restart keeps the same order.
        engine.reset();
        ToolFixture::TearDown();
    }
    // A fresh tool and engine, as the program starts them.
    void Restart(const vtool::Settings& s = vtool::DefaultSettings()) {
        engine.reset();
        events.clear();
        answers.clear();
        lines.clear();
        Start();
        Begin(s);
    }

    // The answers to `client` among the lines; the events kept aside.
    std::vector<json> Sort(const std::vector<vtool::Out>& outs, int client) {
        std::vector<json> mine;
        for (const vtool::Out& o : outs) {
            lines.push_back(o.line);
            const json j = json::parse(o.line);
            // A line for every client must be an event, and it is left out of the returned
            // answers. An empty result from Send therefore means that no answer came yet, not that
            // nothing was sent.
            if (o.client == vtool::kEveryClient) {
                EXPECT_TRUE(j.contains("event")) << o.line;
                events.push_back(j);
                continue;
            }
            // Answers to other clients are recorded here too, but only those for the asking client
            // are returned.
            answers.push_back(j);
            if (o.client == client) mine.push_back(j);
        }
        return mine;
    }
    // This overload sends the text exactly as it stands, so lines that aren't JSON can be tried.
    // The json overload below can only send well-formed ones, and gives a request an id if it has
    // none.
    std::vector<json> Send(const std::string& line, int client = 0) {
        return Sort(engine->HandleLine(client, line, 0), client);
    }
    std::vector<json> Send(json request, int client = 0) {
        if (!request.contains("id")) request["id"] = nextId++;
        return Send(request.dump(), client);
    }
    // The clock moved on by ms; the answers that came due, the step's own last.
    std::vector<json> Step(std::int64_t ms, int client = 0) {
        // Each step uses the same id, "step", and its own answer is among those returned. A count
        // of answers after a step therefore includes one for the step itself.
        return Send(json{{"id", "step"}, {"cmd", "step"}, {"ms", ms}}, client);
    }
    // Sends the request and moves the clock on until it is answered; its answer.
    json Run(json request, std::int64_t stepMs = 50) {
        // An id already in the request is replaced by a fresh one. The reply to Send is searched
        // before the first step, so a request answered at once costs no virtual time. With the
        // default of 50 ms the loop gives up after 2000 steps, which is 100 s on the virtual
        // clock, then records a failure and returns null.
        request["id"] = nextId++;
        const json id = request["id"];
        std::vector<json> got = Send(request);
        for (int i = 0; i < 2000; ++i) {
            for (const json& a : got)
                if (a["id"] == id) return a;
            got = Step(stepMs);
        }
        ADD_FAILURE() << "no answer to " << request.dump();
        return {};
    }
    // The state is read afresh from the tool through a panel made for the purpose, so it shows
    // what the tool holds and not what the engine believes.
    vtool::Model Now() const { return vtool::Panel(*tool).Read(); }
    // The tool set as a user would set it, one event.
    void Set(std::vector<ControlChange> changes) { ASSERT_EQ(tool->Apply(changes), ""); }
};

// The first answer with this id wins, and null means that there is none. Callers use that null to
// tell a command still running from one that was answered.
json Find(const std::vector<json>& answers, const json& id) {
    for (const json& a : answers)
        if (a.value("id", json()) == id) return a;
    return {};
}

// A readable id lets a test send several commands, step once, and then pick each answer out by
// name with Find.
json Id(json request, const char* id) {
    request["id"] = id;
    return request;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

//-----------------------------------------------------------------------------
// Refusals
//-----------------------------------------------------------------------------

struct Unsafe {
    // The name becomes part of the test's name in GoogleTest, so it must be unique in the table
    // and hold only letters, digits or underscores.
    const char* name;
    // This may be null when the tool needs no preparation; the test checks before calling it.
    std::function<void(VirtualTool&)> prepare;  // the tool as a user left it, and commands carried out
    // These must still be running or waiting when the request arrives. The test expects no
    // immediate answer to any of them, so a command that is refused or finishes at once doesn't
    // belong here.
    std::vector<json> background;               // sent just before, not waited for
    json request;
    // The rule and the message are both compared in full, so rewording a message in the engine
    // means changing it here too.
    const char* rule;
    const char* message;
    // The default lets a row leave its settings out. Rows that need others build them using With.
    vtool::Settings settings = vtool::DefaultSettings();
};

// The change is made to a copy of the defaults, so a row states only what differs, such as a queue
// depth of 1 to have the queue full after one waiting command.
vtool::Settings With(std::function<void(vtool::Settings&)> change) {
    vtool::Settings s = vtool::DefaultSettings();
    change(s);
    return s;
}

// The fields in `more` are merged last, so they add to the three basic ones or replace them.
// Without "extended" the robot ends retracted at the station: a move of the VAC to PM1 ends with
// R1 at -0.2.
json Move(const char* robot, const char* station, json more = json::object()) {
    json r = {{"cmd", "move"}, {"robot", robot}, {"station", station}};
    r.update(more);
    return r;
}
// Slots count from 1, so 0 is free to mean a station without slots, and the field is then left
// out. Sending it for the aligner would be an error, not a refusal.
json HandOver(const char* cmd, const char* robot, const char* station, int slot = 0) {
    json r = {{"cmd", cmd}, {"robot", robot}, {"station", station}};
    if (slot) r["slot"] = slot;
    return r;
}
json Valve(const char* valve, const char* action) { return {{"cmd", "valve"}, {"valve", valve}, {"action", action}}; }
// LP1 is undocked when the tool starts, so tests that reach into it call this first. It sends the
// dock command and waits for it, which moves the clock on, so later start times aren't 0.
void Dock(VirtualTool& t) { ASSERT_EQ(t.Run({{"cmd", "dock"}, {"port", "LP1"}})["reply"], "done"); }

// clang-format off
const Unsafe kUnsafe[] = {
    {"VacIntoPm1ThroughClosedGv3", nullptr, {}, Move("VAC", "PM1", {{"extended", true}}),
     "valve-not-open", "VAC arm reaches into PM1 through GV3, which is not open"},
    {"AtmIntoTheUndockedLp1", nullptr, {}, HandOver("pick", "ATM", "LP1", 1),
     "foup-not-ready", "ATM arm reaches into LP1, whose FOUP is not docked"},
    {"AtmIntoAnAbsentFoup", nullptr, {}, HandOver("pick", "ATM", "LP2", 4),
     "foup-not-ready", "ATM arm reaches into LP2, whose FOUP is absent", With([](vtool::Settings& s) { s.Carriers = {true, false}; })},
    {"PlaceOntoAnOccupiedSlot", [](VirtualTool& t) { Dock(t); t.Run(HandOver("pick", "ATM", "LP1", 1)); }, {},
     HandOver("place", "ATM", "LP1", 2), "two-wafers", "ATM arm carries a wafer into LP1 slot 2, which holds one"},
    {"PickWithAFullArm", [](VirtualTool& t) { Dock(t); t.Run(HandOver("pick", "ATM", "LP1", 1)); }, {},
     HandOver("pick", "ATM", "LP1", 7), "two-wafers", "ATM arm carries a wafer into LP1 slot 7, which holds one"},
    {"PickFromAnEmptySlot", [](VirtualTool& t) { Dock(t); t.Run(HandOver("pick", "ATM", "LP1", 3)); t.Run(HandOver("place", "ATM", "ALG")); }, {},
     HandOver("pick", "ATM", "LP1", 3), "nothing-to-pick", "ATM arm finds no wafer to pick in LP1 slot 3"},
    {"PickFromTheEmptyAligner", nullptr, {}, HandOver("pick", "ATM", "ALG"),
     "nothing-to-pick", "ATM arm finds no wafer to pick in ALG"},
    {"PlaceFromAnEmptyArm", nullptr, {}, HandOver("place", "ATM", "ALG"),
     "nothing-to-place", "ATM arm carries no wafer to place on ALG"},
    {"WaferOntoPinsNotUp", [](VirtualTool& t) { t.Set({{"Chk_RBT2_R1_Wafer", true}, {"Cmb_TM_GV3", std::int64_t{kValveOpen}}}); }, {},
     HandOver("place", "VAC", "PM1"), "pins-not-up", "PM1 wafer handed over with the lift pins not up"},
    {"ValveClosingOnTheArmInIt", [](VirtualTool& t) { t.Set({{"Cmb_TM_GV3", std::int64_t{kValveOpen}}}); },
     {Move("VAC", "PM1", {{"extended", true}})}, Valve("GV3", "close"),
     "valve-not-open", "VAC arm reaches into PM1 through GV3, which is not open"},
    {"UndockingUnderTheArm", [](VirtualTool& t) { Dock(t); }, {Move("ATM", "LP1", {{"slot", 3}, {"extended", true}})},
     {{"cmd", "undock"}, {"port", "LP1"}}, "foup-not-ready", "ATM arm reaches into LP1, whose FOUP is not docked"},
    {"TheLoadLockOpenBothWays", [](VirtualTool& t) { t.Run(Valve("DV", "open")); }, {}, Valve("GV1", "open"),
     "load-lock-open-both-ways", "L/L1 open to the air and the vacuum at once: DV and GV1 are both not closed"},
    {"PlasmaUnderALiftedWafer", [](VirtualTool& t) { t.Set({{"Chk_PM1_Wafer", true}, {"Cmb_PM1_Pin", std::int64_t{kPinUp}}}); }, {},
     {{"cmd", "plasma"}, {"pm", "PM1"}, {"action", "on"}}, "lifted-under-plasma", "PM1 wafer lifted while the plasma is on"},
    {"ExtendedFacingNoStation", nullptr, {}, {{"cmd", "move"}, {"robot", "ATM"}, {"axes", {{"R1", 0.5}}}},
     "facing-no-station", "ATM arm extended facing no station"},
    {"AFullQueue", nullptr, {Move("ATM", "ALG"), Move("ATM", "L/L1")}, Move("ATM", "Home"),
     "queue-full", "the ATM's queue is full (1 waiting): wait for an answer before sending more",
     With([](vtool::Settings& s) { s.QueueDepth = 1; })},
    {"TheAnimationPlaying", [](VirtualTool& t) { Ctl<TButton>(*t.tool, "Btn_AnimationStart")->Click(); }, {}, Valve("DV", "open"),
     "animation-playing", "the transfer animation is playing: stop it (Anime Stop) before commanding the tool"},
};
// clang-format on

void PrintTo(const Unsafe& c, std::ostream* os) { *os << c.name; }
class Refusals : public VirtualTool, public ::testing::WithParamInterface<Unsafe> {};

// Each unsafe command is refused with its rule and message, and the tool ends where it
// ends without it: the same record, the same events.
TEST_P(Refusals, AreRefusedWithTheirRuleAndChangeNothing) {
    const Unsafe& c = GetParam();
    // The scenario is played from a fresh tool each time, with or without the request under test.
    // Everything else, including the time that passes, is the same in both runs, so any difference
    // at the end comes from the request.
    const auto play = [&](bool withTheRequest) {
        Restart(c.settings);
        if (c.prepare) c.prepare(*this);
        // A failed Set or Dock in the preparation has only left its own function. Going on would
        // test the request on a tool in the wrong state.
        if (HasFatalFailure()) return json();
        Step(0);  // what the user did, told
        for (const json& b : c.background) EXPECT_TRUE(Send(b).empty()) << b.dump();
        // The returned answers aren't needed here, since Sort also keeps them in `answers`. Find
        // looks there after the step, so it doesn't matter whether the refusal came at once or
        // later.
        if (withTheRequest) Send(Id(c.request, "unsafe"));
        // The background commands get 3000 ms to play out. The same time in both runs lets the
        // final states be compared directly.
        Step(3000);
        return Find(answers, "unsafe");
    };
    play(false);
    const vtool::Model without = Now();
    // A copy is needed, as the second run starts with Restart, which empties the record.
    const std::vector<json> eventsWithout = events;
    const json answer = play(true);
    ASSERT_FALSE(answer.is_null()) << "no answer; the lines:\n" << Joined(lines);
    EXPECT_EQ(answer["reply"], "refused") << answer.dump();
    EXPECT_EQ(answer["rule"], c.rule);
    EXPECT_EQ(answer["message"], c.message);
    EXPECT_TRUE(Now() == without) << "the refused command changed the tool";
    // The events carry their times, so this also catches a refused request that only delays or
    // reorders what the background commands do.
    EXPECT_EQ(events, eventsWithout);
    // The two lists were just compared, so looking through one covers both runs: not even the
    // commands around the refused one may break an interlock.
    for (const json& e : events) EXPECT_NE(e["event"], "interlock-raised") << e.dump();
}

INSTANTIATE_TEST_SUITE_P(VirtualTool, Refusals, ::testing::ValuesIn(kUnsafe),
                         [](const auto& info) { return std::string(info.param.name); });

// The path is checked as it will be: a valve opening meanwhile is open by the time the
// arm reaches it, and one still on its way is not.
TEST_F(VirtualTool, APathIsCheckedAsItWillRun) {
    // The valve starts opening just before the place is sent. At 200 ms it is open before the arm
    // gets there, and the wafer goes in. At 5000 ms it would still be moving, and the place is
    // refused although the valve is on its way to open.
    for (const std::int64_t valveMs : {200, 5000}) {
        SCOPED_TRACE(valveMs);
        Restart(With([&](vtool::Settings& s) { s.ValveMs = valveMs; }));
        Set({{"Chk_RBT1_R1_Wafer", true}});
        // No answer yet means that the valve is still moving when the place is asked for. Were it
        // already open, the check of the future path would not be tried.
        EXPECT_TRUE(Send(Valve("DV", "open")).empty());
        const json answer = Run(HandOver("place", "ATM", "L/L1"));
        if (valveMs == 200) {
            EXPECT_EQ(answer["reply"], "done") << answer.dump();
            EXPECT_TRUE(Now().LoadLock[0]);
        } else {
            EXPECT_EQ(answer["rule"], "valve-not-open") << answer.dump();
            EXPECT_FALSE(Now().LoadLock[0]);
        }
    }
}

//-----------------------------------------------------------------------------
// Motion
//-----------------------------------------------------------------------------

// A move lasts exactly as long as its profiles, to the millisecond, and at every sample
// the drawn robot's bars stand where the profile says.
TEST_F(VirtualTool, AMoveLastsItsProfileAndTheBarsFollowIt) {
    const vtool::Settings s = vtool::DefaultSettings();
    const int T = static_cast<int>(motion::Axis::T), Z = static_cast<int>(motion::Axis::Z);
    // VAC Home to PM1-Ret(Dn): T 0 to 1800 and Z 0 to 220 together, R1 already retracted.
    const std::int64_t turn = motion::ProfileMs(1800, s.Axes[1][T]), lift = motion::ProfileMs(220, s.Axes[1][Z]);
    ASSERT_EQ(Send(Id(Move("VAC", "PM1"), "m")).size(), 0u);
    std::vector<json> got;
    // Each step brings at least its own answer, so `got` is never empty after one. It is cleared
    // further down to keep the loop going, and the way out is the break once the move's answer is
    // found.
    for (std::int64_t t = 50; got.empty(); t += 50) {
        got = Step(50);
        const json done = Find(got, "m");
        if (!done.is_null()) {
            EXPECT_EQ(done["start"], 0);
            // Both axes start together, so the slower one decides the end. The end is the exact
            // millisecond, not the 50 ms step in which the answer came.
            EXPECT_EQ(done["end"], std::max(turn, lift));
            // The pose is told in degrees and metres while the profiles count in whole steps: 1800
            // tenths of a degree are 180.0, 220 ten-thousandths of a metre are 0.022, and R1 at
            // -20 hundredths is -0.2.
            EXPECT_EQ(done["pose"], (json{{"R1", -0.2}, {"T", 180.0}, {"Z", 0.022}, {"X", 0.0}}));
            break;
        }
        got.clear();
        // A track bar holds whole numbers, so the profile's value is rounded in the same way
        // before comparing. These checks run only while the move is under way, as the step that
        // ends it leaves the loop above.
        EXPECT_EQ(Ctl<TTrackBar>(*tool, "Tkb_RBT2_TAxis")->Position(),
                  static_cast<int>(std::lround(motion::ProfileAt(1800, s.Axes[1][T], t))))
            << t << " ms";
        EXPECT_EQ(Ctl<TTrackBar>(*tool, "Tkb_RBT2_ZAxis")->Position(),
                  static_cast<int>(std::lround(motion::ProfileAt(220, s.Axes[1][Z], t))))
            << t << " ms";
        // This bounds the loop if the answer never comes: it stops the test at 10 s of virtual
        // time.
        ASSERT_LT(t, 10'000) << "the move never ended";
    }
}

// A pick from a load port: to the slot's level below the wafer with the travel, extend,
// lift by half a slot pitch, retract; the wafer changes hands half-way up.
TEST_F(VirtualTool, APickRetractsTurnsExtendsAndStrokes) {
    const vtool::Settings s = vtool::DefaultSettings();
    const auto& atm = s.Axes[0];
    const int R1 = static_cast<int>(motion::Axis::R1), Z = static_cast<int>(motion::Axis::Z),
              X = static_cast<int>(motion::Axis::X);
    Dock(*this);
    const TeachTableT teach = motion::MakeTeachTable();
    // Slot 5 of the request below is index 4 here, since the slots in the teach functions count
    // from 0 and those in requests from 1.
    const int below = static_cast<int>(motion::SlotHeight(teach, 4, 0, false, false));
    const int above = static_cast<int>(motion::SlotHeight(teach, 4, 0, true, true));
    // Z and X travel together, so the longer of the two counts. From Home to LP1 the arm has no
    // turn to make, as T stays at 0 in the final pose, so T has no part in this sum.
    const std::int64_t approach = std::max(motion::ProfileMs(below, atm[Z]), motion::ProfileMs(-150, atm[X]));
    // The arm goes from -20 to 36, a way of 56 hundredths. The way back is as long, so the same
    // figure serves for the retraction.
    const std::int64_t extend = motion::ProfileMs(36 - -20, atm[R1]);
    const std::int64_t stroke = motion::ProfileMs(above - below, atm[Z]);
    // Docking has already used up some time, so the expected times are counted from here and not
    // from 0.
    const std::int64_t start = engine->Time();
    const json done = Run(HandOver("pick", "ATM", "LP1", 5));
    EXPECT_EQ(done["reply"], "done") << done.dump();
    EXPECT_EQ(done["start"], start);
    // The phases follow one another, so their times add up: approach, extend, stroke, and the
    // second `extend` for the retraction. Overlapping any two of them would make the pick shorter
    // and fail here.
    EXPECT_EQ(done["end"].get<std::int64_t>() - start, approach + extend + stroke + extend);
    EXPECT_EQ(done["wafer"], "LP1-05");
    EXPECT_EQ(done["from"], "LP1-05");
    EXPECT_EQ(done["to"], "ATM");
    int picks = 0;
    for (const json& e : events)
        if (e["event"] == "pick") {
            ++picks;
            // The pick event is stamped with the moment the wafer changes hands, in the middle of
            // the stroke, although the clock moved in steps of 50 ms. Half an odd stroke is cut to
            // a whole millisecond.
            EXPECT_EQ(e["time"], start + approach + extend + stroke / 2);
            EXPECT_EQ(e["wafer"], "LP1-05");
            EXPECT_EQ(e["where"], "LP1");
        }
    EXPECT_EQ(picks, 1);
    // The pick ends retracted but still at the raised level and at the port's X of -150. It
    // doesn't go back down or return to Home, so the next command starts from there.
    EXPECT_EQ(Now().Axes[0],
              (vtool::Pose{-20, 0, static_cast<int>(motion::SlotHeight(teach, 4, 0, false, true)), -150}));
    EXPECT_EQ(Ctl<TComboBox>(*tool, "Cmb_RBT1_Slot")->ItemIndex(), 4);  // the slot the ATM serves
}

//-----------------------------------------------------------------------------
// Queues, units in parallel, clients
//-----------------------------------------------------------------------------

TEST_F(VirtualTool, ABusyRobotQueuesAndTheOtherUnitsRunMeanwhile) {
    EXPECT_TRUE(Send(Id(Move("ATM", "ALG"), "a1")).empty());
    EXPECT_TRUE(Send(Id(Move("ATM", "L/L1"), "a2")).empty());
    EXPECT_TRUE(Send(Id(Move("VAC", "PM2"), "v")).empty());
    EXPECT_TRUE(Send(Id(Valve("GV4", "open"), "g")).empty());
    const json status = Find(Send(json{{"id", "s"}, {"cmd", "status"}}), "s");
    // The running command counts as busy and only the queued one as waiting. The ATM has a1 under
    // way and a2 behind it, so it shows 1; the VAC has a single move and shows 0.
    EXPECT_EQ(status["state"]["units"]["ATM"], (json{{"busy", true}, {"waiting", 1}}));
    EXPECT_EQ(status["state"]["units"]["VAC"], (json{{"busy", true}, {"waiting", 0}}));
    const std::vector<json> got = Step(5000);
    const json a1 = Find(got, "a1"), a2 = Find(got, "a2"), v = Find(got, "v"), g = Find(got, "g");
    // All four must be done before their times are compared, because a refused or missing answer
    // has no times to read. The failure prints every line sent so far.
    for (const json& a : {a1, a2, v, g}) ASSERT_EQ(a.value("reply", ""), "done") << Joined(lines);
    EXPECT_EQ(a1["start"], 0);
    EXPECT_EQ(a2["start"], a1["end"]);  // waited for the first
    EXPECT_GT(a2["end"], a2["start"]);
    EXPECT_EQ(v["start"], 0);  // the other robot and the valve at once
    EXPECT_EQ(g["start"], 0);
    EXPECT_EQ(g["end"], 200);
    EXPECT_EQ(got.back()["id"], "step");  // the step's own answer after those that came due in it
}

TEST_F(VirtualTool, TwoClientsGetTheirOwnAnswers) {
    // The engine is called directly, not through Send, because that returns the answers of one
    // client only. Here the lines are gathered with their client numbers and divided afterwards.
    const auto send = [&](int client, const std::string& line) { return engine->HandleLine(client, line, 0); };
    std::vector<vtool::Out> outs = send(1, R"({"id": 1, "cmd": "move", "robot": "VAC", "station": "PM1"})");
    for (const auto& o : send(2, R"({"id": 1, "cmd": "move", "robot": "ATM", "station": "ALG"})")) outs.push_back(o);
    // This pick names no station, so it is an error. It uses id 2, as the step of client 1 does:
    // the same id from two clients must not mix up their answers.
    for (const auto& o : send(2, R"({"id": 2, "cmd": "pick", "robot": "VAC"})")) outs.push_back(o);
    for (const auto& o : send(1, R"({"id": 2, "cmd": "step", "ms": 2000})")) outs.push_back(o);
    std::map<int, std::vector<json>> by;
    for (const auto& o : outs) by[o.client].push_back(json::parse(o.line));
    ASSERT_EQ(by[2].size(), 2u);
    // The error comes first though the move was sent earlier, as a mistake is answered at once and
    // the move only when it ends. It ends during the step of client 1, yet its answer still goes
    // to client 2.
    EXPECT_EQ(by[2][0]["reply"], "error");  // its own mistake, to it alone
    EXPECT_EQ(by[2][0]["id"], 2);
    EXPECT_EQ(by[2][1]["reply"], "done");
    EXPECT_EQ(by[2][1]["robot"], "ATM");
    ASSERT_EQ(by[1].size(), 2u);
    EXPECT_EQ(by[1][0]["robot"], "VAC");
    EXPECT_EQ(by[1][1]["cmd"], "step");
    for (const json& e : by[vtool::kEveryClient]) EXPECT_TRUE(e.contains("event"));
    // A client gone: what it left waiting is dropped, what runs is no one's to answer.
    send(2, R"({"id": 3, "cmd": "move", "robot": "ATM", "station": "Home"})");
    send(2, R"({"id": 4, "cmd": "move", "robot": "ATM", "station": "L/L1"})");
    // At this point the move to Home is running and the move to L/L1 is waiting. Forgetting the
    // client drops the second but lets the first run out, so the robot ends at Home with T at 0.
    engine->Forget(2);
    for (const auto& o : send(1, R"({"id": 5, "cmd": "step", "ms": 5000})")) EXPECT_NE(o.client, 2) << o.line;
    // Idle shows that the running move was finished and not left hanging without an owner.
    EXPECT_TRUE(engine->Idle());
    EXPECT_EQ(Now().Axes[0][static_cast<int>(motion::Axis::T)], 0) << "at Home, not at L/L1";
}

TEST_F(VirtualTool, AbortStopsTheRobotWhereItStandsAndDropsTheQueue) {
    Send(Id(Move("VAC", "PM1"), "m1"));
    Send(Id(Move("VAC", "PM2"), "m2"));
    Send(Id(Valve("GV3", "open"), "g"));
    // After 150 ms the VAC is in the middle of its turn, which the two checks on T below confirm.
    // An abort before the start or after the end would prove nothing.
    Step(150);
    const int t = Now().Axes[1][static_cast<int>(motion::Axis::T)];
    EXPECT_GT(t, 0);
    EXPECT_LT(t, 1800);
    const std::vector<json> got = Send(json{{"id", "stop"}, {"cmd", "abort"}, {"robot", "VAC"}});
    // The order is fixed: the running move, then the waiting one, then the abort's own answer. In
    // the aborted answers "by" holds the id of the abort request.
    ASSERT_EQ(got.size(), 3u) << Joined(lines);
    EXPECT_EQ(got[0], (json{{"reply", "aborted"}, {"id", "m1"}, {"cmd", "move"}, {"time", 150}, {"by", "stop"}}));
    EXPECT_EQ(got[1]["id"], "m2");
    EXPECT_EQ(got[1]["reply"], "aborted");
    EXPECT_EQ(got[2]["reply"], "done");
    EXPECT_EQ(got[2]["aborted"], (json{"m1", "m2"}));
    Step(2000);
    // Two seconds later T is unchanged, so the robot neither finished its turn nor started on the
    // queued move to PM2.
    EXPECT_EQ(Now().Axes[1][static_cast<int>(motion::Axis::T)], t);
    // With the default settings the valve needs 200 ms and the abort came at 150, so it opened
    // only afterwards. An abort that names a robot stops that robot alone.
    EXPECT_EQ(Now().Valve[track::kGV3], kValveOpen);  // the valve was none of its business
}

TEST_F(VirtualTool, QuitIsAnsweredOnceEverythingBeforeItIs) {
    Send(Id(Move("ATM", "L/L1"), "m"));
    // The quit stays unanswered while the move runs, and QuitAsked stays false with it, so a
    // program that watches it keeps going until the move is answered.
    EXPECT_TRUE(Send(json{{"id", "q"}, {"cmd", "quit"}}).empty());
    EXPECT_FALSE(engine->QuitAsked());
    // An align is a valid command elsewhere in these tests. Here it is an error because it comes
    // after the quit, which closes the engine to new work.
    EXPECT_EQ(Send(json{{"id", "late"}, {"cmd", "align"}})[0]["reply"], "error");
    const std::vector<json> got = Step(5000);
    ASSERT_EQ(got.size(), 3u) << Joined(lines);
    EXPECT_EQ(got[0]["id"], "m");
    EXPECT_EQ(got[1]["id"], "q");
    // The quit is answered at the moment the move ends, not at the end of the 5000 ms step. The
    // third answer is the step's own.
    EXPECT_EQ(got[1]["time"], got[0]["end"]);
    EXPECT_TRUE(engine->QuitAsked());
}

//-----------------------------------------------------------------------------
// Wrong requests
//-----------------------------------------------------------------------------

TEST_F(VirtualTool, AWrongRequestIsAnsweredWithAnErrorAndNothingElse) {
    struct Case {
        std::string line;
        // The id is echoed whenever it could be read and is null otherwise. With 1e400 the whole
        // line fails to parse, so even its plain id of 7 is lost and the answer carries null.
        json id;
        const char* field;
        const char* says;  // a part of the message
    };
    // These are 200,000 brackets, well under the line limit of 1048576 bytes, so it is the nesting
    // that is tried and not the length. The parser has to get through it and still name the
    // unknown field and the id.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const Case cases[] = {
        {"nope", nullptr, "", "the line is not JSON"},
        {"", nullptr, "", "the line is not JSON"},
        {R"({"id": 1, "cmd": "status"} {"id": 2})", nullptr, "", "the line is not JSON"},
        {"[1, 2]", nullptr, "", "not an array"},
        {"42", nullptr, "", "not a number"},
        {"{\"id\": \"\xff\", \"cmd\": \"status\"}", nullptr, "", "the line is not JSON"},
        {R"({"cmd": "status"})", nullptr, "id", "every request needs an id"},
        {R"({"id": {"a": 1}, "cmd": "status"})", nullptr, "id", "not an object"},
        {R"({"id": 7})", 7, "cmd", "no cmd"},
        {R"({"id": 7, "cmd": 3})", 7, "cmd", "not 3"},
        {R"({"id": 7, "cmd": "teleport"})", 7, "cmd", "unknown command 'teleport'"},
        {R"({"id": 7, "cmd": "stpe", "ms": 3})", 7, "cmd", "did you mean 'step'?"},
        {R"({"id": "s", "cmd": "status", "x": )" + deep + "}", "s", "x", "unknown field 'x' for status"},
        {R"({"id": 7, "cmd": "move", "robot": "ATM", "station": "LP1"})", 7, "slot", "LP1 has 25 slots"},
        {R"({"id": 7, "cmd": "pick", "robot": "VAC", "station": "LP1", "slot": 1})", 7, "station",
         "not reached by the VAC robot"},
        {R"({"id": 7, "cmd": "pick", "robot": "ATM", "station": "LP1", "slot": 1, "arm": "R2"})", 7, "arm", "R1 alone"},
        {R"({"id": 7, "cmd": "step", "ms": 1e400})", nullptr, "", "the line is not JSON"},
        {R"({"id": 7, "cmd": "step", "ms": 1.5})", 7, "ms", "a whole number from 0 to 86400000, not 1.5"},
        {R"({"id": 7, "cmd": "valve", "valve": "gv1", "action": "open"})", 7, "valve", "did you mean 'GV1'?"},
        {R"({"id": 7, "cmd": "move", "robot": "VAC", "axes": {"T": "90"}})", 7, "axes",
         "axes.T: a number from -360 to 360, not \"90\""},
        {std::string(vtool::kMaxLineBytes + 1, ' '), nullptr, "", "longer than 1048576 bytes"},
    };
    const json schema = SchemaFile();
    // LP1 is docked before the state is recorded, so that the pick at the end can succeed and
    // docking isn't counted as a change made by a wrong request.
    Dock(*this);
    const vtool::Model before = Now();
    const std::size_t eventsBefore = events.size();
    for (const Case& c : cases) {
        // Some of these lines are hundreds of thousands of characters long, so only the beginning
        // is shown.
        SCOPED_TRACE(c.line.substr(0, 80));
        const std::vector<json> got = Send(c.line);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0]["reply"], "error");
        EXPECT_EQ(got[0]["id"], c.id);
        EXPECT_EQ(got[0]["field"], c.field);
        EXPECT_NE(got[0]["message"].get<std::string>().find(c.says), std::string::npos) << got[0]["message"];
        EXPECT_EQ(schema::Check(got[0], {{"$ref", "#/$defs/error"}}, schema), "");
        // Time moves on after each request, so that anything it had set in motion would show in
        // the comparison after the loop.
        Step(100);
    }
    EXPECT_TRUE(Now() == before);
    EXPECT_EQ(events.size(), eventsBefore);
    EXPECT_EQ(Run(HandOver("pick", "ATM", "LP1", 1))["reply"], "done");  // and the tool works on
}

//-----------------------------------------------------------------------------
// A wafer's road
//-----------------------------------------------------------------------------

// One wafer through aligner, load lock, PM1 and back, every command of it answered done:
// the tracker tells each hand-over as a pick or a place, never a wafer added or lost,
// the wafer ends processed in its own slot, no rule is broken on the way, the record and
// the tool's look agree at every step, and every line fits the schema.
TEST_F(VirtualTool, AWaferGoesThroughTheToolAndHome) {
    const json schema = SchemaFile();
    // The order follows the interlocks. DV closes before GV1 opens, and the reverse on the way
    // back, since the load lock must not be open both ways. The pins go up before each hand-over
    // at PM1 and down before the plasma, which must not burn under a lifted wafer. GV3 is opened
    // before the arm reaches through it.
    const std::vector<json> road = {
        {{"cmd", "dock"}, {"port", "LP1"}},
        HandOver("pick", "ATM", "LP1", 2),
        HandOver("place", "ATM", "ALG"),
        {{"cmd", "align"}},
        HandOver("pick", "ATM", "ALG"),
        Valve("DV", "open"),
        HandOver("place", "ATM", "L/L1"),
        Valve("DV", "close"),
        Valve("GV1", "open"),
        HandOver("pick", "VAC", "L/L1"),
        Valve("GV3", "open"),
        {{"cmd", "pins"}, {"pm", "PM1"}, {"position", "up"}},
        HandOver("place", "VAC", "PM1"),
        {{"cmd", "pins"}, {"pm", "PM1"}, {"position", "down"}},
        Valve("GV3", "close"),
        {{"cmd", "plasma"}, {"pm", "PM1"}, {"action", "on"}, {"ms", 3000}},
        Valve("GV3", "open"),
        {{"cmd", "pins"}, {"pm", "PM1"}, {"position", "up"}},
        HandOver("pick", "VAC", "PM1"),
        {{"cmd", "pins"}, {"pm", "PM1"}, {"position", "down"}},
        HandOver("place", "VAC", "L/L1"),
        Valve("GV1", "close"),
        Valve("DV", "open"),
        HandOver("pick", "ATM", "L/L1"),
        Valve("DV", "close"),
        HandOver("place", "ATM", "LP1", 2),
    };
    for (const json& r : road) {
        const json answer = Run(r, 20);
        // A failure here ends the test, since each command needs what the one before it left
        // behind.
        ASSERT_EQ(answer["reply"], "done") << r.dump() << "\n" << answer.dump();
        // The look made from the panel's reading must equal the one the tool makes itself.
        // Checking after each command shows at which one they part, where a check at the end could
        // only say that they did.
        EXPECT_EQ(vtool::LookOf(Now(), tool->State().TeachTable), tool->LookNow()) << r.dump();
    }
    std::vector<std::string> handOvers;
    for (const track::Event& e : tool->Tracking().Events().Kept()) {
        EXPECT_NE(e.Kind, track::EventKind::Added) << e.Message;
        EXPECT_NE(e.Kind, track::EventKind::Removed) << e.Message;
        EXPECT_NE(e.Kind, track::EventKind::InterlockRaised) << e.Message;
        if (e.Kind == track::EventKind::Pick || e.Kind == track::EventKind::Place) handOvers.push_back(e.Message);
    }
    // Ten hand-overs in this order are expected, each pick followed by its place. The wafer keeps
    // its name LP1-02 throughout, which shows that the tracker followed one wafer and didn't take
    // it for a new one on the way.
    EXPECT_EQ(handOvers, (std::vector<std::string>{"ATM picks LP1-02 from LP1 slot 2", "ATM places LP1-02 on ALG",
                                                   "ATM picks LP1-02 from ALG", "ATM places LP1-02 on L/L1",
                                                   "VAC picks LP1-02 from L/L1", "VAC places LP1-02 on PM1",
                                                   "VAC picks LP1-02 from PM1", "VAC places LP1-02 on L/L1",
                                                   "ATM picks LP1-02 from L/L1", "ATM places LP1-02 on LP1 slot 2"}));
    const track::Wafer* w = tool->Tracking().Wafers().Find("LP1-02");
    ASSERT_NE(w, nullptr);
    // This is the name of the slot and not of the wafer, which is named after the slot it started
    // in. That they match again means that it came home.
    EXPECT_EQ(track::PlaceName(w->At), "LP1-02");
    EXPECT_EQ(w->Processing, track::ProcessingState::Processed);
    // A wafer that never left its slot counts as being at its source, so this state tells the
    // finished journey from no journey at all.
    EXPECT_EQ(w->Transport, track::TransportState::AtDestination);
    EXPECT_EQ(tool->Tracking().Wafers().Completed(), 1);
    // The event log's clock is the virtual one, tick by tick.
    EXPECT_EQ(tool->Tracking().Tick(), engine->Time() / track::kTickMs);
    // Both events and answers are checked here against the root of the schema, which has to cover
    // whatever the engine sends.
    for (const std::string& line : lines) EXPECT_EQ(schema::Check(json::parse(line), schema, schema), "") << line;
}

}  // namespace
