// The widgets' own tweens: each writes its widget's field and nothing else, lands on its
// end value, reports faults under its own name, and dies with its widget.

#include "core/core.h"
#include "tween/tween_system.h"
#include "ui/ui.h"

#include "support/tween_cases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace kb;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct UiTweens : ::testing::Test {
    LogCapture log;
    Engine engine;
    TweenSystem tweens{engine};
    GameObject* obj = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    CanvasGroup* group = nullptr;

    void SetUp() override {
        engine.addSystem(tweens);
        engine.setService<TweenSystem>(&tweens);
        engine.registerScene("Main", [this](Scene& s) {
            obj = &s.createObject("Obj");
            image = &obj->addComponent<Image>();
            text = &obj->addComponent<Text>();
            group = &obj->addComponent<CanvasGroup>();
        });
        ASSERT_TRUE(engine.loadSceneNow("Main"));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(kFrame);
    }
};

TEST_F(UiTweens, EachLandsExactlyOnItsEndValueOnTheLastFrameAndTouchesOnlyItsField) {
    // 0.3 s at 60 fps: still running after 17 frames, done on the 18th. The alpha tweens
    // leave the other three channels as they were.
    struct Case {
        std::string name;
        std::function<TweenHandle(UiTweens&)> start;
        std::function<bool(UiTweens&)> atEnd;
    };
    const Color aqua{0.1f, 0.7f, 0.9f, 0.3f};
    const std::vector<Case> cases = {
        {"fill", [](UiTweens& f) { return Tween::fill(*f.image, 0.7f, 0.3f); },
         [](UiTweens& f) { return f.image->fillAmount == 0.7f; }},
        {"image alpha", [](UiTweens& f) { return Tween::alpha(*f.image, 0.1f, 0.3f); },
         [](UiTweens& f) {
             return f.image->color == Color{1, 1, 1, 0.1f};
         }},
        {"text alpha", [](UiTweens& f) { return Tween::alpha(*f.text, 0.1f, 0.3f); },
         [](UiTweens& f) {
             return f.text->color == Color{0, 0, 0, 0.1f};
         }},
        {"group alpha", [](UiTweens& f) { return Tween::alpha(*f.group, 0.1f, 0.3f); },
         [](UiTweens& f) { return f.group->alpha == 0.1f; }},
        {"image colour", [&](UiTweens& f) { return Tween::color(*f.image, aqua, 0.3f); },
         [&](UiTweens& f) { return f.image->color == aqua; }},
        {"text colour", [&](UiTweens& f) { return Tween::color(*f.text, aqua, 0.3f); },
         [&](UiTweens& f) { return f.text->color == aqua; }},
    };
    test::expectEachTweenEndsOnItsLastFrame(*this, cases);
}

TEST_F(UiTweens, DurationZeroSetsAtTheCallAndABadDurationIsReportedUnderTheWidgetCall) {
    group->alpha = 0.4f;
    int completed = 0;
    const TweenHandle h = Tween::alpha(*group, 1, 0);
    EXPECT_EQ(group->alpha, 1.0f); // before any frame
    h.setOnComplete([&] { ++completed; });
    EXPECT_EQ(completed, 1);

    // A bad duration is logged and treated as 0.
    Tween::fill(*image, 0.25f, -1);
    EXPECT_EQ(image->fillAmount, 0.25f);
    Tween::fill(*image, 0.5f, std::nanf(""));
    EXPECT_EQ(image->fillAmount, 0.5f);
    EXPECT_TRUE(log.contains("Tween.fill: duration"));
    EXPECT_FALSE(log.contains("Tween.floatProperty"));
    EXPECT_EQ(tweens.runningCount(), 0u);
}

TEST_F(UiTweens, ADestroyedWidgetStopsItsTweensWhileItsObjectsOtherWidgetsGoOn) {
    // The image goes, the object and its text stay: the image's fields are gone, so its
    // tweens must stop writing them, silently.
    int completed = 0;
    Tween::fill(*image, 0, 1).setOnComplete([&] { ++completed; });
    Tween::color(*image, Color::red(), 1).setOnComplete([&] { ++completed; });
    Tween::alpha(*text, 0.5f, 1);
    frames(10);
    engine.destroy(*image);
    frames(2); // destroyed at the end of the first, dropped by the next pass
    EXPECT_EQ(tweens.runningCount(), 1u);
    EXPECT_TRUE(tweens.isTweening(*obj));
    frames(60);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(text->color.a, 0.5f);
}

TEST(UiTweensWithoutASystem, AreLoggedUnderTheirOwnNameAndWriteNothing) {
    LogCapture log;
    Engine engine;
    Image* image = nullptr;
    engine.registerScene("Main",
                         [&](Scene& s) { image = &s.createObject("O").addComponent<Image>(); });
    ASSERT_TRUE(engine.loadSceneNow("Main"));
    const TweenHandle h = Tween::fill(*image, 0, 0); // even duration 0 writes nothing
    EXPECT_EQ(h.id(), 0);
    EXPECT_EQ(image->fillAmount, 1.0f);
    EXPECT_TRUE(log.contains("Tween.fill: no tween system"));
    Tween::alpha(*image, 0, 0);
    EXPECT_EQ(image->color.a, 1.0f);
    EXPECT_TRUE(log.contains("Tween.alpha: no tween system"));
}

} // namespace
