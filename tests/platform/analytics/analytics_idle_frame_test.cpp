// A steady frame with the queue idle allocates nothing: the analytics client's frame start
// and frame end do no work until an event is logged or a batch is due, with a collector
// and events waiting for their time as much as with none.

#include "support/allocation_counter.h"

#include "analytics/analytics.h"
#include "core/core.h"
#include "net/http_client.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

TEST(AnalyticsIdleFrame, AllocatesNothing) {
    LogCapture log;
    HttpClient http;
    double clock = 0;
    Analytics withCollector(
        &http, {.file = {}, .url = "http://127.0.0.1:1/collect", .uploadAllowed = {}, .clock = [&] {
                    return clock;
                }});
    Analytics localLog(nullptr, {});
    // Three events wait, not yet due (fewer than 50, younger than 10 s).
    for (int i = 0; i < 3; ++i)
        withCollector.design("Waiting");
    withCollector.endOfFrame();
    localLog.design("Logged");
    localLog.endOfFrame();
    ASSERT_EQ(withCollector.queued(), 3);

    test::AllocationWindow window;
    for (int frame = 0; frame < 120; ++frame) {
        clock += 1.0 / 60;
        withCollector.frameStart();
        localLog.frameStart();
        withCollector.endOfFrame();
        localLog.endOfFrame();
    }
    window.stop();
    EXPECT_EQ(window.count(), 0) << test::allocationStacks();
    EXPECT_FALSE(withCollector.sending());
}

} // namespace
} // namespace kb
