// The sample model: its table against the schema file and the panel, the bad inputs a
// link meets (each refused whole, with its reason, and nothing after it lost), unknown
// fields, the sequence numbers, and the mapping file.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <tuple>

#include "app/Snapshot.h"
#include "link/Drive.h"
#include "link/Link.h"
#include "link/Mapping.h"
#include "link/Model.h"
#include "link/Publish.h"
#include "tests/link/LinkFixture.h"

namespace {

using live::FieldType;
using nlohmann::json;

// KELVORIN_SOURCE_DIR makes the path independent of the working directory. EXPECT_TRUE only
// records a failure and goes on: with no file, json::parse then throws on the empty input, after
// the path has been reported.
json Schema() {
    std::ifstream in(std::string(KELVORIN_SOURCE_DIR) + "/docs/link.schema.json");
    EXPECT_TRUE(in) << "docs/link.schema.json";
    return json::parse(in);
}

// (kind, path, type, required) of every field the schema describes: a property whose
// schema is a reference to a type's definition is a field; one that refers to another
// definition or has properties of its own is walked into.
using FieldKey = std::tuple<std::string, std::string, std::string, bool>;
// The recursion carries the dotted path in prefix: robots, VAC and T add up to "robots.VAC.T".
// Results gather in out, so one set can take the fields of several kinds. The walk goes down until
// it meets a type, so the schema's definitions must not refer to each other in a circle.
void Walk(const json& schema, const json& properties, const std::string& kind, const std::string& prefix,
          const std::set<std::string>& required, const std::set<std::string>& types, std::set<FieldKey>& out) {
    for (const auto& [key, sub] : properties.items()) {
        if (prefix.empty() && key == "kind") continue;  // the message's kind, checked by the parser first
        const std::string path = prefix + key;
        if (sub.contains("$ref")) {
            // Cutting off "#/$defs/" leaves the bare definition name, so only references of that
            // local form are expected.
            const std::string name = sub["$ref"].get<std::string>().substr(std::string("#/$defs/").size());
            if (types.contains(name)) {
                // required holds top-level names only. Without the prefix test, a nested field
                // whose own key matched one of them would be entered as required.
                out.emplace(kind, path, name, prefix.empty() && required.contains(key));
                continue;
            }
            Walk(schema, schema["$defs"][name]["properties"], kind, path + ".", required, types, out);
        } else if (sub.contains("properties")) {
            Walk(schema, sub["properties"], kind, path + ".", required, types, out);
        } else {
            ADD_FAILURE() << kind << "." << path << " has neither a type nor properties";
        }
    }
}

// A set drops order and repeats, so the comparisons ask only that both sides hold the same words.
std::set<std::string> Enum(const json& schema, const char* def) {
    std::set<std::string> out;
    for (const auto& v : schema["$defs"][def]["enum"]) out.insert(v.get<std::string>());
    return out;
}

// Both sides become sets of the same FieldKey tuples and are compared in both directions. As type
// and required belong to the key, a field that differs only in one of them is reported twice: once
// as unknown to the parser and once as unknown to the schema.
TEST(LinkModel, SchemaAndParserTableAgree) {
    const json schema = Schema();
    std::set<std::string> types;
    // Walking the enum by number needs FieldType to run without holes from 0 and to end at Online.
    // A type added after Online would not reach types, and Walk would then take its definition for
    // a group of fields.
    for (int t = 0; t <= static_cast<int>(FieldType::Online); ++t) {
        const std::string name = live::TypeName(static_cast<FieldType>(t));
        types.insert(name);
        EXPECT_TRUE(schema["$defs"].contains(name)) << "the schema has no type " << name;
    }
    std::set<FieldKey> described, read;
    for (const char* kind : {"hello", "sample", "event", "status"}) {
        const json& def = schema["$defs"][kind];
        EXPECT_EQ(def["properties"]["kind"]["const"], kind);
        std::set<std::string> required;
        for (const auto& r : def["required"]) required.insert(r.get<std::string>());
        Walk(schema, def["properties"], kind, "", required, types, described);
    }
    for (const live::FieldRow& row : live::Fields())
        read.emplace(live::KindName(row.kind), row.path, live::TypeName(row.type), row.required);
    for (const FieldKey& k : described)
        EXPECT_TRUE(read.contains(k)) << "the schema has " << std::get<0>(k) << "." << std::get<1>(k) << " ("
                                      << std::get<2>(k) << (std::get<3>(k) ? ", required" : "") << "), the parser not";
    for (const FieldKey& k : read)
        EXPECT_TRUE(described.contains(k))
            << "the parser reads " << std::get<0>(k) << "." << std::get<1>(k) << " (" << std::get<2>(k)
            << (std::get<3>(k) ? ", required" : "") << "), the schema not";

    std::set<std::string> events;
    for (const live::EventRow& e : live::EventKinds()) events.insert(e.name);
    EXPECT_EQ(Enum(schema, "event-name"), events);
    EXPECT_EQ(Enum(schema, "valve"), (std::set<std::string>{"open", "closed", "moving"}));
    EXPECT_EQ(Enum(schema, "pins"), (std::set<std::string>{"up", "mid", "down"}));
}

// docs/link.md's table of sample fields, row by row: the field, its type and the control
// it drives, as the parser's table has them.
TEST(LinkModel, TheDocumentsFieldTableIsTheParsers) {
    std::ifstream in(std::string(KELVORIN_SOURCE_DIR) + "/docs/link.md");
    ASSERT_TRUE(in) << "docs/link.md";
    std::string line;
    // Set by the heading; the next heading of the same level ends the loop, so tables elsewhere in
    // the document are not read. If the heading were renamed, documented would stay empty and the
    // comparison would fail.
    bool inTable = false;
    std::vector<std::string> documented, read;
    while (std::getline(in, line)) {
        if (line == "### Sample fields")
            inTable = true;
        else if (inTable && line.starts_with("### "))
            break;
        // Field rows have a backtick at the start of their first cell, so the table's head, its
        // line of dashes and any prose drop out here.
        if (!inTable || !line.starts_with("| `")) continue;
        // | `path` | type | unit, range | `Control` (x N) |
        std::vector<std::string> cells;
        // Without the leading bar, cells[0] is the path; with it, the first cell would be empty
        // and the others one place further on. The closing bar adds no cell, since getline finds
        // nothing after it, so a plain row gives exactly four.
        std::stringstream cols(line.substr(1));
        for (std::string cell; std::getline(cols, cell, '|');) cells.push_back(cell);
        ASSERT_GE(cells.size(), 4u) << line;
        // Takes the text between the first two backticks, so a factor written after the control's
        // name is dropped. A cell without such a pair gives "-", the mark used below for a row
        // whose control is null.
        const auto ticked = [](const std::string& cell) {
            const std::size_t a = cell.find('`'), b = cell.find('`', a + 1);
            return a == std::string::npos || b == std::string::npos ? std::string("-") : cell.substr(a + 1, b - a - 1);
        };
        std::string type = cells[1];
        type.erase(0, type.find_first_not_of(' '));
        type.erase(type.find_last_not_of(' ') + 1);
        documented.push_back(ticked(cells[0]) + " " + type + " " + ticked(cells[3]));
    }
    // Vectors are compared, not sets, so the document must also list its rows in the order of
    // Fields(). Sample rows with a negative index are left out and must not stand in that table.
    for (const live::FieldRow& row : live::Fields())
        if (row.kind == live::Kind::Sample && row.index >= 0)
            read.push_back(std::string(row.path) + " " + live::TypeName(row.type) + " " +
                           (row.control ? row.control : "-"));
    EXPECT_EQ(documented, read) << "docs/link.md's sample fields differ from the parser's table";
}

// Every number of the model, set on its slider at every position the slider has, reads
// back through a published sample as that very position: the table's factors are
// ReadControls' and nothing is lost on the way through the sample's numbers.
TEST(LinkModel, EveryPositionRoundTripsThroughASample) {
    LinkTool t;
    live::Driver driver(*t.tool);
    for (const live::FieldRow& row : live::Fields()) {
        if (row.type != FieldType::Length && row.type != FieldType::Angle) continue;
        SCOPED_TRACE(row.path);
        TTrackBar* bar = Ctl<TTrackBar>(*t.tool, row.control);
        const int start = bar->Position();
        int wrong = 0;
        // A wrong factor would fail at nearly every position of a long slider, so five failures
        // are enough for one row.
        for (int p = bar->Min(); p <= bar->Max() && wrong < 5; ++p) {
            bar->SetPosition(p);
            // The same t and seq can be used for each line because ParseMessage judges a message
            // by itself; order in time and seq is the concern of Link.
            const std::string line = live::SampleLine(SnapshotOf(*t.tool), 1.0, 1);
            const live::Parsed parsed = live::ParseMessage(line);
            ASSERT_TRUE(parsed.Ok) << parsed.Why;
            // row.index serves twice: as the place in Number and, cast to NumberField, to tell
            // Position which field to convert.
            const int back =
                driver.Position(static_cast<live::NumberField>(row.index), parsed.Msg.Data.Says.Number[row.index]);
            if (back != p) {
                ++wrong;
                ADD_FAILURE() << "position " << p << " came back as " << back;
            }
        }
        bar->SetPosition(start);
    }
}

//-----------------------------------------------------------------------------
// Bad inputs
//-----------------------------------------------------------------------------

// A good sample: the VAC arm turned to PM1 with GV3 open and a wafer in PM1.
const std::string kGood =
    SampleText(1, 1, R"("robots":{"VAC":{"T":180,"R1":-0.2}},"valves":{"GV3":"open"},"stations":{"PM1":"W1"})");

// NaN is not equal to itself, so a plain == would call a pose that holds one different from its
// own copy. Two NaN in the same place therefore count as the same; NaN against a number does not.
bool SamePose(const live::Pose& a, const live::Pose& b) {
    for (int i = 0; i < live::kNumberFields; ++i)
        if (!(a.Number[i] == b.Number[i] || (std::isnan(a.Number[i]) && std::isnan(b.Number[i])))) return false;
    return a.State == b.State && a.Wafer == b.Wafer;
}

// Each case takes a fresh tool through three steps: the good sample at time 1, the bad line at 2,
// a small good sample at 3. The panel must then show the first and third merged with nothing of
// the second, so several bad lines also carry a good field, GV3 closed, that would betray a
// partial update.
TEST(LinkModel, BadInputsAreRefusedWholeAndNothingAfterThemIsLost) {
    struct Case {
        const char* name;
        std::string line;
        std::string why;  // what the reason holds
    };
    std::string deep(100, '[');
    // The body opens a string that SampleText does not close. Taking off the final brace, adding
    // 10 MiB of x and then closing both leaves well-formed JSON, so only its length can be the
    // reason for refusing it.
    std::string tenMegabytes = SampleText(2, 2, R"("pad":")");
    tenMegabytes.pop_back();
    tenMegabytes += std::string(10u << 20, 'x') + "\"}";
    // The columns count from 1. The malformed line has 41 characters and its error is at 42, one
    // past the end; in the line that is not UTF-8, 50 characters come before the bad byte, so it
    // is at 51. Ranges are told in the model's units, not in slider steps: Z of 0.2 is set against
    // 0 to 0.15. The line nested too deep has 100 open brackets where 32 levels are allowed.
    const Case cases[] = {
        {"malformed JSON", R"({"kind":"sample","t":2,"seq":2,"robots":{)",
         "not JSON at column 42: syntax error while parsing object key - unexpected end of input"},
        {"a 10 MB line", tenMegabytes, "bytes long; a message has at most 1048576 (1 MiB)"},
        {"a wrong type", SampleText(2, 2, R"("robots":{"VAC":{"T":"x"}})"),
         R"(sample.robots.VAC.T: must be a number, not "x")"},
        {"a wrong type beside good fields", SampleText(2, 2, R"("valves":{"GV3":"closed"},"plasma":{"PM1":1})"),
         "sample.plasma.PM1: must be true or false, not 1"},
        {"a section that is no object", SampleText(2, 2, R"("robots":3)"), "sample.robots: must be an object, not 3"},
        {"out of range", SampleText(2, 2, R"("valves":{"GV3":"closed"},"robots":{"VAC":{"T":400}})"),
         "sample.robots.VAC.T: 400 is out of range: Tkb_RBT2_TAxis goes from -360 to 360"},
        {"out of range, in model units", SampleText(2, 2, R"("robots":{"ATM":{"Z":0.2}})"),
         "sample.robots.ATM.Z: 0.2 is out of range: Tkb_RBT1_ZAxis goes from 0 to 0.15"},
        {"a valve word", SampleText(2, 2, R"("valves":{"GV3":"ajar"})"),
         R"(sample.valves.GV3: must be "open", "closed" or "moving", not "ajar")"},
        {"a slot that is none", SampleText(2, 2, R"("foups":{"LP1":{"slots":{"26":true}}})"),
         "sample.foups.LP1.slots.26: is no FOUP slot (1 to 25)"},
        {"a wafer id too long", SampleText(2, 2, "\"stations\":{\"ALG\":\"" + std::string(65, 'w') + "\"}"),
         "sample.stations.ALG: must be null or false (empty), true (a wafer) or the wafer's id"},
        {"time backwards", SampleText(0.5, 2), "sample.t: 0.5 is before the last sample's 1: time went backwards"},
        {"no t", R"({"kind":"sample","seq":2})", "sample.t: missing"},
        {"a negative seq", R"({"kind":"sample","t":2,"seq":-1})",
         "sample.seq: must be a whole number from 0 to 4294967295, not -1"},
        {"a seq past 32 bits", R"({"kind":"sample","t":2,"seq":4294967296})", "sample.seq: must be a whole number"},
        {"a fractional seq", R"({"kind":"sample","t":2,"seq":2.5})", "sample.seq: must be a whole number"},
        {"no kind", R"({"t":2,"seq":2})", "kind: missing (hello, sample, event or status)"},
        {"an unknown kind", R"({"kind":"samples","t":2,"seq":2})",
         R"(kind: must be "hello", "sample", "event" or "status", not "samples")"},
        {"an array", "[1,2,3]", "a message is one JSON object, not [1,2,3]"},
        {"not UTF-8", "{\"kind\":\"sample\",\"t\":2,\"seq\":2,\"stations\":{\"ALG\":\"\xff\"}}",
         "not JSON at column 51: syntax error while parsing value - invalid string: ill-formed UTF-8 byte"},
        {"nested too deep", deep, "nested deeper than 32 levels"},
        {"cut off mid-way", kGood.substr(0, kGood.size() / 2), "not JSON at column"},
        {"a protocol not spoken", R"({"kind":"hello","tool":"x","protocol":2})",
         "hello.protocol: protocol 2 is not spoken here: this Kelvorin speaks protocol 1"},
        {"an event that names nothing", R"({"kind":"event","t":2,"event":"valve","state":"open"})",
         "event.where: missing: a valve event names DV, GV1, GV3 or GV4"},
        {"an event at no place", R"({"kind":"event","t":2,"event":"pick","from":"PM3","to":"VAC"})",
         "event.from: must be a place"},
        {"a status word", R"({"kind":"status","state":"gone"})",
         R"(status.state: must be "online" or "offline", not "gone")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkTool t;
        live::Link link(*t.tool);
        std::vector<live::Finding> findings;
        link.OnFinding = [&](const live::Finding& f) { findings.push_back(f); };
        ASSERT_EQ(link.Receive(kGood, 1.0).What, live::Received::Taken);
        ASSERT_EQ(link.DriveLatest(), "");
        // A copy, so that it keeps the state from before the bad line while Latest() is asked
        // again afterwards.
        const live::Pose before = link.Latest();

        const live::Received r = link.Receive(c.line, 2.0);
        EXPECT_EQ(r.What, live::Received::Invalid);
        EXPECT_NE(r.Why.find(c.why), std::string::npos) << r.Why;
        EXPECT_LE(r.Why.size(), 300u) << "a reason a reader can take in";
        EXPECT_TRUE(SamePose(link.Latest(), before)) << "nothing of an invalid message is kept";
        const live::Health h = link.HealthAt(2.0);
        EXPECT_EQ(h.Invalid, 1);
        EXPECT_EQ(h.LastInvalid, "line 2: " + r.Why);
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].What, std::string(c.name) == "time backwards" ? "time-backwards" : "invalid");
        EXPECT_EQ(findings[0].Line, 2);

        // The link goes on: the next sample is taken, as if the bad line had not been.
        ASSERT_EQ(link.Receive(SampleText(3, 2, R"("robots":{"VAC":{"R1":0.5}})"), 3.0).What, live::Received::Taken);
        EXPECT_EQ(link.DriveLatest(), "");
        // The third sample names only R1, so T must still be that of the first: 180 degrees at ten
        // steps a degree is 1800. R1 has a hundred steps a unit, so 0.5 is 50.
        EXPECT_EQ(t.Bar("Tkb_RBT2_TAxis"), 1800);
        EXPECT_EQ(t.Bar("Tkb_RBT2_R1Axis"), 50);
        EXPECT_EQ(t.Item("Cmb_TM_GV3"), kValveOpen) << "no part of a refused sample was applied";
        EXPECT_TRUE(t.Box("Chk_PM1_Wafer"));
        // The good samples carry seq 1 and 2. No gap means that the seq of the refused line, often
        // 2 as well, did not enter the count.
        EXPECT_EQ(link.HealthAt(3.0).Gaps, 0);
    }
}

TEST(LinkModel, UnknownFieldsAreIgnored) {
    LinkTool t;
    live::Link link(*t.tool);
    // Unknown names stand at several depths: firmware at the top, torque within a known robot, TR9
    // as a whole robot and GV2 among the valves. The known T and GV3 beside them must still get
    // through.
    const std::string line = SampleText(
        1, 1,
        R"("firmware":"2.1","robots":{"VAC":{"T":90,"torque":3.5},"TR9":{"T":1}},"valves":{"GV2":"open","GV3":"open"})");
    const live::Received r = link.Receive(line, 1.0);
    ASSERT_EQ(r.What, live::Received::Taken) << r.Why;
    link.DriveLatest();
    EXPECT_EQ(t.Bar("Tkb_RBT2_TAxis"), 900);
    EXPECT_EQ(t.Item("Cmb_TM_GV3"), kValveOpen);
    EXPECT_EQ(t.Item("Cmb_TM_GV2"), kValveClose) << "GV2 is no part of the model";
}

// Gaps counts the breaks in the numbering and Missing the numbers skipped. From 5 to 8 is one gap
// with 6 and 7 missing; from 4294967295 to 2 is one gap with 0 and 1 missing, as the count wraps
// at 32 bits. A repeat or a step back is a gap with nothing missing, and its sample is still
// taken.
TEST(LinkModel, SequenceGapsAndTheWrap) {
    struct Case {
        const char* name;
        std::vector<unsigned long long> seqs;
        std::int64_t gaps, missing;
    };
    const Case cases[] = {
        {"in order", {7, 8, 9, 10}, 0, 0}, {"wrapping after 32 bits", {4294967294ull, 4294967295ull, 0, 1}, 0, 0},
        {"two lost", {5, 8}, 1, 2},        {"lost across the wrap", {4294967295ull, 2}, 1, 2},
        {"repeated", {5, 5}, 1, 0},        {"gone back", {9, 3}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkTool t;
        live::Link link(*t.tool);
        double time = 0;
        for (unsigned long long s : c.seqs) {
            time += 0.1;
            ASSERT_EQ(link.Receive(SampleText(time, s), time).What, live::Received::Taken);
        }
        const live::Health h = link.HealthAt(time);
        EXPECT_EQ(h.Samples, static_cast<std::int64_t>(c.seqs.size()));
        EXPECT_EQ(h.Gaps, c.gaps);
        EXPECT_EQ(h.Missing, c.missing);
    }
}

// A source whose clock began again without a hello: refused a few times, then followed.
TEST(LinkModel, ASourceWhoseClockBeganAgainIsFollowedAgain) {
    LinkTool t;
    live::Link link(*t.tool);
    ASSERT_EQ(link.Receive(SampleText(500, 1), 500).What, live::Received::Taken);
    int refused = 0;
    // The new clock starts at 1.0, far behind 500, and gains 0.1 a sample. The first four samples,
    // i from 0 to 3, are refused and the fifth, at 1.4, is followed. T equals i, so the last
    // sample leaves 9 degrees, which is 90 on the slider.
    for (int i = 0; i < 10; ++i)
        if (link.Receive(SampleText(1 + i * 0.1, 1 + i, R"("robots":{"VAC":{"T":)" + std::to_string(i) + "}}"), 501 + i)
                .What == live::Received::Invalid)
            ++refused;
    EXPECT_EQ(refused, 4);
    link.DriveLatest();
    EXPECT_EQ(t.Bar("Tkb_RBT2_TAxis"), 90) << "the newest sample of the new clock";
}

//-----------------------------------------------------------------------------
// The mapping
//-----------------------------------------------------------------------------

TEST(LinkMapping, AControllersUnitsAndNamesFitTheModel) {
    // An axis value is multiplied by its scale and then the offset is added, in degrees here:
    // 180000 * 0.001 - 90 = 90, or 900 on the slider. The names run from the controller's word to
    // the model's and hold for robots, axes, valves, stations and ports alike. A wafer's prefix is
    // replaced, so "LOT7.03" becomes "W03".
    const char* text = R"({
        "comment": "a controller that counts in millidegrees and millimetres from its own zero",
        "axes": {"robots.VAC.T": {"scale": 0.001, "offset": -90}, "robots.VAC.X": {"scale": 0.001}},
        "names": {"TR": "VAC", "theta": "T", "PMA": "PM1", "V3": "GV3", "P1": "LP1"},
        "states": {"OPEN": "open", "DOWN": "down"},
        "slots": {"first": 0},
        "wafers": {"prefix": "LOT7.", "as": "W"}
    })";
    std::string why;
    std::optional<live::Mapping> map = live::Mapping::Parse(text, "map.json", why);
    ASSERT_TRUE(map) << why;
    LinkTool t;
    live::LinkOptions options;
    options.Map = *map;
    live::Link link(*t.tool, options);
    const live::Received r = link.Receive(
        SampleText(1, 1,
                   R"("robots":{"TR":{"theta":180000,"X":1500,"wafers":{"R1":"LOT7.03"}}},"valves":{"V3":"OPEN"},)"
                   R"("pins":{"PMA":"DOWN"},"foups":{"P1":{"slots":{"0":false,"24":"LOT7.25"}}})"),
        1.0);
    ASSERT_EQ(r.What, live::Received::Taken) << r.Why;
    link.DriveLatest();
    EXPECT_EQ(t.Bar("Tkb_RBT2_TAxis"), 900) << "180000 millidegrees less 90 degrees";
    EXPECT_EQ(t.Bar("Tkb_RBT2_XAxis"), 1500) << "1500 mm is 1.5 scene units";
    EXPECT_EQ(t.Item("Cmb_TM_GV3"), kValveOpen);
    EXPECT_EQ(t.Item("Cmb_PM1_Pin"), kPinDown);
    EXPECT_TRUE(t.Box("Chk_RBT2_R1_Wafer"));
    EXPECT_FALSE(t.tool->State().FoupSlots[0][0]) << "the controller's slot 0 is the model's slot 1";
    EXPECT_EQ(link.Latest().Wafer[track::kVacHand].Id, "W03");
    // With the first slot at 0, the controller's slot 24 is the model's slot 25, which SlotPlace,
    // counting from 0, calls 24.
    EXPECT_EQ(link.Latest().Wafer[track::SlotPlace(0, 24)].Id, "W25");

    // Out of range after the mapping, in the model's units.
    const live::Received far = link.Receive(SampleText(2, 2, R"("robots":{"TR":{"theta":500000}})"), 2.0);
    // 500000 * 0.001 - 90 = 410. The reason uses the model's path, robots.VAC.T, and not the
    // TR.theta that was sent.
    EXPECT_EQ(far.Why, "sample.robots.VAC.T: 410 is out of range: Tkb_RBT2_TAxis goes from -360 to 360");
}

TEST(LinkMapping, BadFilesAreRefusedWithFileFieldAndReason) {
    struct Case {
        const char* text;
        std::string error;
    };
    const Case cases[] = {
        {"{\n  \"axes\": {\n    \"robots.VAC.T\": {\"scale\": }\n",
         "map.json:3:31: not JSON: syntax error while parsing value - unexpected '}'"},
        {"[]", "map.json: a mapping is one JSON object, not []"},
        {R"({"axis": {}})",
         "map.json: 'axis' is no section of a mapping (axes, names, states, slots, wafers, comment)"},
        {R"({"axes": {"robots.VAC.T": {"scale": "x"}}})",
         R"(map.json: axes.robots.VAC.T.scale: must be a number, not "x")"},
        {R"({"axes": {"robots.VAC.T": {"scale": 0}}})",
         "map.json: axes.robots.VAC.T.scale: must not be 0 (it would hold the axis still)"},
        {R"({"axes": {"robots.VAC.T": {"gain": 2}}})",
         "map.json: axes.robots.VAC.T.gain: an axis has a scale and an offset, nothing else"},
        {R"({"axes": {"robots.VAC.Q": {"scale": 2}}})",
         "map.json: axes.robots.VAC.Q: 'robots.VAC.Q' is no axis of the model ("},
        {R"({"names": {"PMA": "PM3"}})", "map.json: names.PMA: 'PM3' is no name of the model ("},
        {R"({"names": {"PMA": 3}})", "map.json: names.PMA: must be a string, not 3"},
        {R"({"states": {"OPEN": "opened"}})", "map.json: states.OPEN: 'opened' is no state word of the model ("},
        {R"({"slots": {"first": 2}})", "map.json: slots.first: must be 0 or 1"},
        {R"({"wafers": {"as": "W"}})", "map.json: wafers.prefix: missing"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(live::Mapping::Parse(c.text, "map.json", why)) << c.text;
        // Only the start is compared, so a text that ends in "(" leaves open the list of known
        // names that follows it.
        EXPECT_EQ(why.substr(0, c.error.size()), c.error) << why;
    }
    std::string why;
    EXPECT_FALSE(live::Mapping::Load("no/such/map.json", why));
    EXPECT_EQ(why, "no/such/map.json: cannot read the mapping: No such file or directory");
}

TEST(LinkMapping, NamesThatMeetAreRefused) {
    std::string why;
    std::optional<live::Mapping> map = live::Mapping::Parse(R"({"names": {"V3": "GV3"}})", "map.json", why);
    ASSERT_TRUE(map) << why;
    // The mapping alone is valid; the clash appears only when a message holds both V3 and GV3.
    // Taking it would give one valve two states, open and closed, and the outcome would hang on
    // which was read last.
    const live::Parsed p = live::ParseMessage(SampleText(1, 1, R"("valves":{"V3":"open","GV3":"closed"})"), &*map);
    EXPECT_FALSE(p.Ok);
    EXPECT_EQ(p.Why, "sample.valves: two fields name GV3 (one of them is 'V3', renamed by the mapping)");
}

}  // namespace
