#pragma once
// The run's settings file (--config): addresses, the platform profile and the ad
// simulation. Everything has a default, so a run needs no file at all.

#include "adsdk/ad_sdk.h"
#include "data/data_error.h"

#include <filesystem>
#include <string>

namespace kb {

struct Settings {
    // Platform profile.
    // "Android" or "iOS" is the phone profile (ads and video offers); the desktop edition
    // is played on a desktop.
    std::string platform = "Linux";
    std::string applicationId = "com.kerbside.drivingschool";
    std::string reachability = "wifi"; // wifi, carrier or none
    bool launchBrowser = false;        // open external pages in the system browser
    // Addresses (empty: not used). Each is checked at load: the link buttons and
    // analyticsUrl take http:// and https:// addresses with a host and no user name or
    // password; remoteConfigUrl takes those, or a file:// address of a file inside
    // remoteConfigFolder() ("file:NAME", without slashes, names a file beside the settings
    // file). A refused address is logged with its key and left empty.
    std::string remoteConfigUrl;
    std::string analyticsUrl;
    // The garage's link buttons: the privacy policy, the developer's store page and the
    // store page of this game (the application id is appended). The garage hides a
    // button whose address is empty.
    std::string privacyPolicyUrl = "https://kerbside.example/privacy-policy";
    std::string moreAppsUrl = "https://store.kerbside.example/developer";
    std::string storeDetailsUrl = "https://store.kerbside.example/details?id=";
    // The simulated ad networks ("ads": {"primary": {...}, "secondary": {...}}), each with
    // "loadSeconds" (0 to 600), "failureRate" (0 to 1) and "unitFailureRates" (an object
    // of ad unit or placement to rate). A bad value is refused with its key; the default
    // stays.
    AdSdkSettings ads;
};

// The only folder a file:// remoteConfigUrl may read from: the source tree's tests/.
std::filesystem::path remoteConfigFolder();

// Reads a settings file. Unknown keys and values of the wrong type are reported with
// a warning and keep their defaults, a refused address with a warning and an empty
// value (see above); a file that cannot be read or is not a JSON object
// gives false with `error` set (with the line and column of a syntax error), and the
// defaults.
bool loadSettings(const std::filesystem::path& file, Settings& settings, DataError& error);

} // namespace kb
