// The mailbox's bounds and the line splitter: a flood keeps memory bounded and the
// newest samples, events are kept whole up to their bound, every drop is counted, and
// a stream becomes whole lines whatever its chunks.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "net/LineSplitter.h"
#include "net/Mailbox.h"

namespace {

using net::Channel;
using net::Line;
using net::Mailbox;

std::vector<std::string> Texts(const std::vector<Line>& lines) {
    std::vector<std::string> t;
    for (const auto& l : lines) t.push_back(l.text);
    return t;
}

TEST(Mailbox, AFloodKeepsTheNewestSamplesAndTheFirstEvents) {
    Mailbox m;
    const auto bounds = net::MailboxBounds::Live();
    const std::size_t cap = bounds.channel[0].lines;
    for (std::size_t i = 0; i < 3 * cap; ++i) {
        m.Push(Channel::Sample, 0, "s" + std::to_string(i), 0);
        m.Push(Channel::Event, 0, "e" + std::to_string(i), 0);
    }
    const auto counts = m.Counts();
    EXPECT_EQ(counts[0].held, cap);
    EXPECT_EQ(counts[0].dropped, 2 * cap);
    EXPECT_EQ(counts[1].held, cap);
    EXPECT_EQ(counts[1].dropped, 2 * cap);
    EXPECT_EQ(m.Dropped(), 4 * cap);

    std::vector<Line> out;
    ASSERT_EQ(m.Drain(out), 2 * cap);
    std::vector<std::string> samples, events;
    for (const Line& l : out) (l.channel == Channel::Sample ? samples : events).push_back(l.text);
    EXPECT_EQ(samples.front(), "s" + std::to_string(2 * cap));  // the newest samples
    EXPECT_EQ(samples.back(), "s" + std::to_string(3 * cap - 1));
    EXPECT_EQ(events.front(), "e0");  // the first events, a whole prefix
    EXPECT_EQ(events.back(), "e" + std::to_string(cap - 1));
    // Arrival order across channels, and the gaps show in the numbers.
    for (std::size_t i = 1; i < out.size(); ++i) EXPECT_LT(out[i - 1].seq, out[i].seq);
    EXPECT_EQ(m.Drain(out), 0u);
}

TEST(Mailbox, TheByteBoundHoldsForBigLinesButOneAlwaysFits) {
    net::MailboxBounds b = net::MailboxBounds::Live();
    b.channel[0] = {100, 1000, net::Overflow::DropOldest};
    Mailbox m(b);
    m.Push(Channel::Sample, 0, std::string(5000, 'a'), 0);  // over the bound alone: kept, nothing else is there
    m.Push(Channel::Sample, 0, std::string(400, 'b'), 0);   // pushes the big one out
    m.Push(Channel::Sample, 0, std::string(400, 'c'), 0);
    m.Push(Channel::Sample, 0, std::string(400, 'd'), 0);  // 1200 > 1000: 'b' goes
    std::vector<Line> out;
    m.Drain(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].text[0], 'c');
    EXPECT_EQ(out[1].text[0], 'd');
    EXPECT_EQ(m.Counts()[0].dropped, 2u);
}

TEST(Mailbox, LosslessWaitsForTheDrainAndCloseReleasesIt) {
    net::MailboxBounds b = net::MailboxBounds::Lossless();
    b.channel[4] = {2, 1 << 20, net::Overflow::Wait};
    Mailbox m(b);
    std::atomic<int> pushed{0};
    std::thread producer([&] {
        for (int i = 0; i < 6; ++i) {
            if (!m.Push(Channel::Other, 0, std::to_string(i), 0)) break;
            pushed++;
        }
    });
    std::vector<std::string> got;
    std::vector<Line> out;
    while (got.size() < 4) {
        m.Drain(out);
        for (auto& t : Texts(out)) got.push_back(t);
        std::this_thread::yield();
    }
    m.Close();  // the producer, waiting or not, stops
    producer.join();
    m.Drain(out);
    for (auto& t : Texts(out)) got.push_back(t);
    // Nothing was lost while it was open: the lines came in order, each once.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], std::to_string(i));
    EXPECT_EQ(static_cast<int>(got.size()), pushed.load());
    EXPECT_FALSE(m.Push(Channel::Other, 0, "late", 0));
}

TEST(Mailbox, NotifiesOncePerDrain) {
    Mailbox m;
    int calls = 0;
    m.SetNotify([&] { ++calls; });
    m.Push(Channel::Sample, 0, "a", 0);
    m.Push(Channel::Event, 0, "b", 0);
    EXPECT_EQ(calls, 1);
    std::vector<Line> out;
    m.Drain(out);
    m.Push(Channel::Sample, 0, "c", 0);
    EXPECT_EQ(calls, 2);
}

struct SplitCase {
    const char* name;
    std::vector<std::string> chunks;
    bool cut;  // the stream is cut at its end (else it finishes like a file)
    std::vector<std::string> lines;
    int invalid;
};
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

const std::string kLong(40, 'x');  // over the cap of 32 below

const SplitCase kSplits[] = {
    {"Whole", {"a\nb\n"}, true, {"a", "b"}, 0},
    {"ByteByByte", {"a", "b", "\n", "c", "\n"}, true, {"ab", "c"}, 0},
    {"CrLf", {"a\r\nb\r", "\n"}, true, {"a", "b"}, 0},
    {"BlankLinesSkipped", {"\n\na\n\r\n"}, true, {"a"}, 0},
    {"CutMidLine", {"a\nhal"}, true, {"a"}, 1},
    {"FileEndsWithoutNewline", {"a\nlast"}, false, {"a", "last"}, 0},
    {"TooLongThenResync", {"ok\n", kLong, "still the long one\nnext\n"}, true, {"ok", "next"}, 1},
    {"TooLongInOneChunk", {kLong + "\nnext\n"}, true, {"next"}, 1},
    {"TooLongCutCountsOnce", {kLong, kLong}, true, {}, 1},
    {"TooLongAtFileEnd", {"a\n" + kLong}, false, {"a"}, 1},
    {"ExactlyTheCap", {std::string(32, 'y') + "\n"}, true, {std::string(32, 'y')}, 0},
};

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, GivesWholeLinesOnly) {
    const SplitCase& c = GetParam();
    net::LineSplitter s(32);
    std::vector<std::string> lines;
    int invalid = 0;
    auto line = [&](std::string&& l) { lines.push_back(std::move(l)); };
    auto bad = [&](std::string_view) { ++invalid; };
    for (const auto& chunk : c.chunks) s.Feed(chunk, line, bad);
    if (c.cut)
        s.Cut(bad);
    else
        s.Finish(line);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(invalid, c.invalid);
}

INSTANTIATE_TEST_SUITE_P(Cases, Split, ::testing::ValuesIn(kSplits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Split, TellsWhy) {
    net::LineSplitter s(32);
    std::vector<std::string> why;
    auto bad = [&](std::string_view w) { why.emplace_back(w); };
    s.Feed(
        kLong + "\nhalf", [](std::string&&) {}, bad);
    s.Cut(bad);
    ASSERT_EQ(why.size(), 2u);
    EXPECT_EQ(why[0], "a line longer than 32 bytes");
    EXPECT_EQ(why[1], "a line cut off: the peer went away before its newline");
}

}  // namespace
