// The device service: which pages may be opened, what the desktop records for vibration
// and screen sleep, and how game code finds the Device.

#include "core/core.h"
#include "device/device.h"

#include <gtest/gtest.h>

using namespace kb;

namespace {

// gtest builds a fresh fixture for each test, so the messages counted or searched here come from
// that test alone.
struct DeviceFixture : ::testing::Test {
    LogCapture log;
};

// Only the two phone platforms run the phone-only paths; the desktop is the default.
TEST_F(DeviceFixture, OnlyAndroidAndIosArePhones) {
    EXPECT_FALSE(Device().isPhonePlatform());
    for (const char* name : {"Android", "iOS"})
        EXPECT_TRUE(Device(DeviceSettings{name}).isPhonePlatform()) << name;
    for (const char* name : {"Linux", "IPhonePlayer", "android", "", "OSX"})
        EXPECT_FALSE(Device(DeviceSettings{name}).isPhonePlatform()) << name;
}

// Every address goes through both openUrl() and the static isOpenableUrl(), which must agree, so a
// caller can ask first without opening anything.
TEST_F(DeviceFixture, OpensOnlyHttpAndHttpsPages) {
    struct Case {
        std::string url;
        bool accepted;
    };
    const Case cases[] = {
        {"https://kerbside.example/privacy", true},
        {"http://kerbside.example/store?id=com.kerbside.game&ref=menu", true},
        {"HTTPS://x", true},
        {"hTtP://x/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"http://a b", false},
        {"", false},
        {"mailto:x", false},
        {"ftp://x/", false},
        {"market://details?id=com.kerbside.game", false},
        {"data:text/html,<b>hi</b>", false},
        {"about:blank", false},
        {"https://", false},
        {"http:///etc/passwd", false},
        {"https:x", false},
        {" https://x", false},
        {"https://x\n", false},
        {"https://x\t/y", false},
        {std::string("https://x\0y", 11), false},
        {"https://x\x7f", false},
        {"--help", false},
    };
    Device device(DeviceSettings{.launchBrowser = true});
    std::vector<std::string> launched;
    // Set before the first openUrl(), so the test observes launches instead of starting a real
    // browser. Returning true reports a successful start.
    device.setBrowserLauncher([&](const std::string& url) {
        launched.push_back(url);
        return true;
    });
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE("url '" + c.url + "'");
        // The log grows over the whole loop, so each refusal is measured against the count just
        // before it: exactly one warning more, not merely some warning.
        const int warningsBefore = log.count(LogLevel::Warning);
        EXPECT_EQ(device.openUrl(c.url), c.accepted);
        EXPECT_EQ(Device::isOpenableUrl(c.url), c.accepted);
        if (c.accepted) {
            expected.push_back(c.url);
        } else {
            EXPECT_EQ(log.count(LogLevel::Warning), warningsBefore + 1) << "a refusal is logged";
        }
    }
    // Comparing whole vectors also checks order, and a refused address that was recorded or
    // launched would show up as an extra element.
    EXPECT_EQ(device.openedUrls(), expected);
    EXPECT_EQ(launched, expected);
    EXPECT_FALSE(log.contains("\n'"))
        << "control characters of refused addresses stay out of the log";
}

TEST_F(DeviceFixture, WithLaunchBrowserOffPagesAreRecordedButNothingIsStarted) {
    Device device; // launchBrowser is off by default
    int launches = 0;
    // The launcher is installed although it must not run: zero launches then proves that the
    // setting holds it back, not that there was nothing to call.
    device.setBrowserLauncher([&](const std::string&) {
        ++launches;
        return true;
    });
    EXPECT_TRUE(device.openUrl("https://kerbside.example/a"));
    EXPECT_TRUE(device.openUrl("https://kerbside.example/b"));
    EXPECT_EQ(launches, 0);
    EXPECT_EQ(device.openedUrls(), (std::vector<std::string>{"https://kerbside.example/a",
                                                             "https://kerbside.example/b"}));
    EXPECT_TRUE(log.contains("https://kerbside.example/b")) << log.text();
}

TEST_F(DeviceFixture, ABrowserThatCannotStartIsReportedAndThePageStaysRecorded) {
    Device device(DeviceSettings{.launchBrowser = true});
    // A launcher that returns false makes openUrl() return false for a valid address too. The
    // recorded list therefore means accepted pages, not pages that a browser really showed.
    device.setBrowserLauncher([](const std::string&) { return false; });
    EXPECT_FALSE(device.openUrl("https://kerbside.example/"));
    EXPECT_EQ(device.openedUrls().size(), 1u);
    EXPECT_TRUE(log.contains("could not start the browser")) << log.text();
}

TEST_F(DeviceFixture, VibrationAndScreenSleepAreRecordedAndLogged) {
    Device device;
    EXPECT_EQ(device.vibrationCount(), 0);
    device.vibrate();
    device.vibrate();
    EXPECT_EQ(device.vibrationCount(), 2);
    EXPECT_TRUE(log.contains("info: device: vibrate")) << log.text();

    EXPECT_TRUE(device.screenSleepAllowed());
    // The argument says whether sleep is allowed, so false keeps the screen on.
    device.setScreenSleep(false);
    EXPECT_FALSE(device.screenSleepAllowed());
    EXPECT_TRUE(log.contains("screen sleep prevented")) << log.text();
    device.setScreenSleep(true);
    EXPECT_TRUE(device.screenSleepAllowed());
    EXPECT_TRUE(log.contains("screen sleep allowed")) << log.text();
}

TEST_F(DeviceFixture, ProfileComesFromSettingsAndReachabilityChangesAtRunTime) {
    Device defaults;
    EXPECT_EQ(defaults.platformName(), "Linux");
    EXPECT_EQ(defaults.applicationId(), "com.kerbside.game");
    EXPECT_EQ(defaults.reachability(), Reachability::ReachableViaLocalAreaNetwork);

    Device phone(DeviceSettings{.platform = "Android",
                                .applicationId = "com.kerbside.drivingschool",
                                .reachability = Reachability::ReachableViaCarrierDataNetwork});
    EXPECT_EQ(phone.platformName(), "Android");
    EXPECT_EQ(phone.applicationId(), "com.kerbside.drivingschool");
    EXPECT_EQ(phone.reachability(), Reachability::ReachableViaCarrierDataNetwork);
    phone.setReachability(Reachability::NotReachable);
    EXPECT_EQ(phone.reachability(), Reachability::NotReachable);
    EXPECT_TRUE(log.contains("NotReachable")) << log.text();
}

TEST(Reachability, NamesRoundTripAndSettingsShortFormsParse) {
    // The values are listed by hand, so a new enumerator has to be added here to be covered.
    for (Reachability r : {Reachability::NotReachable, Reachability::ReachableViaCarrierDataNetwork,
                           Reachability::ReachableViaLocalAreaNetwork})
        EXPECT_EQ(reachabilityFromName(reachabilityName(r)), r);
    EXPECT_EQ(reachabilityFromName("none"), Reachability::NotReachable);
    EXPECT_EQ(reachabilityFromName("carrier"), Reachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(reachabilityFromName("wifi"), Reachability::ReachableViaLocalAreaNetwork);
    // The short forms are case-sensitive, and an unknown name gives nullopt rather than
    // NotReachable, so a mistyped setting can be told from "none".
    EXPECT_EQ(reachabilityFromName("WIFI"), std::nullopt);
    EXPECT_EQ(reachabilityFromName(""), std::nullopt);
}

TEST_F(DeviceFixture, DeviceHelperPrefersTheEngineServiceAndFallsBackToADefault) {
    // An engine still current at this point could supply its own Device, and the fallback checks
    // below would mean nothing.
    ASSERT_EQ(Engine::current(), nullptr);
    Device& fallback = device();
    EXPECT_EQ(fallback.platformName(), "Linux");
    // Addresses are compared because two separate default devices would have equal values.
    EXPECT_EQ(&device(), &fallback) << "one process-wide default";
    {
        Engine engine;
        EXPECT_EQ(&device(), &fallback) << "an engine without a Device service";
        Device appDevice(DeviceSettings{.platform = "iOS"});
        engine.setService<Device>(&appDevice);
        EXPECT_EQ(&device(), &appDevice);
        EXPECT_EQ(device().platformName(), "iOS");
    }
    // With the engine gone the same fallback object comes back, so device() must look the service
    // up on each call and not keep the earlier result.
    EXPECT_EQ(&device(), &fallback);
}

} // namespace
