// The garage hub: the daily-reward panel on every third entry, the privacy consent that
// leads into the garage's state, and the coin display.

#include "garage_fixture.h"
#include "render/camera.h"

namespace kb::test {
namespace {

using UIManagerTest = GarageFixture;

TEST_F(UIManagerTest, DailyRewardPanelShowsOnEveryThirdEntry) {
    prefs().setInt(keys::Privacy, 1);
    const bool expected[] = {false, false, true, false, false, true, false};
    for (int entry = 1; entry <= 7; ++entry) {
        SCOPED_TRACE(entry);
        enter();
        EXPECT_EQ(shown(hub().dailyRewardPanel), expected[entry - 1]);
        EXPECT_EQ(prefs().getInt(keys::UserFirstTimeEnter), entry % 3);
        EXPECT_EQ(prefs().typeOf(keys::UserFirstTimeEnter), PrefType::Int);
    }
}

TEST_F(UIManagerTest, FirstVisitAsksForConsentThenOpensTheGarage) {
    enter();
    EXPECT_TRUE(shown(hub().privacyPolicyPanel));
    ASSERT_TRUE(tap("Canvas/PrivacyPolicyPanel/Box/CheckBox"));
    EXPECT_FALSE(shown(&at("Canvas/PrivacyPolicyPanel/Box/CheckBox/Tick")));
    ASSERT_TRUE(tap("Canvas/PrivacyPolicyPanel/Box/Accept"));
    EXPECT_EQ(prefs().getInt(keys::Privacy), 1);
    EXPECT_FALSE(shown(hub().privacyPolicyPanel));
    // The normal garage: the introduction is not in this build, and its flag stays 0 so
    // that it still plays once when it is.
    EXPECT_TRUE(shown(hub().selectVehiclePanel));
    EXPECT_TRUE(shown(hub().garageVehicleCam));
    EXPECT_TRUE(shown(hub().shopBtn));
    EXPECT_FALSE(shown(hub().cutscenePanel));
    EXPECT_TRUE(hub().garageCam->isActiveAndEnabled());
    EXPECT_EQ(prefs().getInt(keys::Cutscene), 0);
    EXPECT_TRUE(log.contains("introduction"));

    // Accepted once: the next entry goes straight into the garage.
    enter();
    EXPECT_FALSE(shown(hub().privacyPolicyPanel));
    EXPECT_TRUE(shown(hub().selectVehiclePanel));
}

TEST_F(UIManagerTest, CoinDisplayShowsTheBalanceInDefaultTextForm) {
    prefs().setInt(keys::Privacy, 1);
    prefs().setFloat(keys::TotalEarning, 1500.5f);
    enter();
    EXPECT_EQ(hub().earning->text, "1500.5");
    prefs().setFloat(keys::TotalEarning, 75);
    hub().updateEarning();
    EXPECT_EQ(hub().earning->text, "75");
    EXPECT_EQ(hub().garageCam->farClip, 100.0f);
}

} // namespace
} // namespace kb::test
