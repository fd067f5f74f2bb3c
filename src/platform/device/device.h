#pragma once
// The device the game runs on: its platform name and application id, network
// reachability, vibration, screen sleep, and opening an external page. The desktop
// edition has no motor or screen lock, so those calls are recorded and logged, which is
// also what tests and scripts read back.
//
// The app creates one Device from its settings and offers it as a service; game code
// reaches it with kb::device(), which falls back to a process-wide Device with default
// settings when no engine offers one (tests, tools).
//
// Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

enum class Reachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

// "NotReachable", "ReachableViaCarrierDataNetwork", "ReachableViaLocalAreaNetwork".
std::string_view reachabilityName(Reachability reachability);
// The names above, or the settings file's short forms "none", "carrier", "wifi".
std::optional<Reachability> reachabilityFromName(std::string_view name);

struct DeviceSettings {
    std::string platform = "Linux";
    std::string applicationId = "com.kerbside.game";
    Reachability reachability = Reachability::ReachableViaLocalAreaNetwork;
    bool launchBrowser = false; // really open accepted pages in the system browser
};

class Device {
public:
    // Opens a page in the desktop's browser; returns whether it could be started.
    using BrowserLauncher = std::function<bool(const std::string& url)>;

    explicit Device(DeviceSettings settings = {});

    const std::string& platformName() const { return settings_.platform; }
    // Whether the game runs as on a phone ("Android" or "iOS"): ads, video offers and the
    // other phone-only paths run only there.
    bool isPhonePlatform() const { return isPhonePlatformName(settings_.platform); }
    static bool isPhonePlatformName(std::string_view name) {
        return name == "Android" || name == "iOS";
    }
    // The names the settings accept: the phones above and the desktops.
    static bool isKnownPlatformName(std::string_view name) {
        return isPhonePlatformName(name) || name == "Linux" || name == "Windows" || name == "OSX";
    }
    const std::string& applicationId() const { return settings_.applicationId; }
    Reachability reachability() const { return settings_.reachability; }
    // Tests and scripts switch the network on and off at run time.
    void setReachability(Reachability reachability);

    // Recorded and logged ("vibrate"); the desktop has no motor.
    void vibrate();
    int vibrationCount() const { return vibrations_; }

    // Whether the screen may dim and lock while the game runs (true until set).
    void setScreenSleep(bool allowed);
    bool screenSleepAllowed() const { return screenSleepAllowed_; }

    // Opens an external page. Only http:// and https:// addresses (scheme case-insensitive,
    // a host, no spaces or control characters) are accepted; anything else is refused with
    // a log line and false. An accepted address is recorded in openedUrls() and logged,
    // and, only when settings.launchBrowser is on, handed to the browser; it returns false
    // if the browser could not be started (the address stays recorded).
    bool openUrl(std::string_view url);
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    // Whether openUrl() would accept the address.
    static bool isOpenableUrl(std::string_view url);

    // Replaces the browser start (xdg-open through posix_spawnp), for tests.
    void setBrowserLauncher(BrowserLauncher launcher) { launcher_ = std::move(launcher); }

    const DeviceSettings& settings() const { return settings_; }

private:
    DeviceSettings settings_;
    int vibrations_ = 0;
    bool screenSleepAllowed_ = true;
    std::vector<std::string> openedUrls_;
    BrowserLauncher launcher_;
};

// The Device of the running engine's service, or a process-wide one with default
// settings when there is no engine or it offers none. Never null.
Device& device();

} // namespace kb
