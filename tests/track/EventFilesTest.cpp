// The event log's two files read back by other people's parsers: CSV by libcsv (strict
// RFC 4180), JSON Lines by Qt's JSON reader, field for field, with the awkward texts a
// message may hold; and the file names the export accepts.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/track/CsvRead.h"
#include "track/EventLog.h"

namespace {

// Two events that complement each other: an ordinary pick with every field set but the rule, and
// one with a rule but no wafer or places, whose message is hard to quote.
track::EventLog AwkwardLog() {
    track::EventLog log;
    track::Event pick;
    pick.Tick = 53;
    pick.Kind = track::EventKind::Pick;
    pick.Wafer = "LP1-01";
    pick.From = track::SlotPlace(0, 0);
    pick.To = track::kAtmHand;
    pick.Where = "LP1";
    pick.Message = "ATM picks LP1-01 from LP1 slot 1";
    log.Add(pick);
    track::Event odd;
    odd.Tick = 123456;
    odd.Kind = track::EventKind::InterlockRaised;
    odd.Where = "VAC at L/L1";
    odd.Rule = "valve-not-open";
    // CSV has to double the quotes and enclose the comma and the line break. JSON Lines has to
    // escape the quotes, the backslash and the line break, or one event would spread over two
    // lines.
    odd.Message = "a \"quoted\", comma'd\r\nand broken\\line";
    log.Add(odd);
    return log;
}

// The expected texts in the column order of both files. They come from the log's own formatting
// functions, so a mistake inside those would not show in comparisons against this list.
std::vector<std::string> Fields(const track::Event& e) {
    return {std::to_string(e.Tick), track::FormatTime(e.Tick), track::KindName(e.Kind), e.Wafer,
            track::PlaceName(e.From), track::PlaceName(e.To), e.Where, e.Rule, e.Message};
}

TEST(EventFiles, CsvReadsBackFieldForField) {
    const track::EventLog log = AwkwardLog();
    CsvRows rows;
    std::string error;
    ASSERT_TRUE(ReadCsv(track::EventsCsv(log), rows, error)) << error;
    // The header and two events. The line break inside the second message must not start a fourth
    // row.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"tick", "time", "event", "wafer", "from", "to", "where", "rule",
                                                 "message"}));
    EXPECT_EQ(rows[1], Fields(log.Kept()[0]));
    EXPECT_EQ(rows[2], Fields(log.Kept()[1]));
    // Written out because Fields uses FormatTime itself. A tick is 50 ms: 53 ticks are 2.650 s and
    // 123456 ticks are 6172.800 s.
    EXPECT_EQ(rows[1][1], "2.650");
    EXPECT_EQ(rows[2][1], "6172.800");
}

TEST(EventFiles, JsonLinesReadBackFieldForField) {
    const track::EventLog log = AwkwardLog();
    std::istringstream lines(track::EventsJsonLines(log));
    std::string line;
    std::size_t n = 0;
    const char* const keys[] = {"tick", "time", "event", "wafer", "from", "to", "where", "rule", "message"};
    while (std::getline(lines, line)) {
        // Guards the indexing of Kept() below when the text has more lines than the log has
        // events.
        ASSERT_LT(n, log.Kept().size());
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
        ASSERT_TRUE(doc.isObject()) << error.errorString().toStdString() << " in " << line;
        const QJsonObject o = doc.object();
        const std::vector<std::string> want = Fields(log.Kept()[n]);
        // A missing key reads back as an empty string, which would match an empty field, so the
        // count is what catches it.
        EXPECT_EQ(o.size(), 9);
        EXPECT_EQ(o["tick"].toInteger(), log.Kept()[n].Tick);
        EXPECT_DOUBLE_EQ(o["time"].toDouble(), std::stod(want[1]));
        // Starts at 2 because tick and time are JSON numbers, checked above; the rest are strings.
        for (int k = 2; k < 9; ++k) EXPECT_EQ(o[keys[k]].toString().toStdString(), want[k]) << keys[k];
        ++n;
    }
    EXPECT_EQ(n, log.Kept().size());
}

struct NameCase {
    const char* name;
    const char* file;
    track::EventFormat format;
};

// Only the ending counts, in either case. A bare "csv" without a dot is no ending.
TEST(EventFiles, TheNameChoosesTheFormat) {
    const NameCase cases[] = {
        {"csv", "out.csv", track::EventFormat::Csv},        {"upper", "OUT.CSV", track::EventFormat::Csv},
        {"jsonl", "run/out.jsonl", track::EventFormat::JsonLines}, {"json", "out.json", track::EventFormat::Unknown},
        {"text", "out.txt", track::EventFormat::Unknown},  {"bare", "csv", track::EventFormat::Unknown},
    };
    for (const NameCase& c : cases) EXPECT_EQ(track::EventFormatOf(c.file), c.format) << c.name;
}

// SaveEvents returns an empty string on success and otherwise the message to show.
TEST(EventFiles, SaveNamesTheFileThatCouldNotBeWritten) {
    const track::EventLog log = AwkwardLog();
    EXPECT_EQ(track::SaveEvents(log, "events.txt"), "the events go to a .csv or a .jsonl file, not 'events.txt'");
    EXPECT_EQ(track::SaveEvents(log, "no-such-folder/events.csv"),
              "cannot write 'no-such-folder/events.csv': No such file or directory");
    const auto file = std::filesystem::temp_directory_path() / "kelvorin-events-test.csv";
    ASSERT_EQ(track::SaveEvents(log, file.string()), "");
    // Binary mode keeps line endings untranslated, so the comparison is byte for byte.
    std::ifstream in(file, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, track::EventsCsv(log));
    std::filesystem::remove(file);
}

TEST(EventFiles, TheLogKeepsItsLastEventsAndCountsEveryOne) {
    track::EventLog log;
    // Ticks run from 0 to kMaxEvents + 2. The three oldest, 0 to 2, fall out, so the first one
    // kept has tick 3, while Count still includes them.
    for (std::size_t i = 0; i < track::EventLog::kMaxEvents + 3; ++i) {
        track::Event e;
        e.Tick = static_cast<std::int64_t>(i);
        log.Add(e);
    }
    EXPECT_EQ(log.Count(), static_cast<std::int64_t>(track::EventLog::kMaxEvents + 3));
    EXPECT_EQ(log.Dropped(), 3);
    EXPECT_EQ(log.Kept().front().Tick, 3);
}

}  // namespace
