// The follower: a 10 Hz ramp drawn at 60 Hz, angles the short way round, a 1 kHz flood,
// the stale link and its dimming, and the health figures.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cmath>
#include <set>

#include "link/Link.h"
#include "tests/link/LinkFixture.h"
#include "tests/scene/Snapshot.h"

namespace {

std::string T(double degrees) { return R"("robots":{"VAC":{"T":)" + std::to_string(degrees) + "}}"; }

// A ramp of the VAC robot's T, 0 to 90 degrees in 2 s, sent at 10 Hz on a clock 1000 s
// behind the receiver's, arriving 4 to 12 ms after it was sent; drawn at 60 Hz. Each
// frame shows the ramp as it stood the delay ago, within 1 % of the move.
TEST(LinkFollow, ATenHertzRampDrawnAtSixtyHertzFollowsTheMove) {
    LinkTool t;
    live::Link link(*t.tool);
    constexpr double kMove = 90, kSeconds = 2, kBehind = 1000;
    const auto ramp = [&](double s) { return s <= 0 ? 0 : s >= kSeconds ? kMove : kMove * s / kSeconds; };
    int next = 0;
    const auto sent = [](int i) { return i * 0.1; };
    const auto arrives = [&](int i) { return sent(i) + kBehind + 0.004 * (1 + i % 3); };
    std::set<int> shown;
    int checked = 0;
    for (double now = kBehind; now < kBehind + kSeconds + 0.5; now += 1.0 / 60) {
        while (next <= 20 && arrives(next) <= now) {
            ASSERT_EQ(link.Receive(SampleText(sent(next), next, T(ramp(sent(next)))), arrives(next)).What,
                      live::Received::Taken);
            ++next;
        }
        ASSERT_EQ(link.Frame(now), "");
        if (next < 3) continue;  // the period is known from the second interval on
        EXPECT_NEAR(link.DelayInUse(), 0.15, 1e-9) << "1.5 periods of 0.1 s";
        const double showing = t.Bar("Tkb_RBT2_TAxis") / 10.0;
        const double wanted = ramp(now - link.DelayInUse() - (kBehind + 0.004));
        EXPECT_NEAR(showing, wanted, 0.01 * kMove) << "at " << now - kBehind << " s";
        shown.insert(t.Bar("Tkb_RBT2_TAxis"));
        ++checked;
    }
    EXPECT_GT(checked, 100);
    EXPECT_GT(shown.size(), 80u) << "the frames show the poses between the samples, not 21 steps";
    EXPECT_EQ(t.Bar("Tkb_RBT2_TAxis"), 900) << "the ramp's end, once the delay has passed";
}

TEST(LinkFollow, AnglesGoTheShortWayRound) {
    struct Case {
        double from, to, at;  // degrees, and the share of the way from one sample to the next
        int position;         // the T slider's, tenths of a degree
    };
    const Case cases[] = {
        {170, -170, 0.5, 1800},  // through 180, not through 0
        {-170, 170, 0.25, -1750}, {10, -10, 0.5, 0},
        {355, -355, 0.75, 25},  // 362.5 is past the slider's end: a whole turn back, 2.5
        {0, 90, 0.5, 450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        LinkTool t;
        live::LinkOptions options;
        options.Delay = 0;
        live::Link link(*t.tool, options);
        link.Receive(SampleText(0, 1, T(c.from)), 0);
        link.Receive(SampleText(1, 2, T(c.to)), 1);
        link.Frame(c.at);
        EXPECT_EQ(t.Bar("Tkb_RBT2_TAxis"), c.position);
    }
}

// Samples at 1 kHz for 30 s, every one with new wafer ids (some too long to keep inside
// a string), drawn at 60 Hz: the memory in use stays where it was after the first
// seconds, and the newest sample is what shows.
TEST(LinkFollow, AOneKilohertzFloodKeepsMemoryFlatAndShowsTheNewest) {
    LinkTool t;
    live::Link link(*t.tool);
    constexpr int kRate = 1000, kSamples = 30 * kRate;
    double nextFrame = 0;
    std::size_t settled = 0;
    for (int i = 0; i < kSamples; ++i) {
        const double s = static_cast<double>(i) / kRate;
        const std::string id = "LOT2026-12-15-W" + std::to_string(i % 977);
        const std::string body = R"("robots":{"VAC":{"T":)" + std::to_string(i % 3600 / 10.0) + R"(,"wafers":{"R1":")" +
                                 id + R"("}}},"stations":{"PM1":"P)" + std::to_string(i) + "\"}";
        ASSERT_EQ(link.Receive(SampleText(s, static_cast<unsigned>(i), body), s + 0.002).What, live::Received::Taken);
        if (s >= nextFrame) {
            link.Frame(s + 0.002);
            nextFrame += 1.0 / 60;
        }
        if (i == 5 * kRate) settled = mallinfo2().uordblks;
    }
    const std::size_t end = mallinfo2().uordblks;
    EXPECT_LT(end, settled + 64 * 1024) << "grew by " << (static_cast<long long>(end) - static_cast<long long>(settled))
                                        << " bytes over 25,000 samples";
    const live::Health h = link.HealthAt(kSamples / double(kRate));
    EXPECT_EQ(h.Samples, kSamples);
    EXPECT_EQ(h.Gaps, 0);
    EXPECT_NEAR(h.SampleRate, kRate, 1);
    link.Frame(kSamples / double(kRate) + 1);  // the delay passed: the newest
    const int last = kSamples - 1;
    EXPECT_EQ(t.Bar("Tkb_RBT2_TAxis"), last % 3600);
    EXPECT_EQ(link.Latest().Wafer[track::kPm1].Id, "P" + std::to_string(last));
}

TEST(LinkFollow, AStaleLinkSaysSoAndDimsTheView) {
    LinkTool t;
    live::LinkOptions options;
    options.StaleAfter = 1;
    live::Link link(*t.tool, options);
    EXPECT_EQ(link.StateAt(0), live::LinkState::Offline) << "nothing heard yet";
    link.Receive(SampleText(0, 1, T(30)), 10);
    link.Frame(10.5);
    EXPECT_EQ(link.StateAt(10.5), live::LinkState::Connected);
    EXPECT_EQ(t.tool->Dim(), 0.0f);
    link.Frame(11.2);
    EXPECT_EQ(link.HealthAt(11.2).State, live::LinkState::Stale);
    EXPECT_GT(t.tool->Dim(), 0.0f) << "an old pose is never shown as live";
    EXPECT_EQ(t.Bar("Tkb_RBT2_TAxis"), 300) << "it stays where it was last seen";
    link.Receive(SampleText(1.5, 2, T(40)), 11.5);
    link.Frame(11.6);
    EXPECT_EQ(link.StateAt(11.6), live::LinkState::Connected);
    EXPECT_EQ(t.tool->Dim(), 0.0f);

    link.Receive(R"({"kind":"status","state":"offline"})", 11.7);  // a last will
    link.Frame(11.8);
    EXPECT_EQ(link.StateAt(11.8), live::LinkState::Offline);
    EXPECT_GT(t.tool->Dim(), 0.0f);
    link.Receive(SampleText(1.9, 3, T(40)), 11.9);
    EXPECT_EQ(link.StateAt(11.9), live::LinkState::Connected);
    link.SetConnected(false);  // the transport lost its connection
    EXPECT_EQ(link.StateAt(11.9), live::LinkState::Offline);
}

// The dimming darkens the picture, and once off leaves it byte for byte as it was.
TEST(LinkFollow, TheDimmingIsOverTheFrameAndGoneWithoutATrace) {
    LinkTool t(true);
    ASSERT_TRUE(t.view->Error().empty()) << t.view->Error();
    t.tool->DrawScene();
    ASSERT_TRUE(t.tool->PresentPending());
    const RgbaImage plain = t.view->ReadPixels();
    t.tool->SetDim(0.5f);
    ASSERT_TRUE(t.tool->PresentPending()) << "the dimming draws when it changes";
    const RgbaImage dim = t.view->ReadPixels();
    long long before = 0, after = 0;
    bool darker = true;
    for (std::size_t i = 0; i < plain.Pixels.size(); ++i) {
        if (i % 4 == 3) continue;
        before += plain.Pixels[i];
        after += dim.Pixels[i];
        darker = darker && dim.Pixels[i] <= plain.Pixels[i];
    }
    EXPECT_TRUE(darker) << SaveFailureImage(dim, "link-dim");
    EXPECT_NEAR(static_cast<double>(after) / static_cast<double>(before), 0.5, 0.02);
    t.tool->SetDim(0);
    ASSERT_TRUE(t.tool->PresentPending());
    const RgbaImage again = t.view->ReadPixels();
    EXPECT_EQ(again.Pixels, plain.Pixels) << SaveFailureImage(again, "link-undimmed");
}

TEST(LinkFollow, HealthFigures) {
    LinkTool t;
    live::Link link(*t.tool);
    // 100 Hz on a clock 1000 s behind; most arrive 2 ms after they were sent, one in four
    // 3 ms later than that, one in a hundred 30 ms later.
    for (int i = 0; i < 1000; ++i) {
        const double s = i * 0.01;
        const double late = i % 100 == 0 ? 0.030 : i % 4 == 0 ? 0.003 : 0;
        link.Receive(SampleText(s, i + (i >= 500 ? 3 : 0)), s + 1000.002 + late);
    }
    link.Receive(R"({"kind":"event","t":9.99,"event":"valve","where":"GV3","state":"open"})", 1010);
    link.Receive("{oops", 1010);
    link.CountReconnect();
    const live::Health h = link.HealthAt(1010);
    EXPECT_EQ(h.State, live::LinkState::Connected);
    EXPECT_NEAR(h.SampleRate, 100, 0.01);
    EXPECT_NEAR(h.ClockOffset, 1000.002, 1e-6);
    EXPECT_NEAR(h.LatencyP50, 0, 1e-6);
    EXPECT_NEAR(h.LatencyP99, 0.030, 1e-6);
    EXPECT_NEAR(h.Delay, 0.015, 1e-6);
    EXPECT_EQ(h.Samples, 1000);
    EXPECT_EQ(h.Gaps, 1);
    EXPECT_EQ(h.Missing, 3);
    EXPECT_EQ(h.Events, 1);
    EXPECT_EQ(h.Invalid, 1);
    EXPECT_EQ(h.LastInvalid.substr(0, 13), "line 1002: no");
    EXPECT_EQ(h.Reconnects, 1);
    EXPECT_EQ(live::Summary(h).substr(0, 58), "link: connected, 100 Hz, latency 0.0/30.0 ms, 1 gap, 1 inv");
    ASSERT_EQ(link.LastEvents().size(), 1u);
    EXPECT_EQ(link.LastEvents()[0].Where, "GV3");

    link.Receive(R"({"kind":"hello","tool":"etch-07","protocol":1,"source":"controller 4.2"})", 1011);
    const live::Health again = link.HealthAt(1011);
    EXPECT_EQ(again.Tool, "etch-07");
    EXPECT_EQ(again.Source, "controller 4.2");
}

}  // namespace
