// The advertising set-up: the gates' decisions, the shifted key mapping that feeds them,
// the fixed values of a default or cached configuration, the analytics events with their
// names as the collector sees them, and the set-up that the splash makes and keeps.

#include "support/loopback_server.h"

#include "ads/ads_linker.h"
#include "ads/remote_values.h"
#include "analytics/analytics.h"
#include "app/game.h"
#include "core/core.h"
#include "device/device.h"
#include "menus/ui_manager.h"
#include "net/http_client.h"
#include "prefs/prefs.h"
#include "remote/remote_config.h"
#include "state/keys.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace kb {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// How often the log says a sequencer entry was asked for.
int asks(const LogCapture& log, std::string_view entry) {
    // The fixture's scene holds no AdsLoader, so a gate that lets a call through leaves this line
    // in the log and a gate that holds it back leaves none. Counting the line counts the asks. The
    // text on both sides of the entry name keeps a name that is part of a longer one from
    // matching.
    const std::string needle = "no AdsLoader switched on; " + std::string(entry) + " skipped";
    int n = 0;
    for (auto at = log.text().find(needle); at != std::string::npos;
         at = log.text().find(needle, at + 1))
        ++n;
    return n;
}

// Shared ground for the tests below: a scene with one RemoteValues and no AdsLoader, so that
// decisions are read from the log instead of from ads. A test calls load() first; until then
// remote and hub are null.
struct AdsFixture : ::testing::Test {
    LogCapture log;
    std::unique_ptr<PrefStore> store = PrefStore::inMemory();
    HttpClient http;
    Analytics analytics{nullptr, {}};
    Engine engine;
    Device device;
    // Set by the scene's builder, so a second load() points it at the new scene's component and
    // any reference a test took before that is stale.
    RemoteValues* remote = nullptr;
    UIManager* hub = nullptr;
    bool withHub = false;

    void load() {
        engine.setService<PrefStore>(store.get());
        engine.setService<Analytics>(&analytics);
        engine.setService<Device>(&device);
        // The builder captures the fixture and reads withHub when the scene is built, not when it
        // is registered. A test that wants the garage panels sets the flag before load().
        engine.registerScene("Ads", [this](Scene& s) {
            remote = &s.createObject("AdsManager").addComponent<RemoteValues>();
            remote->PrivacyPolicyLink = "https://kerbside.example/privacy-policy";
            remote->RateusLink = "https://store.kerbside.example/details?id=game";
            if (withHub) {
                GameObject& ui = s.createObject("UIManager");
                hub = &ui.addComponent<UIManager>();
                hub->privacyPolicyPanel = &s.createObject("PrivacyPolicyPanel");
                hub->dailyRewardPanel = &s.createObject("DailyRewardPanel");
            }
        });
        ASSERT_TRUE(engine.loadSceneNow("Ads"));
    }

    // A server configuration read from a file, as the run's one fetch gives it.
    void applyServerAnswer(AdsLinker& linker, const std::string& answer) {
        // The process id in the name keeps test processes that run at the same time from
        // overwriting each other's answer.
        const fs::path file =
            fs::temp_directory_path() / ("kerbside-ads-" + std::to_string(::getpid()) + ".json");
        std::ofstream(file) << answer;
        // A file URL takes the answer through the same client and callback as a web address would,
        // with no server to run.
        RemoteConfig config(http, {.url = "file://" + file.string(), .cacheFile = {}});
        config.fetch([&](const RemoteConfig& c) { linker.ApplyRemoteSettings(c); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Nothing else drives the client here, so the loop has to poll it until the callback has
        // run. The 20 s limit turns an answer that never comes into a failed check below instead
        // of a hang.
        while (!config.completed() && std::chrono::steady_clock::now() < deadline) {
            http.waitForAnswer(0.05);
            http.poll();
        }
        // Removed before the check, since a failing ASSERT returns at once and would leave the
        // file behind.
        fs::remove(file);
        // Any other origin would mean that the linker got the fixed values and not this answer.
        // The ASSERT leaves only this helper; the calling test goes on to its own checks.
        ASSERT_EQ(config.origin(), RemoteOrigin::Server);
    }

    // A linker of its own object; without a remote configuration service its awake
    // writes the fixed values at once, and the test applies what it wants next.
    AdsLinker& linker() {
        // Each call adds one more object to the active scene and leaves earlier linkers in place,
        // so load() has to come first.
        auto& l = engine.activeScene()->createObject("Linker").addComponent<AdsLinker>();
        l.RemoteScript = remote;
        return l;
    }

    std::vector<json> events() {
        // Committed first, so that events logged just before are part of what is read. The limit
        // of 1000 is far above the 25 events that the one caller logs.
        analytics.commit();
        std::vector<json> out;
        for (const std::string& e : analytics.queuedEvents(1000))
            out.push_back(json::parse(e));
        return out;
    }
};

// The counter starts at 1 and goes back to 1 after an ask. With frequency 3 it stands at 1, 2, 3
// on the first three calls, so the third asks, then the sixth. Zero or a negative frequency never
// asks, and neither does any frequency while RandomAds is on.
TEST_F(AdsFixture, AGateAsksWhenItsCounterReachesItsFrequency) {
    load();
    struct Case {
        int frequency;
        bool randomAds;
        std::vector<int> asking; // the calls (1-based) of eight that ask
    };
    const Case cases[] = {
        {1, false, {1, 2, 3, 4, 5, 6, 7, 8}},
        {2, false, {2, 4, 6, 8}},
        {3, false, {3, 6}},
        {0, false, {}},
        {-2, false, {}},
        {1, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("frequency " + std::to_string(c.frequency) + (c.randomAds ? " random" : ""));
        remote->param1 = c.frequency;
        // The counter outlives a case. After eight calls at frequency 3 it would stand at 3, and
        // the next case would start from there and ask on other calls than its table says.
        remote->mainMenu = 1;
        remote->RandomAds = c.randomAds;
        std::vector<int> asking;
        for (int call = 1; call <= 8; ++call) {
            // The log keeps growing over the whole test, so an ask shows as a difference between
            // two counts and not as a total.
            const int before = asks(log, "MainMenu_Ads");
            remote->mainMenuAds();
            if (asks(log, "MainMenu_Ads") > before) asking.push_back(call);
        }
        EXPECT_EQ(asking, c.asking);
    }
    // A frequency that arrives lower than the calls already made asks at the next call.
    remote->RandomAds = false;
    // Five calls take the counter from 1 to 6 without an ask. When the frequency drops to 3 the
    // counter is already past it, so a gate that tested for equality would miss it; the gate has
    // to ask on reaching or passing the frequency.
    remote->param1 = 10;
    remote->mainMenu = 1;
    for (int i = 0; i < 5; ++i)
        remote->mainMenuAds();
    remote->param1 = 3;
    const int before = asks(log, "MainMenu_Ads");
    remote->mainMenuAds();
    EXPECT_EQ(asks(log, "MainMenu_Ads"), before + 1);
    // The late ask restarts the counter at 1 like any other; the surplus calls are not carried
    // over.
    EXPECT_EQ(remote->mainMenu, 1);
}

TEST_F(AdsFixture, TheServerKeysFeedTheShiftedFields) {
    load();
    AdsLinker& l = linker();
    // The eight frequencies all differ, so two swapped keys would show in the comparison below.
    // Seven run from 11 to 18 in step with their fields; the third is 3 instead of 13, low enough
    // for its gate to ask within the nine calls made later.
    applyServerAnswer(l, R"({"mainMenuAds":11,"pauseMenuAds":12,"pauseRestartAds":3,
        "pauseHomeAds":14,"gameOverHomeAds":15,"gameOverNextAds":16,"gameOverRestartAds":17,
        "gameOverScreenAds":18,"isPrivacyPolicy":0,"isDailyReward":5,"bannerAds":false,
        "squareBannerAds":true,"nativeAds":false,"isCPEnabled":true,"isRandomAds":false,
        "randomAdsTime":90,"AdsSequence":"1,0","primaryStatus":false,"secondaryStatus":false,
        "tertiaryStatus":false})");
    const RemoteValues& r = *remote;
    // The parameters take the keys in the order of the answer. The shift lies in who reads them:
    // param3 is filled from the restart key but paces the Home gate, and param4 is filled from the
    // home key but paces the Restart gate.
    EXPECT_EQ((std::vector<int>{r.param1, r.param2, r.param3, r.param4, r.param5, r.param6,
                                r.param7, r.param8}),
              (std::vector<int>{11, 12, 3, 14, 15, 16, 17, 18}));
    EXPECT_EQ(r.PPolicy, 0);
    EXPECT_EQ(r.DailyReward, 5);
    EXPECT_FALSE(r.Banner);
    EXPECT_TRUE(r.SquareBanner);
    EXPECT_FALSE(r.Native);
    EXPECT_TRUE(r.isCPEnabled);
    EXPECT_EQ(r.RandomTime, 90);
    EXPECT_EQ(l.RemoteSettingSequence, "1,0");
    EXPECT_FALSE(l.PrimaryStatus || l.SecondaryStatus || l.TertiaryStatus);
    EXPECT_EQ(l.remoteOrigin, "server");

    // "pauseRestartAds" = 3 makes the pause-menu Home gate ask on every third call; the
    // pause-menu Restart gate follows "pauseHomeAds" (14).
    for (int i = 0; i < 9; ++i) {
        // At frequency 3 the Home gate asks on calls 3, 6 and 9, three times in all, while the
        // Restart gate at 14 is not reached in nine calls. If each gate followed the key of its
        // own name, the two counts would be swapped.
        remote->pauseHomeAds();
        remote->pauseRestartAds();
    }
    EXPECT_EQ(asks(log, "Pause_HomeAds"), 3);
    EXPECT_EQ(asks(log, "Pause_RestartAds"), 0);
    // With no AdsLoader in the scene the rotation stays on the linker as a stored string, and the
    // log says that it was not started.
    EXPECT_TRUE(log.contains("the rotation '1,0' is not started")) << log.text();
}

TEST_F(AdsFixture, RandomAdsModeSilencesEveryPlacementButNotVideosOrBanners) {
    load();
    applyServerAnswer(linker(), R"({"isRandomAds":true,"randomAdsTime":25})");
    EXPECT_EQ(remote->RandomTime, 25);
    // The linker made here has no timer assigned, so the mode is switched on but nothing would
    // show its ads. That is reported in the log and is not an error that stops the set-up.
    EXPECT_TRUE(log.contains("no RandomSequence on the set-up")) << log.text();
    using Gate = void (RemoteValues::*)();
    // Pointers to members let one loop call the eight placement gates, so a new placement needs
    // one more entry here to be covered.
    const Gate gates[] = {&RemoteValues::mainMenuAds,       &RemoteValues::pauseMenuAds,
                          &RemoteValues::pauseHomeAds,      &RemoteValues::pauseRestartAds,
                          &RemoteValues::gameOverScreenAds, &RemoteValues::gameOverHomeAds,
                          &RemoteValues::gameOverNextAds,   &RemoteValues::gameOverRestartAds};
    RemoteValues& values = *remote;
    for (const Gate gate : gates)
        (values.*gate)();
    // Entry names such as MainMenu_Ads and Pause_HomeAds end in "Ads", so one search finds an ask
    // from any of them. The entries asked for below, FreeCash and ShowBanner_TopLeft, do not end
    // that way.
    EXPECT_FALSE(log.contains("Ads skipped")) << log.text();
    remote->ShowRewardedVideo();
    remote->ShowBannerTopLeft();
    EXPECT_EQ(asks(log, "FreeCash"), 1);
    EXPECT_EQ(asks(log, "ShowBanner_TopLeft"), 1);
}

TEST_F(AdsFixture, ADefaultOrCachedConfigurationWritesTheFixedValues) {
    load();
    HttpClient client;
    for (const RemoteOrigin origin : {RemoteOrigin::Default, RemoteOrigin::Cached}) {
        SCOPED_TRACE(std::string(originName(origin)));
        AdsLinker& l = linker();
        // Each field is first given a value other than the one expected afterwards, so a field
        // that was not written fails its check. PPolicy, DailyReward and isCPEnabled are changed
        // for the opposite reason: they have to come through untouched.
        remote->param1 = remote->param4 = remote->param8 = 7;
        remote->Banner = remote->Native = false;
        remote->SquareBanner = remote->RandomAds = true;
        remote->RandomTime = 3;
        remote->PPolicy = 4;
        remote->DailyReward = 0;
        remote->isCPEnabled = true;
        l.PrimaryStatus = false;
        l.RemoteSettingSequence = "stale";
        // A cached answer holding other values is never applied.
        const fs::path cache = fs::temp_directory_path() /
                               ("kerbside-ads-cache-" + std::to_string(::getpid()) + ".json");
        // Both values differ from the fixed ones, 9 against 1 and false against true, so a cache
        // that was applied would show in param1 and Banner.
        std::ofstream(cache) << R"({"mainMenuAds":9,"bannerAds":false})";
        // For the cached case the address is a local port where no server is expected, so the
        // request fails without leaving the machine and the cache file is what remains.
        RemoteConfig config(
            client, {.url = origin == RemoteOrigin::Cached ? "http://127.0.0.1:1/refused" : "",
                     .cacheFile = cache});
        config.fetch([&](const RemoteConfig& c) { l.ApplyRemoteSettings(c); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // No game loop runs in this test, so the client and the configuration both get their turns
        // here, until the fetch completes or 20 s have passed.
        while (!config.completed() && std::chrono::steady_clock::now() < deadline) {
            client.waitForAnswer(0.05);
            client.poll();
            config.frameStart();
        }
        fs::remove(cache);
        // The origin is checked before the values: the two origins lead to the same fixed values,
        // so the values alone could not tell which path was taken.
        ASSERT_EQ(config.origin(), origin);
        EXPECT_EQ(l.remoteOrigin, originName(origin));
        EXPECT_EQ(remote->param1, 1);
        EXPECT_EQ(remote->param4, 1);
        EXPECT_EQ(remote->param8, 1);
        EXPECT_TRUE(remote->Banner && remote->Native);
        EXPECT_FALSE(remote->SquareBanner || remote->RandomAds);
        EXPECT_EQ(remote->RandomTime, 40);
        EXPECT_EQ(l.RemoteSettingSequence, l.DefaultAdsSequenceTemplete);
        EXPECT_TRUE(l.PrimaryStatus);
        // Kept as they were made.
        EXPECT_EQ(remote->PPolicy, 4);
        EXPECT_EQ(remote->DailyReward, 0);
        EXPECT_TRUE(remote->isCPEnabled);
    }
}

// The loading ad appears when exactly one of the two switches is on. With both on or both off no
// ask is made, which is why the table holds the four combinations.
TEST_F(AdsFixture, LoadingAdAndBannersFollowTheirSwitches) {
    load();
    struct Case {
        bool square, native;
        int shown;
    };
    for (const Case c :
         {Case{true, true, 0}, Case{false, false, 0}, Case{true, false, 1}, Case{false, true, 1}}) {
        remote->SquareBanner = c.square;
        remote->Native = c.native;
        const int before = asks(log, "ShowSquareBanner");
        remote->ShowLoadingAd();
        EXPECT_EQ(asks(log, "ShowSquareBanner") - before, c.shown) << c.square << c.native;
    }
    // The switch holds back showing a banner but not hiding one: with Banner off the first call
    // leaves no ask and the second still does.
    remote->Banner = false;
    remote->ShowBannerBottom();
    remote->HideBanner();
    EXPECT_EQ(asks(log, "ShowBanner_Bottom"), 0);
    EXPECT_EQ(asks(log, "HideBanner"), 1);
    remote->PrivacyPolicy();
    remote->RateUS();
    // The list is compared in order, so each link has to open once and by its own method; swapped
    // links would fail as well.
    EXPECT_EQ(device.openedUrls(),
              (std::vector<std::string>{"https://kerbside.example/privacy-policy",
                                        "https://store.kerbside.example/details?id=game"}));
}

TEST_F(AdsFixture, ScreenGatesShowTheGaragePanelsFoundAtCallTime) {
    load();
    // Without a UIManager in the scene the call has no panel to act on, and it has to return with
    // a log line instead of failing.
    remote->PrivacyPolicyPromoDisplay();
    EXPECT_TRUE(log.contains("no UIManager.privacyPolicyPanel in this scene")) << log.text();

    // The flag takes effect only through a new load, which builds the scene again with the two
    // panels and gives remote and hub their new values.
    withHub = true;
    load();
    remote->DailyReward = 2;
    std::vector<bool> shown;
    for (int i = 0; i < 4; ++i) {
        // The panel is closed before each call, so its state afterwards tells what that one call
        // did. At frequency 2 the calls show nothing, the panel, nothing, the panel.
        hub->dailyRewardPanel->setActive(false);
        remote->DailyRewardPromoDisplay();
        shown.push_back(hub->dailyRewardPanel->activeSelf());
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false, true}));
    remote->PPolicy = 0;
    // Opened by hand first, to prove that a PPolicy of 0 closes the panel and does not merely
    // leave it as it was.
    hub->privacyPolicyPanel->setActive(true);
    remote->PrivacyPolicyPromoDisplay();
    EXPECT_FALSE(hub->privacyPolicyPanel->activeSelf());
}

TEST_F(AdsFixture, EveryEventHasItsNameKindAndValues) {
    load();
    RemoteValues& r = *remote;
    struct Case {
        std::function<void()> call;
        const char* expected; // the event's fields but session and seq
    };
    // Calls are made in table order, and that order is also the expected sequence numbering.
    // Scores lose their fraction toward zero, 97.9 to 97 and -2.5 to -2, and 1e20 is held at the
    // largest 32-bit integer, 2147483647. A task's value becomes a second level in its shortest
    // form, "0" or "2.5". Calls without a mode number drop the mode prefix from the name.
    const Case cases[] = {
        {[&] { r.LogOpenFirst(); }, R"({"kind":"design","name":"Open_First"})"},
        {[&] { r.LogGameStart(); }, R"({"kind":"design","name":"Game_Start"})"},
        {[&] { r.LogVehicle_Selected(); }, R"({"kind":"design","name":"Vehicle_Selected"})"},
        {[&] { r.LogSelectedMode(2); }, R"({"kind":"design","name":"Selected_Mode_2"})"},
        {[&] { r.LogModeNSelectedLevel(1, 10); },
         R"({"kind":"design","name":"Mode1_Selected_Level_10"})"},
        {[&] { r.LogLevelStart(4, 3); },
         R"({"kind":"progression","status":"Start","name":"Mode4_Start_Level_3","levels":["Mode4_Start_Level_3"]})"},
        {[&] { r.LogLevelStart(7); },
         R"({"kind":"progression","status":"Start","name":"Start_Level_7","levels":["Start_Level_7"]})"},
        {[&] { r.LogLevelCompleteSuccessful(1, 3, 97.9f); },
         R"({"kind":"progression","status":"Complete","name":"Mode1_Complete_Level_3","levels":["Mode1_Complete_Level_3"],"score":97})"},
        {[&] { r.LogLevelCompleteSuccessful(5, -2.5f); },
         R"({"kind":"progression","status":"Complete","name":"Complete_Level_5","levels":["Complete_Level_5"],"score":-2})"},
        {[&] { r.LogLevelCompleteFailed(2, 12, 0); },
         R"({"kind":"progression","status":"Fail","name":"Mode2_Failed_Level_12","levels":["Mode2_Failed_Level_12"],"score":0})"},
        {[&] { r.LogLevelCompleteFailed(1, 1e20f); },
         R"({"kind":"progression","status":"Fail","name":"Failed_Level_1","levels":["Failed_Level_1"],"score":2147483647})"},
        {[&] { r.LogTaskSuccessful("Game_Complete_Next", 0); },
         R"({"kind":"progression","status":"Complete","name":"Game_Complete_Next:0","levels":["Game_Complete_Next","0"]})"},
        {[&] { r.LogTaskSuccessful("Task", 2.5f); },
         R"({"kind":"progression","status":"Complete","name":"Task:2.5","levels":["Task","2.5"]})"},
        {[&] { r.LogGameCompleteHome(); }, R"({"kind":"design","name":"Game_Complete_Home"})"},
        {[&] { r.LogGameFailedHome(); }, R"({"kind":"design","name":"Game_Failed_Home"})"},
        {[&] { r.LogGameCompleteRestart(); },
         R"({"kind":"design","name":"Game_Complete_Restart"})"},
        {[&] { r.LogGameFailedRestart(); }, R"({"kind":"design","name":"Game_Failed_Restart"})"},
        {[&] { r.LogGamePauseHome(); }, R"({"kind":"design","name":"Game_Pause_Home"})"},
        {[&] { r.LogGamePauseRestart(); }, R"({"kind":"design","name":"Game_Pause_Restart"})"},
        {[&] { r.LogGameCompleteNext(); }, R"({"kind":"design","name":"Game_Complete_Next"})"},
        {[&] { r.LogGamePauseResume(); }, R"({"kind":"design","name":"Game_Pause_Resume"})"},
        {[&] { r.LogPlayerProfile(); }, R"({"kind":"design","name":"Player_Profile"})"},
        {[&] { r.LogPlayButton(); }, R"({"kind":"design","name":"Play_Button"})"},
        {[&] { r.LogCharacterSelected(); }, R"({"kind":"design","name":"Character_Selected"})"},
        {[&] { r.LogRewardEvent(800, "unlock_car_by_coin3"); },
         R"({"kind":"resource","flow":"Sink","currency":"VirtualCurrency","amount":800,"itemType":"unlock_car_by_coin3","itemId":""})"},
    };
    // Stored before the events are logged, so the search of the batch at the end would find the
    // name if any event picked it up.
    store->setString(keys::PlayerName, "Zebulon Quince");
    for (const Case& c : cases)
        c.call();
    const auto got = events();
    // The sizes have to agree before the loop, which uses one index for both lists.
    ASSERT_EQ(got.size(), std::size(cases));
    for (std::size_t i = 0; i < got.size(); ++i) {
        // A copy, because the sequence number and the session are taken out before comparing. The
        // session is not known in advance, and the sequence number is checked on its own, counting
        // from 1. Comparing parsed JSON leaves the order of the fields free.
        json e = got[i];
        EXPECT_EQ(e.at("seq"), i + 1);
        e.erase("seq");
        e.erase("session");
        EXPECT_EQ(e, json::parse(cases[i].expected)) << i;
    }
    EXPECT_EQ(analytics.batchBody().find("Zebulon"), std::string::npos);
}

// The splash makes the set-up once; it lives on through scene loads, and with no
// remoteConfigUrl its fetch completes (origin default) within the splash's first frames.
TEST(AdsSetUp, TheSplashMakesItOnceAndItOutlivesSceneLoads) {
    LogCapture log;
    RunOptions options;
    Game game{options, Settings{}};
    game.prefs().setString(keys::PlayerName, "Zebulon Quince");
    ASSERT_TRUE(game.start());
    game.frame();
    game.frame();
    ASSERT_TRUE(AdsLinker::instance);
    EXPECT_EQ(AdsLinker::instance->remoteOrigin, "default");
    ASSERT_TRUE(RemoteValues::Instance);
    EXPECT_EQ(RemoteValues::Instance->RateusLink,
              Settings{}.storeDetailsUrl + Settings{}.applicationId);
    // The address is kept to tell the same object from an equal one that a second visit to the
    // splash might have put in its place.
    GameObject* first = &AdsLinker::instance->gameObject();
    game.engine().loadSceneNow("Splash");
    game.frame();
    EXPECT_EQ(&AdsLinker::instance->gameObject(), first);
    // The instance alone would not reveal a duplicate that lives on beside it, so the persistent
    // objects are counted by name too.
    int setUps = 0;
    for (const GameObject* o : game.engine().persistentObjects())
        setUps += o->name == "AdsManager";
    EXPECT_EQ(setUps, 1);
    game.engine().loadSceneNow("Garage_Baked");
    game.frame();
    ASSERT_TRUE(RemoteValues::Instance);
    RemoteValues::Instance->LogGameStart();
    game.frame();
    Analytics* analytics = game.engine().service<Analytics>();
    ASSERT_NE(analytics, nullptr);
    // Exactly one event is queued, the one logged just above, so neither the start nor the scene
    // loads queued any of their own.
    EXPECT_EQ(analytics->queued(), 1);
    EXPECT_EQ(analytics->batchBody().find("Zebulon"), std::string::npos);
}

// The game's own wiring of the analytics client: nothing leaves before the privacy notice
// was accepted, and what leaves then holds nothing of the player.
TEST(AdsSetUp, TheGameSendsNothingBeforeConsentAndNoPlayerNameAfter) {
    LogCapture log;
    test::LoopbackServer collector;
    collector.route("/collect", test::LoopbackReply{200, ""});
    Settings settings;
    settings.analyticsUrl = collector.url("/collect");
    RunOptions options;
    Game game{options, settings};
    game.prefs().setString(keys::PlayerName, "Zebulon Quince");
    // Set before start(), so the game runs from its first frame without consent.
    game.prefs().setInt(keys::Privacy, 0);
    ASSERT_TRUE(game.start());
    game.frame();
    ASSERT_TRUE(RemoteValues::Instance);
    for (int i = 0; i < 50; ++i) // a whole batch: due at once
        RemoteValues::Instance->LogGameStart();
    for (int i = 0; i < 30; ++i)
        game.frame();
    // The frames above gave the game its chances to send. This wait adds 0.3 s of real time, so a
    // request still on its way would be seen before the count is taken as zero.
    EXPECT_FALSE(collector.waitForRequests(1, 0.3));
    EXPECT_EQ(collector.requests(), 0);

    // Consent arrives as a changed preference while the game runs; the waiting events have to go
    // out without a restart.
    game.prefs().setInt(keys::Privacy, 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Sending needs frames, and the exchange with the server needs real time, so the loop
    // alternates between the two and gives up after 20 s.
    while (collector.requests() == 0 && std::chrono::steady_clock::now() < deadline) {
        game.frame();
        collector.waitForRequests(1, 0.01);
    }
    ASSERT_EQ(collector.requests(), 1);
    const std::string body = collector.log().at(0).body;
    // All 50 events arrive in the one request, so those logged before consent were held back and
    // not dropped.
    EXPECT_EQ(json::parse(body).at("events").size(), 50u);
    EXPECT_EQ(body.find("Zebulon"), std::string::npos);
}

} // namespace
} // namespace kb
