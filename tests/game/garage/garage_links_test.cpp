// The garage's link buttons as the settings file leaves them: a button whose address is
// empty (unset or refused at load) is hidden, and the rest stay a centred row that opens
// their pages.

#include "data/settings.h"
#include "garage_fixture.h"
#include "ui/rect_transform.h"

#include <filesystem>
#include <fstream>

namespace kb::test {
namespace {

constexpr const char* kRow[] = {"PrivacyButton", "MoreApps", "RateUs"};
constexpr const char* kPanel = "Canvas/SelectVehiclePanel/";
constexpr const char* kReadPolicy = "Canvas/PrivacyPolicyPanel/Box/PrivacyPolicyLink";
constexpr const char* kAccept = "Canvas/PrivacyPolicyPanel/Box/Accept";

Settings settingsFrom(const std::string& json) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("kb-garage-links-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << json;
    Settings settings;
    DataError error;
    EXPECT_TRUE(loadSettings(file, settings, error)) << error.message();
    std::filesystem::remove(file);
    return settings;
}

float x(Engine& e, const std::string& path) {
    GameObject* o = e.find(path);
    return o ? o->getComponent<RectTransform>()->anchoredPosition.x : 1e9f;
}

TEST(GarageLinks, AButtonWithoutAnAddressIsHiddenAndTheRowStaysCentred) {
    struct Case {
        const char* json;
        bool shown[3]; // PrivacyButton, MoreApps, RateUs
    };
    const Case cases[] = {
        {"{}", {true, true, true}},
        {R"j({"moreAppsUrl": "javascript:alert(1)"})j", {true, false, true}},
        {R"({"privacyPolicyUrl": "file:///etc/passwd", "storeDetailsUrl": ""})",
         {false, true, false}},
        {R"({"privacyPolicyUrl": "", "moreAppsUrl": "", "storeDetailsUrl": "https://:1/"})",
         {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        LogCapture log;
        RunOptions options;
        Game game{options, settingsFrom(c.json)};
        game.prefs().setInt(keys::Privacy, 1);
        ASSERT_TRUE(game.engine().loadSceneNow(sceneNames::Garage));
        game.frame();
        Engine& e = game.engine();

        float sum = 0;
        std::vector<float> xs;
        for (int i = 0; i < 3; ++i) {
            const std::string path = std::string(kPanel) + kRow[i];
            GameObject* button = e.find(path);
            ASSERT_NE(button, nullptr) << path;
            EXPECT_EQ(button->activeInHierarchy(), c.shown[i]) << path;
            EXPECT_EQ(game.ui().tapObject(*button).ok, c.shown[i]) << path;
            if (c.shown[i]) xs.push_back(x(e, path)), sum += xs.back();
        }
        EXPECT_NEAR(sum, 0, 1e-3f) << "the shown buttons are centred";
        for (std::size_t i = 1; i < xs.size(); ++i)
            EXPECT_NEAR(xs[i] - xs[i - 1], 230, 1e-3f) << "and evenly spaced, in order";
        // Only the pages that have an address were opened (PRIVACY opens the consent panel).
        EXPECT_EQ(game.device().openedUrls().size(), std::size_t(c.shown[1]) + c.shown[2]);

        // The consent panel reads the policy only where there is a page to read.
        GameObject* read = e.find(kReadPolicy);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->activeSelf(), c.shown[0]);
        EXPECT_EQ(x(e, kAccept), c.shown[0] ? 260.0f : 0.0f);
    }
}

} // namespace
} // namespace kb::test
