// The rule monitor: what each report counts and shows, the timing of the badge and the
// penalty panel, the sign pictures, the test-level panel, and the shared instance.
// The file keeps the registered name "PelmoraNotification" on purpose.

#include "core/core.h"
#include "device/device.h"
#include "prefs/prefs.h"
#include "rules/pelmora_notification.h"
#include "rules/strip_animation.h"
#include "state/keys.h"
#include "tween/tween_system.h"
#include "ui/ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>

namespace kb {
namespace {

// Drives one rule monitor through a bare engine: build() makes the objects it points at, load()
// puts them into a fresh scene, a report is called directly, and the tests read back counters,
// texts, sprites and active flags. Game time moves only when seconds() runs frames, so checks
// straight after a report see its immediate effect and later ones see its timers. The engine, the
// store, the device and the tweens live as long as the fixture, while each load brings a new
// monitor, so a test must use the reference from its latest load.
constexpr float kFrame = 1.0f / 60.0f;
const Color kGreen{0, 1, 0, 1};
const Color kYellow{1, 1, 0, 1};

struct MonitorFixture : ::testing::Test {
    LogCapture log;
    std::unique_ptr<PrefStore> store = PrefStore::inMemory();
    Engine engine;
    Device device;
    // Built from the engine, so it has to stay declared after it.
    TweenSystem tweens{engine};

    // The services are in place before a test can load a scene, so the monitor can reach them from
    // its first activation.
    MonitorFixture() {
        engine.setService<PrefStore>(store.get());
        engine.setService<Device>(&device);
        engine.addSystem(tweens);
        engine.setService<TweenSystem>(&tweens);
    }

    // Static so that scene builders can call it without a fixture. The panels, the badge, the sign
    // and the strip start inactive, so an active flag seen later proves that a report switched it
    // on.
    static PelmoraNotification& build(Scene& s, const std::string& name = "Monitor") {
        GameObject& root = s.createObject(name);
        auto& m = root.addComponent<PelmoraNotification>();
        m.testLevelDialouge = &s.createObject("TestLevel", &root);
        m.testLevelDialouge->setActive(false);
        m.goodJob = &s.createObject("GoodJob", &root);
        m.goodJob->setActive(false);
        m.penaltyPanel = &s.createObject("Penalty", &root);
        m.penaltyPanel->setActive(false);
        m.penaltyText = &m.penaltyPanel->addComponent<Text>();
        GameObject& sign = s.createObject("Sign", &root);
        m.trafficSignImg = &sign.addComponent<Image>();
        sign.setActive(false);
        m.warningSprite = "warning";
        // Each sprite is named after its index, so the name a test reads back tells which entry
        // was picked.
        for (int i = 0; i < 16; ++i)
            m.signsSprites.push_back("sign" + std::to_string(i));
        m.green = kGreen;
        m.yellow = kYellow;
        m.dialouge = &s.createObject("Strip", &root);
        m.dialouge->addComponent<Image>();
        auto& anim = m.dialouge->addComponent<StripAnimation>();
        // The strip grows from scale 0 to 1 in half a second, so its scale tells a restarted strip
        // from one that has come in.
        anim.from = 0;
        anim.to = 1;
        anim.durationSeconds = 0.5f;
        m.dialouge->setActive(false);
        m.dialougeText = &s.createObject("Message", &root);
        m.dialougeText->addComponent<Text>();
        return m;
    }

    // Can be called repeatedly in one test: "Day" is registered and loaded again, which gives a
    // monitor with zero counters and hidden parts. The check is an EXPECT because an ASSERT cannot
    // be used in a function that returns a value.
    PelmoraNotification& load() {
        engine.registerScene("Day", [](Scene& s) { build(s); });
        EXPECT_TRUE(engine.loadSceneNow("Day"));
        return *PelmoraNotification::instance;
    }
    void seconds(double s) {
        // Rounds to whole frames: 2.4 s is 144 frames and 0.2 s is 12, so consecutive calls add up
        // without drifting.
        const int n = int(s * 60 + 0.5);
        for (int i = 0; i < n; ++i)
            engine.runFrame(kFrame);
    }
    static std::string message(const PelmoraNotification& m) {
        return m.dialougeText->getComponent<Text>()->text;
    }
    static const Color& tint(const PelmoraNotification& m) {
        return m.dialouge->getComponent<Image>()->color;
    }
};

// What one report must do to a freshly loaded monitor; green and badge are expected states,
// vibrations is the number the call adds.
struct ReportCase {
    const char* name;
    std::function<void(PelmoraNotification&)> report;
    int followed;
    int broken;
    const char* picture;
    bool green;
    bool badge;
    int vibrations;
};

TEST_F(MonitorFixture, EachReportCountsShowsAndVibratesAsItShould) {
    // The message-only form shows picture 13 and the badge but counts nothing. Reverse counts as a
    // broken rule, while a hit only warns and vibrates.
    const ReportCase cases[] = {
        {"alert", [](auto& m) { m.showAlertNotification("Stop at the line", TrafficSigns::Stop); },
         0, 1, "sign1", false, false, 1},
        {"accomplished",
         [](auto& m) { m.showAccomplishedNotification("Good yield", TrafficSigns::Yield); }, 1, 0,
         "sign2", true, true, 0},
        {"accomplished, message only",
         [](auto& m) { m.showAccomplishedNotification("Spot 1 done"); }, 0, 0, "sign13", true, true,
         0},
        {"reverse", [](auto& m) { m.showAlertReverseNotification("REVERSE PARKING SPOT"); }, 0, 1,
         "warning", false, false, 1},
        {"hit", [](auto& m) { m.showAlertHitNotification("Watch Out, Don't Hit Car"); }, 0, 0,
         "warning", false, false, 1},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        PelmoraNotification& m = load();
        // The device outlives the reload in each round, so its count keeps growing and only the
        // difference belongs to this report.
        const int vibrationsBefore = device.vibrationCount();
        c.report(m);
        EXPECT_EQ(m.noOfRulesFollowed, c.followed);
        EXPECT_EQ(m.noOfRulesUnFollowed, c.broken);
        EXPECT_TRUE(m.trafficSignImg->gameObject().activeSelf());
        EXPECT_EQ(m.trafficSignImg->sprite, c.picture);
        EXPECT_TRUE(m.dialouge->activeSelf());
        // Both tints have full green, so the red channel decides: 0 for the green strip, 1 for the
        // yellow one.
        EXPECT_EQ(tint(m).g, 1.0f);
        EXPECT_EQ(tint(m).r, c.green ? 0.0f : 1.0f);
        EXPECT_EQ(m.goodJob->activeSelf(), c.badge);
        EXPECT_EQ(device.vibrationCount() - vibrationsBefore, c.vibrations);
        EXPECT_FALSE(m.penaltyPanel->activeSelf());
    }
}

TEST_F(MonitorFixture, MessagesAreShownExactlyAsPassed) {
    PelmoraNotification& m = load();
    m.showAlertHitNotification("Watch Out, Don't Hit Car");
    EXPECT_EQ(message(m), "Watch Out, Don't Hit Car");
    m.showAlertReverseNotification("REVERSE PARKING SPOT");
    EXPECT_EQ(message(m), "REVERSE PARKING SPOT");
}

TEST_F(MonitorFixture, ABrokenThenAFollowedRuleTurnsTheStripGreenAndRestartsIt) {
    PelmoraNotification& m = load();
    m.showAlertNotification("You crossed the double line", TrafficSigns::DoubleLine);
    EXPECT_EQ(tint(m).r, 1.0f);
    // Twice the animation's half second, so the strip is at full size before the next report.
    seconds(1);
    EXPECT_FLOAT_EQ(m.dialouge->transform.localScale().x, 1.0f); // came in fully
    m.showAccomplishedNotification("You stopped at the stop sign", TrafficSigns::Stop);
    EXPECT_EQ(message(m), "You stopped at the stop sign");
    EXPECT_EQ(tint(m).r, 0.0f);
    // No frame has run since the report, so the call itself must put the strip back to scale 0.
    EXPECT_FLOAT_EQ(m.dialouge->transform.localScale().x, 0.0f); // restarted from its start
    EXPECT_EQ(m.trafficSignImg->sprite, "sign1");
    EXPECT_EQ(m.noOfRulesFollowed, 1);
    EXPECT_EQ(m.noOfRulesUnFollowed, 1);
}

TEST_F(MonitorFixture, TheBadgeHidesTwoAndAHalfSecondsAfterAFollowedRule) {
    PelmoraNotification& m = load();
    m.showAccomplishedNotification("Good", TrafficSigns::SpeedLimit40);
    // The two checks fall at 2.4 s and 2.6 s, on either side of the hide at 2.5 s.
    seconds(2.4);
    EXPECT_TRUE(m.goodJob->activeSelf());
    seconds(0.2);
    EXPECT_FALSE(m.goodJob->activeSelf());
}

TEST_F(MonitorFixture, APenaltyShowsItsAmountForTwoSeconds) {
    PelmoraNotification& m = load();
    m.showPanelty(25);
    EXPECT_TRUE(m.penaltyPanel->activeSelf());
    EXPECT_EQ(m.penaltyText->text, "-25");
    // A penalty shows an amount but is not a judgement, so neither counter moves.
    EXPECT_EQ(m.noOfRulesFollowed + m.noOfRulesUnFollowed, 0);
    seconds(1.9);
    EXPECT_TRUE(m.penaltyPanel->activeSelf());
    seconds(0.2);
    EXPECT_FALSE(m.penaltyPanel->activeSelf());
}

TEST_F(MonitorFixture, ASecondPenaltyKeepsThePanelUpTwoSecondsMore) {
    PelmoraNotification& m = load();
    m.showPanelty(25);
    seconds(1);
    m.showPanelty(40);
    // The first panel's hide was due at 2.0 s. Still being up at 2.5 s shows that the second call
    // replaced it with one due at 3.0 s, and the last check at 3.1 s finds the panel closed.
    seconds(1.5); // 2.5 s after the first
    EXPECT_TRUE(m.penaltyPanel->activeSelf());
    EXPECT_EQ(m.penaltyText->text, "-40");
    seconds(0.6);
    EXPECT_FALSE(m.penaltyPanel->activeSelf());
}

TEST_F(MonitorFixture, APenaltyStopsThePendingBadgeHide) {
    PelmoraNotification& m = load();
    m.showAccomplishedNotification("Good", TrafficSigns::Yield);
    seconds(1);
    // Comes at 1 s, before the badge's hide at 2.5 s, and cancels it. Five seconds later the panel
    // has closed by its own timer while the badge is still up.
    m.showPanelty(25);
    seconds(5);
    EXPECT_TRUE(m.goodJob->activeSelf()); // stays until a later followed rule
    EXPECT_FALSE(m.penaltyPanel->activeSelf());
    m.showAccomplishedNotification("Good again", TrafficSigns::Yield);
    seconds(2.6);
    EXPECT_FALSE(m.goodJob->activeSelf());
}

TEST_F(MonitorFixture, EverySignWithAPictureShowsItAndOtherValuesKeepThePrevious) {
    PelmoraNotification& m = load();
    for (int v = 0; v <= 15; ++v) {
        m.checkSign(static_cast<TrafficSigns>(v));
        EXPECT_EQ(m.trafficSignImg->sprite, "sign" + std::to_string(v));
    }
    m.showAlertNotification("Wrong way", TrafficSigns::DonotEnter);
    // Revers has no picture, so the one set by DonotEnter stays.
    m.showAlertNotification("Reverse in", TrafficSigns::Revers);
    EXPECT_EQ(m.trafficSignImg->sprite, "sign7");
    EXPECT_EQ(m.noOfRulesUnFollowed, 2); // the rest of the notification runs
    // Values outside the list, above and below, must leave the picture alone and not be used as an
    // index.
    m.checkSign(static_cast<TrafficSigns>(99));
    m.checkSign(static_cast<TrafficSigns>(-1));
    EXPECT_EQ(m.trafficSignImg->sprite, "sign7");
}

TEST_F(MonitorFixture, TestLevelPanelShowsForEveryFifthLevelIndex) {
    // The level is stored as a float and its fraction is dropped: 10.9 counts as 10 and shows the
    // panel. Divisibility by five is not enough, since 0, -5 and 30 stay hidden. 1e30 does not fit
    // an int, so it has to be ruled out before any conversion.
    const struct {
        float stored;
        bool shown;
    } cases[] = {{10.0f, true}, {10.9f, true}, {11.0f, false}, {30.0f, false}, {5.0f, true},
                 {25.0f, true}, {0.0f, false}, {-5.0f, false}, {1e30f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        PelmoraNotification& m = load();
        // Stored after the load, so checkTest() has to read the level when it is called.
        store->setFloat(keys::SelectedLevel, c.stored);
        m.checkTest();
        EXPECT_EQ(m.testLevelDialouge->activeSelf(), c.shown);
    }
}

TEST_F(MonitorFixture, CountersStartAtZeroEachTimeTheMonitorBecomesActive) {
    PelmoraNotification& m = load();
    m.showAlertNotification("x", TrafficSigns::Stop);
    m.showAccomplishedNotification("y", TrafficSigns::Stop);
    m.noOfRulesFollowed += 1; // checkers may count directly
    EXPECT_EQ(m.noOfRulesFollowed, 2);
    // Switching the object off and on activates the same monitor again, without a new scene.
    m.gameObject().setActive(false);
    m.gameObject().setActive(true);
    EXPECT_EQ(m.noOfRulesFollowed, 0);
    EXPECT_EQ(m.noOfRulesUnFollowed, 0);
}

TEST_F(MonitorFixture, TheMonitorOfANewSceneTakesOver) {
    engine.registerScene("Two", [](Scene& s) {
        build(s, "First");
        build(s, "Second");
    });
    ASSERT_TRUE(engine.loadSceneNow("Two"));
    // Of two monitors in one scene, the first one built keeps the shared instance.
    EXPECT_EQ(PelmoraNotification::instance->gameObject().name, "First");
    PelmoraNotification& next = load();
    EXPECT_EQ(next.gameObject().name, "Monitor");
    // Confirms that the instance belongs to the newly loaded scene and not to the one it replaced.
    EXPECT_EQ(next.gameObject().scene()->name(), "Day");
}

TEST_F(MonitorFixture, ScriptsReachEveryReportByName) {
    PelmoraNotification& m = load();
    const OperationTable& t = PelmoraNotification::table();
    const Arg msgAndSign[] = {std::string("Nice"), int(TrafficSigns::BikePathOnly)};
    // An operation is found by its name and argument count, which is what separates the two forms.
    // The sign travels as a plain int.
    t.find("showAccomplishedNotification", 2)->call(m, std::span<const Arg>(msgAndSign));
    EXPECT_EQ(m.trafficSignImg->sprite, "sign14");
    const Arg msgOnly[] = {std::string("Spot done")};
    t.find("showAccomplishedNotification", 1)->call(m, std::span<const Arg>(msgOnly));
    EXPECT_EQ(m.trafficSignImg->sprite, "sign13");
    // Two calls but one count, because only the form with a sign counts a followed rule.
    EXPECT_EQ(m.noOfRulesFollowed, 1);
    const Arg penalty[] = {25};
    t.find("showPanelty", 1)->call(m, std::span<const Arg>(penalty));
    EXPECT_EQ(m.penaltyText->text, "-25");
    for (const char* op : {"showAlertNotification", "showAlertReverseNotification",
                           "showAlertHitNotification", "checkSign", "checkTest"})
        EXPECT_FALSE(t.forms(op).empty()) << op;
}

TEST_F(MonitorFixture, MissingSceneReferencesAreLoggedNotDereferenced) {
    engine.registerScene("Bare",
                         [](Scene& s) { s.createObject("M").addComponent<PelmoraNotification>(); });
    ASSERT_TRUE(engine.loadSceneNow("Bare"));
    PelmoraNotification& m = *PelmoraNotification::instance;
    m.showAlertNotification("x", TrafficSigns::Stop);
    m.showAccomplishedNotification("y", TrafficSigns::Stop);
    m.showAccomplishedNotification("z");
    m.showAlertHitNotification("w");
    m.showPanelty(25);
    m.checkTest();
    // The counters still move without any scene references: one alert and one accomplished report
    // with a sign count, the other calls do not.
    EXPECT_EQ(m.noOfRulesUnFollowed, 1);
    EXPECT_EQ(m.noOfRulesFollowed, 1);
    EXPECT_TRUE(log.contains("no dialouge strip"));
}

} // namespace
} // namespace kb
