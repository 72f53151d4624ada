// Timers on the virtual clock: they fire when their interval has passed, in time order,
// and enabling an enabled timer does not restart it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/Timer.h"

namespace {

// Runs timers on a virtual host whose time moves only when a test calls Advance, so no test waits
// in real time. Make attaches a timer to the host and leaves it to the test to enable it; handlers
// then run inside Advance and note what fired and when. The timers are locals of the tests and so
// go before the host does.
struct Clock : ::testing::Test {
    VirtualTimerHost host;
    std::vector<std::string> fired;
    std::unique_ptr<TTimer> Make(const char* name, int interval) {
        auto t = std::make_unique<TTimer>(name);
        t->SetInterval(interval);
        t->SetHost(&host);
        // Now() is read while the handler runs and gives the moment of firing, not the end of the
        // Advance: one step of 200 still records a@50.
        t->OnTimer = [this, name](TObject*) { fired.push_back(std::string(name) + "@" + std::to_string(host.Now())); };
        return t;
    }
};

TEST_F(Clock, FiresEveryIntervalInTimeOrder) {
    auto a = Make("a", 50);
    auto b = Make("b", 100);
    a->SetEnabled(true);
    b->SetEnabled(true);
    host.Advance(200);
    // Where both are due, at 100 and 200, a comes first; it was made and enabled first.
    EXPECT_EQ(fired, (std::vector<std::string>{"a@50", "a@100", "b@100", "a@150", "a@200", "b@200"}));
}

TEST_F(Clock, EnablingAnEnabledTimerDoesNotRestartIt) {
    auto t = Make("t", 50);
    t->SetEnabled(true);
    host.Advance(40);
    t->SetEnabled(true);  // a second request inside the interval
    host.Advance(10);
    // 40 + 10 completes the first interval; a restart at 40 would have put the firing off to 90.
    EXPECT_EQ(fired, (std::vector<std::string>{"t@50"}));
}

TEST_F(Clock, DisablingStopsAndReenablingStartsAfresh) {
    auto t = Make("t", 50);
    t->SetEnabled(true);
    host.Advance(30);
    t->SetEnabled(false);
    host.Advance(100);
    EXPECT_TRUE(fired.empty());
    t->SetEnabled(true);
    host.Advance(49);
    EXPECT_TRUE(fired.empty());
    host.Advance(1);
    // Re-enabled at 30 + 100 = 130, so a full interval ends at 180; the 30 passed before the stop
    // do not count.
    EXPECT_EQ(fired, (std::vector<std::string>{"t@180"}));
}

TEST_F(Clock, HandlerThatDisablesItselfFiresOnce) {
    auto t = Make("t", 50);
    t->OnTimer = [&](TObject*) {
        fired.push_back("once");
        t->SetEnabled(false);
    };
    t->SetEnabled(true);
    host.Advance(500);
    // The 500 hold ten intervals, but disabling inside the handler stops the rest of the same
    // Advance.
    EXPECT_EQ(fired, (std::vector<std::string>{"once"}));
}

TEST_F(Clock, NewIntervalTakesEffectFromTheChange) {
    auto t = Make("t", 50);
    t->SetEnabled(true);
    host.Advance(50);
    t->SetInterval(25);
    host.Advance(50);
    // The change comes at 50, so the next firings are at 75 and 100.
    EXPECT_EQ(fired, (std::vector<std::string>{"t@50", "t@75", "t@100"}));
}

TEST_F(Clock, DestroyedTimerIsForgotten) {
    auto t = Make("t", 50);
    t->SetEnabled(true);
    t.reset();
    host.Advance(100);  // must not touch the freed timer
    EXPECT_TRUE(fired.empty());
}

}  // namespace
