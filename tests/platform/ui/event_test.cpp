// Listener lists that stay sound while their listeners change them.

#include "ui/event.h"

#include "core/log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace kb;

namespace {

TEST(Event, ListenersRunInOrderWithTheirArguments) {
    Event<const std::string&, int> changed;
    std::string seen;
    changed.addListener([&](const std::string& s, int n) { seen += s + std::to_string(n); });
    // This listener ignores the number, so the string shows both the order and the arguments: "a1"
    // from the first, then "|a".
    changed.addListener([&](const std::string& s, int) { seen += "|" + s; });
    changed.invoke("a", 1);
    EXPECT_EQ(seen, "a1|a");
    EXPECT_EQ(changed.listenerCount(), 2);
}

TEST(Event, RemovalRules) {
    LogCapture log;
    ClickEvent click;
    int a = 0;
    const ListenerId id = click.addListener([&] { ++a; });
    // A refused listener gets an id that tests false and adds no entry, so the count further down
    // still reaches 0.
    EXPECT_FALSE(click.addListener(nullptr));
    EXPECT_TRUE(log.contains("empty listener was refused"));
    EXPECT_TRUE(click.removeListener(id));
    EXPECT_FALSE(click.removeListener(id)); // once only
    // A default-constructed id matches no listener, so removing an id that was never assigned is
    // harmless.
    EXPECT_FALSE(click.removeListener({}));
    click.invoke();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(click.listenerCount(), 0);
    // Clearing several at once outside an invoke.
    for (int i = 0; i < 3; ++i)
        click.addListener([&] { ++a; });
    click.removeAllListeners();
    click.invoke();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(click.listenerCount(), 0);
}

TEST(Event, ListenerRemovingItselfDuringInvokeRunsOnceAndTheRestStillRun) {
    ClickEvent click;
    std::string calls;
    // Declared before the listener and captured by reference, because the id exists only once
    // addListener has returned.
    ListenerId self;
    self = click.addListener([&] {
        calls += "A";
        click.removeListener(self);
    });
    click.addListener([&] { calls += "B"; });
    click.invoke();
    click.invoke();
    // The first invoke gives "AB" and the second only "B". Removing the running entry must not
    // make the loop skip its neighbour.
    EXPECT_EQ(calls, "ABB");
    EXPECT_EQ(click.listenerCount(), 1);
}

TEST(Event, ChangesDuringInvokeApplyFromTheNextListenerOrInvoke) {
    ClickEvent click;
    std::string calls;
    ListenerId later;
    click.addListener([&] {
        calls += "A";
        click.removeListener(later);              // not called later in this invoke
        click.addListener([&] { calls += "N"; }); // not called by this invoke
    });
    later = click.addListener([&] { calls += "L"; });
    click.invoke();
    EXPECT_EQ(calls, "A");
    calls.clear();
    click.invoke(); // A adds another N each time
    // The second invoke runs A, then the N added by the first. The N that A adds this time waits
    // for a third invoke.
    EXPECT_EQ(calls, "AN");

    ClickEvent clear;
    int after = 0;
    clear.addListener([&] { clear.removeAllListeners(); });
    clear.addListener([&] { ++after; });
    clear.invoke();
    EXPECT_EQ(after, 0);
    EXPECT_EQ(clear.listenerCount(), 0);
}

TEST(Event, NestedInvokeKeepsRemovedEntriesUntilTheOutermostReturns) {
    ClickEvent click;
    std::string calls;
    bool nested = false;
    ListenerId b;
    click.addListener([&] {
        calls += "A";
        // Without this guard the inner invoke would call A again and recurse without end.
        if (nested) return;
        nested = true;
        click.invoke(); // runs A then B, and B removes itself inside
    });
    b = click.addListener([&] {
        calls += "B";
        click.removeListener(b);
    });
    click.invoke();
    EXPECT_EQ(calls, "AAB"); // the outer invoke skips the removed B
    calls.clear();
    // The flag is still set, so A returns early, and B is gone for good.
    click.invoke();
    EXPECT_EQ(calls, "A");
}

TEST(Event, ListenerDestroyingTheEventStopsTheInvoke) {
    auto click = std::make_unique<ClickEvent>();
    int after = 0;
    // The reset frees the event while its invoke is still on the stack, so invoke must not touch
    // any member once this listener returns.
    click->addListener([&] { click.reset(); });
    click->addListener([&] { ++after; });
    click->invoke();
    EXPECT_EQ(click, nullptr);
    EXPECT_EQ(after, 0);
}

} // namespace
