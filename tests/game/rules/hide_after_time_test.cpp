// HideAfterTime hides its object its time-out after each showing, counted afresh.

#include "rules/hide_after_time.h"

#include "core/core.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

TEST(HideAfterTime, HidesItsObjectThreeSecondsAfterEachShowing) {
    Engine engine;
    GameObject* notice = nullptr;
    engine.registerScene("Notice", [&](Scene& s) {
        notice = &s.createObject("TestLevel");
        notice->addComponent<HideAfterTime>().m_TimeOut = 3;
        notice->setActive(false);
    });
    ASSERT_TRUE(engine.loadSceneNow("Notice"));
    auto seconds = [&](float t) {
        for (int n = int(t * 100 + 0.5f); n > 0; --n)
            engine.runFrame(0.01f);
    };
    notice->setActive(true);
    seconds(2.9f);
    EXPECT_TRUE(notice->activeSelf());
    seconds(0.2f);
    EXPECT_FALSE(notice->activeSelf());
    // Hidden early and shown again: the first showing's time no longer counts.
    notice->setActive(true);
    seconds(2);
    notice->setActive(false);
    notice->setActive(true);
    seconds(2);
    EXPECT_TRUE(notice->activeSelf());
    seconds(1.1f);
    EXPECT_FALSE(notice->activeSelf());
    engine.shutdown();
}

} // namespace
} // namespace kb
