// Where the result screen goes (next level, restart, skip, the first-visit detour), by the
// level catalogue or, without level maps, by the levels the game ships with; and the
// car offer: the trial-car cycle across visits and the choice of the offered car.

#include "results_fixture.h"

#include "../scenes/scene_run.h"
#include "data/level_catalogue.h"
#include "results/result_routing.h"
#include "support/data_copy.h"

#include <set>

using namespace kb;
using namespace kb::test;

namespace {

using ResultRoutes = ResultsFixture;

// Drives every exit of the result screen and reads back the scene it asks for and the preferences
// it leaves. Most tests store an outcome, call open() for a fresh visit, use one exit and then
// look at pending(), the selected level and the balance. ResultRouting calls the routing functions
// directly with a hand-made catalogue, and ResultRoutesBare uses an engine that refuses the scene.
// The car-offer tests repeat visits, because that offer lives in preferences which one visit
// writes and the next one reads. Here newLevel is the level stored after the exit.
struct Route {
    int mode;
    int level;
    int newLevel;
    std::string scene;
};

// The scene depends on the level being entered, not the one just won: lessons 1, 4, 6 and 9 open
// with the cutscene, while 5, 10 and 29 start in "Day". Entering 30, or 20 in mode 3, is past the
// last level and leads to the garage. Next enters parking level 29 through "Car_Parking", although
// a restart of that same level goes to the airport.
TEST_F(ResultRoutes, NextRaisesTheLevelAndRoutesByMode) {
    const Route cases[] = {
        {0, 0, 1, "Lessons_Cutscene"},
        {0, 3, 4, "Lessons_Cutscene"},
        {0, 4, 5, "Day"},
        {0, 5, 6, "Lessons_Cutscene"},
        {0, 8, 9, "Lessons_Cutscene"},
        {0, 9, 10, "Day"},
        {0, 28, 29, "Day"},
        {0, 29, 30, "Garage_Baked"},
        {1, 3, 4, "Car_Parking"},
        {1, 28, 29, "Car_Parking"},
        {1, 29, 30, "Garage_Baked"},
        {2, 28, 29, "Self Creative Mode"},
        {2, 29, 30, "Garage_Baked"},
        {3, 18, 19, "License Mode"},
        {3, 19, 20, "Garage_Baked"},
    };
    for (const Route& r : cases) {
        outcome(0, r.mode, r.level);
        open().waitForNextBTnClick();
        EXPECT_EQ(prefs().getFloat(keys::SelectedLevel), float(r.newLevel))
            << r.mode << "/" << r.level;
        EXPECT_EQ(pending(), r.scene) << r.mode << "/" << r.level;
        EXPECT_EQ(prefs().getInt(keys::GameStatus), 0);
    }
}

// The level stays as it is, so both level columns are equal. The rows with 30 and 20 restart a
// level that does not exist, which a finished mode can leave selected; they end in the garage.
TEST_F(ResultRoutes, RestartKeepsTheLevelAndSendsOddParkingLevelsToTheAirport) {
    const Route cases[] = {
        {0, 0, 0, "Day"},
        {0, 29, 29, "Day"},
        {1, 0, 0, "Car_Parking"},
        {1, 1, 1, "Airport"},
        {1, 2, 2, "Car_Parking"},
        {1, 7, 7, "Airport"},
        {1, 28, 28, "Car_Parking"},
        {1, 29, 29, "Airport"},
        {2, 29, 29, "Self Creative Mode"},
        {2, 30, 30, "Garage_Baked"},
        {3, 19, 19, "License Mode"},
        {3, 20, 20, "Garage_Baked"},
    };
    for (const Route& r : cases) {
        // Set again for every row, so a payment in one row cannot hide in the next.
        prefs().setFloat(keys::TotalEarning, 50);
        outcome(1, r.mode, r.level);
        open().restart();
        EXPECT_EQ(pending(), r.scene) << r.mode << "/" << r.level;
        EXPECT_EQ(prefs().getFloat(keys::SelectedLevel), float(r.newLevel));
        EXPECT_EQ(balance(), 50) << "restart pays nothing";
        EXPECT_EQ(prefs().getInt(keys::GameStatus), 0);
    }
}

// Differs from Next in two rows: lesson 4 starts in "Day" instead of the cutscene, and a skip pays
// nothing although the level counts as won.
TEST_F(ResultRoutes, SkipCountsTheLevelAsWonAndNeverShowsTheCutscene) {
    const Route cases[] = {
        {0, 3, 4, "Day"},
        {0, 29, 30, "Garage_Baked"},
        {1, 6, 7, "Car_Parking"},
        {2, 29, 30, "Garage_Baked"},
        {3, 19, 20, "Garage_Baked"},
    };
    for (const Route& r : cases) {
        prefs().setInt(keys::NormalVisit, 0); // no detour after a skip
        prefs().setInt(keys::NormalVisitCounter, 2);
        prefs().setFloat(keys::TotalEarning, 0);
        // Mode 2 keeps its progress under a key of its own; the other modes share the numbered
        // keys.
        const std::string counter =
            r.mode == 2 ? std::string(keys::SelfCreativeMission) : keys::levelModeCleared(r.mode);
        // The counter starts at the level being skipped, as if all earlier ones were won: skipping
        // level 3 must take it from 3 to 4.
        prefs().setFloat(counter, float(r.level));
        outcome(1, r.mode, r.level);
        Win_Lose_Canvas& w = open();
        w.skipAfterSuccessful();
        EXPECT_EQ(pending(), r.scene) << r.mode << "/" << r.level;
        EXPECT_EQ(prefs().getFloat(keys::SelectedLevel), float(r.newLevel));
        EXPECT_EQ(balance(), 0) << "a skip pays nothing";
        // After a skip the other exits are locked, so none of them can start a second route.
        EXPECT_FALSE(w.homeBtn->getComponent<Button>()->interactable);
        EXPECT_FALSE(w.restartBtn->getComponent<Button>()->interactable);
        EXPECT_FALSE(w.skipLevelBtn->getComponent<Button>()->interactable);
        // The skipped level counts as won; the self-creative counter wraps after 29.
        EXPECT_EQ(prefs().getFloat(counter), r.mode == 2 ? 0.0f : float(r.level + 1)) << counter;
    }
}

TEST_F(ResultRoutes, FreshInstallDetoursToTheGarageOnTheThirdNextOnly) {
    prefs().setInt(keys::NormalVisit, 0);
    const std::string expected[] = {"Day", "Day", "Garage_Baked", "Day", "Day"};
    for (int i = 0; i < 5; ++i) {
        // Levels 12 to 16 lead to 13 to 17, which all go to "Day", so the garage in the third
        // place can come only from the detour.
        outcome(0, 0, 12 + i);
        open().waitForNextBTnClick();
        EXPECT_EQ(pending(), expected[i]) << "Next " << i + 1;
        // The third Next goes to the garage yet stores level 15, so no progress is lost by the
        // detour.
        EXPECT_EQ(prefs().getFloat(keys::SelectedLevel), float(13 + i)) << "advanced anyway";
    }
    EXPECT_EQ(prefs().getInt(keys::NormalVisit), 1);
    // Five Nexts leave a 2 here: the counter is not a running total.
    EXPECT_EQ(prefs().getInt(keys::NormalVisitCounter), 2);
}

// Maps of other sizes than the shipped ones, with the airport where the odd-level rule of the
// shipped parking map would not put it: the routes follow the catalogue, not fixed counts.
TEST(ResultRouting, LevelCountsAndTheAirportComeFromTheCatalogue) {
    // Mode 2 gets no map on purpose, so its row in the table shows the fallback of 30 missions.
    LevelCatalogue c;
    c.lessonMap.resize(12);
    c.parkingMap.resize(6);
    // The airports are at the even levels 0 and 4, and level 1 is not one: a rule based on odd
    // numbers would fail in both directions.
    c.parkingMap[0].environment = LevelEnvironment::airport;
    c.parkingMap[4].environment = LevelEnvironment::airport;
    c.licenseMap.resize(8);
    // Both scenes belong to the level itself, so next is the scene for entering it, not for
    // leaving it.
    struct Case {
        int mode;
        int level;
        std::string next;    // Next to this level
        std::string restart; // restart of this level
        bool advances;
    };
    // Each mapped mode is tried at its last level and one past it: 12 lessons make 11 valid, while
    // 12 leads to the garage and may not advance.
    const Case cases[] = {
        {0, 11, "Day", "Day", true},
        {0, 12, "Garage_Baked", "Garage_Baked", false},
        {1, 0, "Car_Parking", "Airport", true},
        {1, 1, "Car_Parking", "Car_Parking", true},
        {1, 4, "Car_Parking", "Airport", true},
        {1, 5, "Car_Parking", "Car_Parking", true},
        {1, 6, "Garage_Baked", "Garage_Baked", false},
        {2, 29, "Self Creative Mode", "Self Creative Mode", true}, // no map: 30 missions
        {3, 7, "License Mode", "License Mode", true},
        {3, 8, "Garage_Baked", "Garage_Baked", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.mode) + "/" + std::to_string(k.level));
        EXPECT_EQ(resultRouting::nextLevelScene(c, k.mode, k.level), k.next);
        EXPECT_EQ(resultRouting::restartScene(c, k.mode, k.level), k.restart);
        EXPECT_EQ(resultRouting::advancesFrom(c, k.mode, k.level), k.advances);
    }
    // Skip and lesson replay must stop at the same limit: with 12 lessons, level 11 can still be
    // replayed and 12 cannot.
    EXPECT_EQ(resultRouting::skipScene(c, 0, 12), "Garage_Baked");
    EXPECT_EQ(resultRouting::lessonReplayScene(c, 11), "Day");
    EXPECT_EQ(resultRouting::lessonReplayScene(c, 12), "Garage_Baked");
}

// A data directory whose level maps do not load: the screen still goes on and replays as the
// shipped maps would, and says why in the log.
TEST_F(ResultRoutes, WithoutLevelMapsTheShippedLevelsAreRoutedAndLogged) {
    const DataCopy data({"cars.json", "earnings.json", "lessons.json"});
    // The rows below match the shipped maps too, so the test must first be sure that the maps are
    // really absent.
    ASSERT_TRUE(levelCatalogue().parkingMap.empty());
    const Route next[] = {
        {0, 28, 29, "Day"}, {0, 29, 30, "Garage_Baked"}, {3, 19, 20, "Garage_Baked"}};
    for (const Route& r : next) {
        outcome(0, r.mode, r.level);
        open().waitForNextBTnClick();
        EXPECT_EQ(prefs().getFloat(keys::SelectedLevel), float(r.newLevel));
        EXPECT_EQ(pending(), r.scene) << r.mode << "/" << r.level;
    }
    // With no map there is no environment to read, so the odd-level rule decides: 1 goes to the
    // airport, 2 does not.
    const Route restart[] = {
        {1, 1, 1, "Airport"}, {1, 2, 2, "Car_Parking"}, {1, 30, 30, "Garage_Baked"}};
    for (const Route& r : restart) {
        outcome(1, r.mode, r.level);
        open().restart();
        EXPECT_EQ(pending(), r.scene) << r.mode << "/" << r.level;
    }
    // The fallback must be visible in the log together with the count it uses: 30 parking levels
    // here, 20 licence levels below.
    EXPECT_TRUE(log.contains("the parking map has no levels; routing by the 30 levels the game "
                             "ships with"))
        << log.text();
    EXPECT_TRUE(log.contains("the licence map has no levels; routing by the 20 levels"));
}

// The engine alone, with the result screen as its only scene: every route is refused.
struct ResultRoutesBare : test::SceneRun {
    ResultRoutesBare() : SceneRun(false) {}
};

TEST_F(ResultRoutesBare, UnknownSceneIsRefusedAndTheScreenStaysWithItsExitsClosed) {
    engine.registerScene("R", [](Scene& s) { buildResultScreen(s); });
    // The first-visit detour counts as done, so Next asks for "Day", the scene this engine does
    // not know.
    store->setInt(keys::NormalVisit, 1);
    store->setInt(keys::GameStatus, 0);
    store->setFloat(keys::Mode, 0);
    store->setFloat(keys::SelectedLevel, 12);
    ASSERT_TRUE(engine.loadSceneNow("R"));
    frame();
    Win_Lose_Canvas& w = *Win_Lose_Canvas::instance;
    // Closing the card pays the earning. The amount is kept so that later taps can be shown to add
    // nothing.
    w.NoThankxComplete();
    const float paid = store->getFloat(keys::TotalEarning);
    ASSERT_GT(paid, 0);
    ui.tapObject(*engine.activeScene()->find("ResultCanvas/RestartMainNext/Next"));
    EXPECT_EQ(engine.pendingScene(), "");
    EXPECT_TRUE(log.contains("scene 'Day' was refused")) << log.text();
    // The loading panel must not stay over the screen when no scene is coming.
    EXPECT_FALSE(w.loadingPanel->activeSelf());
    // leaving() stays set after the refusal; the exit that was taken is not opened again.
    EXPECT_TRUE(w.leaving());
    // The level is raised before the scene is requested and is not taken back, so 12 has become
    // 13.
    EXPECT_EQ(store->getFloat(keys::SelectedLevel), 13);
    // A second press neither advances the level again nor pays.
    ui.tapObject(*engine.activeScene()->find("ResultCanvas/RestartMainNext/Next"));
    ui.tapObject(*engine.activeScene()->find("ResultCanvas/RestartMainNext/MainMenu"));
    EXPECT_EQ(store->getFloat(keys::SelectedLevel), 13);
    EXPECT_EQ(store->getFloat(keys::TotalEarning), paid);
    frame();
    // The refused request must not unload anything: after another frame the result scene is still
    // the active one.
    EXPECT_EQ(engine.activeScene()->name(), "R");
}

// ---- The car offer ----

int carCount(Win_Lose_Canvas& w) {
    return int(w.tryCars.size());
}

// Writes 0 as well as 1, so it overrides whatever ownership was stored before for these cars.
void ownAll(PrefStore& p, int count, bool owned) {
    for (int i = 0; i < count; ++i)
        p.setInt(keys::ownership(i), owned ? 1 : 0);
}

TEST_F(ResultRoutes, AllCarsOwnedOffersARandomCar) {
    outcome(0, 0, 3);
    // This visit serves only to learn how many cars there are; the preferences are changed after
    // it, for the visits that follow.
    const int n = carCount(open());
    ASSERT_GE(n, 3);
    ownAll(prefs(), n, true);
    std::set<int> offered;
    for (int visit = 0; visit < 20; ++visit) {
        Win_Lose_Canvas& w = open();
        EXPECT_EQ(w.lockedCars, 0);
        ASSERT_GE(w.selectedCarNo, 0);
        ASSERT_LT(w.selectedCarNo, n);
        EXPECT_EQ(w.car, w.tryCars[std::size_t(w.selectedCarNo)]);
        offered.insert(w.selectedCarNo);
    }
    // Twenty visits with at least three cars make an accidental run of one and the same car very
    // unlikely.
    EXPECT_GT(offered.size(), 1u) << "a random car, not a fixed one";
}

// With a single locked car the rule against repeating the last offer has to give way: car 2 comes
// up on all five visits.
TEST_F(ResultRoutes, OneLockedCarIsAlwaysOffered) {
    outcome(0, 0, 3);
    const int n = carCount(open());
    ownAll(prefs(), n, true);
    prefs().setInt(keys::ownership(2), 0);
    for (int visit = 0; visit < 5; ++visit) {
        Win_Lose_Canvas& w = open();
        EXPECT_EQ(w.lockedCars, 1);
        // LastCar holds the index of the last locked car, not of the car offered; with one locked
        // car the two are the same.
        EXPECT_EQ(prefs().getInt(keys::LastCar), 2);
        EXPECT_EQ(w.selectedCarNo, 2);
        EXPECT_EQ(w.car, w.tryCars[2]);
    }
}

TEST_F(ResultRoutes, SeveralLockedCarsOfferALockedCarOtherThanLastTime) {
    outcome(0, 0, 3);
    const int n = carCount(open());
    ownAll(prefs(), n, false);
    prefs().setInt(keys::ownership(0), 1);
    // Cars 0 and 3 are owned, so n - 2 stay locked and the highest locked index is n - 1, the
    // value expected in LastCar.
    prefs().setInt(keys::ownership(3), 1);
    // The last offer is kept in the preferences, so even the first visit of the loop has a car to
    // avoid.
    int previous = prefs().getInt(keys::LastVehcleNo);
    for (int visit = 0; visit < 15; ++visit) {
        Win_Lose_Canvas& w = open();
        EXPECT_EQ(w.lockedCars, n - 2);
        EXPECT_EQ(prefs().getInt(keys::LastCar), n - 1);
        EXPECT_NE(w.selectedCarNo, previous);
        EXPECT_NE(prefs().getInt(keys::ownership(w.selectedCarNo)), 1) << w.selectedCarNo;
        // This is what the next visit compares with; were it not stored, the same car could be
        // offered twice running.
        EXPECT_EQ(prefs().getInt(keys::LastVehcleNo), w.selectedCarNo);
        EXPECT_EQ(w.car, w.tryCars[std::size_t(w.selectedCarNo)]);
        previous = w.selectedCarNo;
    }
}

TEST_F(ResultRoutes, SeededRandomGivesTheSameOffers) {
    // Every call builds a Game of its own, so two runs share neither preferences nor random state
    // and only the seed can make them differ.
    auto offers = [](std::uint64_t seed) {
        RunOptions options;
        options.seed = seed;
        Game g(options, Settings{});
        g.engine().registerScene("R", [](Scene& s) { buildResultScreen(s); });
        // Owning car 0 leaves several others locked, which is the case with a random choice in it.
        g.prefs().setInt(keys::ownership(0), 1);
        std::vector<int> out;
        for (int i = 0; i < 6; ++i) {
            g.engine().loadSceneNow("R");
            g.frame();
            out.push_back(Win_Lose_Canvas::instance->selectedCarNo);
        }
        return out;
    };
    EXPECT_EQ(offers(7), offers(7));
    EXPECT_NE(offers(7), offers(8)) << "the offers follow the seed";
}

TEST_F(ResultRoutes, TrialCarCycleAcrossThreeVisits) {
    outcome(0, 0, 12);
    // Car 0 is the player's own car for the whole cycle; the later visits must bring it back.
    prefs().setInt(keys::SelectedVehicleIndex, 0);
    // Visit 1: a locked car is offered, its video watched, and the player drives it.
    Win_Lose_Canvas& first = open();
    const int tried = first.selectedCarNo;
    // If car 0 itself were offered, the checks on swapping and restoring the car would prove
    // nothing.
    ASSERT_NE(tried, 0);
    // Stands for the reward after the video: the offer's button is locked and the panel changes
    // from its first child to its second.
    first.CallToGetCar();
    EXPECT_FALSE(first.carTryPanel->getComponent<Button>()->interactable);
    EXPECT_FALSE(first.carTryPanel->child(0)->child(0)->activeSelf());
    EXPECT_TRUE(first.carTryPanel->child(0)->child(1)->activeSelf());
    first.CollectEarning();
    first.LetsDrive(); // coins collected: the next level starts as a trial
    EXPECT_EQ(pending(), "Day");
    // Three keys carry the trial to the next visit: the player's own car is put aside, the tried
    // one is selected, and VehicleToBuy announces the buy offer.
    EXPECT_EQ(prefs().getInt(keys::LastStoredVehicle), 0);
    EXPECT_EQ(prefs().getInt(keys::SelectedVehicleIndex), tried);
    EXPECT_EQ(prefs().getInt(keys::VehicleToBuy), 1);

    // Visit 2: the buy offer; no purchase.
    outcome(0, 0, 13);
    Win_Lose_Canvas& second = open();
    EXPECT_FALSE(second.carTryPanel->child(0)->activeSelf());
    EXPECT_TRUE(second.carTryPanel->child(1)->activeSelf());
    EXPECT_EQ(second.watchVideo_X_TimesToBuyThisCar->text, "WATCH VIDEO 3 TIMES TO BUY THIS CAR");
    EXPECT_EQ(second.car, second.tryCars[std::size_t(tried)]);
    second.CollectEarning();
    second.NextBtnFun();
    // Leaving without buying moves the cycle on: VehicleToBuy is cleared and ThirdVisit makes the
    // next visit the one that gives the old car back.
    EXPECT_EQ(prefs().getInt(keys::VehicleToBuy), 0);
    EXPECT_EQ(prefs().getInt(keys::ThirdVisit), 1);
    EXPECT_EQ(prefs().getInt(keys::SelectedVehicleIndex), tried) << "kept for one more level";

    // Visit 3: the player's own car comes back.
    outcome(0, 0, 14);
    open();
    // Opening the screen is enough to restore the car; no button is pressed on this visit.
    EXPECT_EQ(prefs().getInt(keys::SelectedVehicleIndex), 0);
    EXPECT_EQ(prefs().getInt(keys::ThirdVisit), 0);
    EXPECT_NE(prefs().getInt(keys::ownership(tried)), 1);
}

TEST_F(ResultRoutes, TrialCarBoughtWithThreeVideosStaysSelected) {
    // Sets by hand what the first visit of a trial leaves behind, with car 4 on trial and car 0
    // put aside.
    prefs().setInt(keys::VehicleToBuy, 1);
    prefs().setInt(keys::LastStoredVehicle, 0);
    prefs().setInt(keys::SelectedVehicleIndex, 4);
    outcome(0, 0, 13);
    Win_Lose_Canvas& w = open();
    // Each call counts as one video, and the text shows 2, 1 and then 0 left. Ownership is checked
    // before each call, so it can come only with the third.
    for (const char* remaining : {"2 TIME'S AD", "1 TIME'S AD", "0 TIME'S AD"}) {
        EXPECT_NE(prefs().getInt(keys::ownership(4)), 1) << "owned too early";
        w.CounterCar();
        EXPECT_EQ(w.watchAdForCarTxt->text, remaining);
    }
    EXPECT_EQ(prefs().getInt(keys::ownership(4)), 1);
    EXPECT_EQ(prefs().getInt(keys::ThreeTimeAdBuy), 1);
    EXPECT_FALSE(w.carTryPanel->child(1)->child(1)->activeSelf());
    EXPECT_TRUE(w.carTryPanel->child(1)->child(2)->activeSelf());
    w.maninMenu();
    // A purchase ends the cycle at once. ThirdVisit stays 0, so the next visit has no reason to
    // put car 0 back and car 4 stays selected.
    EXPECT_EQ(prefs().getInt(keys::VehicleToBuy), 0);
    EXPECT_EQ(prefs().getInt(keys::ThreeTimeAdBuy), 0);
    EXPECT_EQ(prefs().getInt(keys::ThirdVisit), 0);
    outcome(0, 0, 14);
    open();
    EXPECT_EQ(prefs().getInt(keys::SelectedVehicleIndex), 4);
}

TEST_F(ResultRoutes, LetsDriveBeforeCollectingEndsTheTrialBeforeTheLevel) {
    outcome(0, 0, 12);
    Win_Lose_Canvas& w = open();
    w.LetsDrive();
    // Nothing has been collected yet, so the trial is marked but the screen does not leave at
    // once.
    EXPECT_EQ(prefs().getInt(keys::VehicleToBuy), 1);
    // Long enough for the delayed departure to finish, so the level itself is running when the
    // keys are read.
    runSeconds(2.6f);
    EXPECT_EQ(engine().activeScene()->name(), "Day");
    EXPECT_EQ(prefs().getInt(keys::VehicleToBuy), 0);
    // The same keys as after a declined buy offer: the next visit to the screen is already the one
    // that ends the trial.
    EXPECT_EQ(prefs().getInt(keys::ThirdVisit), 1);
}

TEST_F(ResultRoutes, VideoRequestsSetTheirRewardKeysOnly) {
    outcome(0, 0, 3);
    Win_Lose_Canvas& w = open();
    const float before = balance();
    // A request only notes which reward is due; the balance check further down shows that no coins
    // are paid for asking.
    w.DoubleCashAd();
    EXPECT_EQ(prefs().getInt(keys::MissionCompletDouble), 1);
    EXPECT_FALSE(w.watchAdButton->interactable);
    w.GetCarAd();
    EXPECT_EQ(prefs().getInt(keys::MissionCompletCar), 1);
    w.skipLevel();
    EXPECT_EQ(prefs().getFloat(keys::SkipLevelWatchVideo), 1);
    EXPECT_EQ(balance(), before);

    // Cleared first, because the request made while online had set it to 1; staying 0 then shows
    // that the offline request was ignored.
    prefs().setInt(keys::MissionCompletCar, 0);
    game.device().setReachability(Reachability::NotReachable);
    w.GetCarAd();
    EXPECT_EQ(prefs().getInt(keys::MissionCompletCar), 0) << "offline: nothing happens";
}

} // namespace
