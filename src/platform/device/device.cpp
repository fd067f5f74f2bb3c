/*
 * Keeps the device state in memory and checks web addresses before they reach a browser launcher.
 * openUrl() asks isOpenableUrl() first, then records the address, and calls the launcher only if
 * the settings allow it. The default launcher starts xdg-open as a detached process. device()
 * picks the instance that callers share: the current engine's service if there is one, else a
 * static fallback.
 */
#include "device/device.h"

#include "core/engine.h"
#include "core/log.h"
#include "core/strings.h"
#include "device/detached_process.h"

#include <algorithm>

namespace kb {
namespace {

bool launchSystemBrowser(const std::string& url) {
    // True means the helper process started, not that a page came up.
    return launchDetached("xdg-open", url) > 0;
}

} // namespace

std::string_view reachabilityName(Reachability reachability) {
    switch (reachability) {
    case Reachability::NotReachable:
        return "NotReachable";
    case Reachability::ReachableViaCarrierDataNetwork:
        return "ReachableViaCarrierDataNetwork";
    case Reachability::ReachableViaLocalAreaNetwork:
        return "ReachableViaLocalAreaNetwork";
    }
    return "NotReachable";
}

std::optional<Reachability> reachabilityFromName(std::string_view name) {
    // Comparing with reachabilityName() keeps both directions in step; a new enumerator has to go
    // into this list and the switch above. Matching is case-sensitive, so "WiFi" gives nullopt.
    for (Reachability r : {Reachability::NotReachable, Reachability::ReachableViaCarrierDataNetwork,
                           Reachability::ReachableViaLocalAreaNetwork})
        if (name == reachabilityName(r)) return r;
    if (name == "none") return Reachability::NotReachable;
    if (name == "carrier") return Reachability::ReachableViaCarrierDataNetwork;
    if (name == "wifi") return Reachability::ReachableViaLocalAreaNetwork;
    return std::nullopt;
}

Device::Device(DeviceSettings settings)
    : settings_(std::move(settings)), launcher_(&launchSystemBrowser) {}

void Device::setReachability(Reachability reachability) {
    settings_.reachability = reachability;
    Log::info("device: reachability " + std::string(reachabilityName(reachability)));
}

void Device::vibrate() {
    ++vibrations_;
    Log::info("device: vibrate");
}

void Device::setScreenSleep(bool allowed) {
    screenSleepAllowed_ = allowed;
    Log::info(allowed ? "device: screen sleep allowed" : "device: screen sleep prevented");
}

bool Device::isOpenableUrl(std::string_view url) {
    std::size_t scheme = 0;
    if (startsWithNoCase(url, "https://"))
        scheme = 8;
    else if (startsWithNoCase(url, "http://"))
        scheme = 7;
    if (scheme == 0 || url.size() == scheme) return false;
    const char hostStart = url[scheme];
    if (hostStart == '/' || hostStart == '?' || hostStart == '#') return false; // no host
    return std::none_of(url.begin(), url.end(), isControlOrSpace);
}

bool Device::openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) {
        Log::warning("device: refused to open '" + printableForLog(url) +
                     "': only http:// and https:// pages are opened");
        return false;
    }
    openedUrls_.emplace_back(url);
    const std::string& recorded = openedUrls_.back();
    if (!settings_.launchBrowser) {
        Log::info("device: open url " + recorded + " (browser launch is off)");
        return true;
    }
    Log::info("device: open url " + recorded + " in the system browser");
    // Calling an empty std::function would throw, so it is tested first and counts as a failed
    // start.
    if (launcher_ && launcher_(recorded)) return true;
    Log::warning("device: could not start the browser for " + recorded);
    return false;
}

Device& device() {
    if (Engine* engine = Engine::current())
        if (Device* d = engine->service<Device>()) return *d;
    // Built on the first call that needs it and kept until exit, so what is recorded in it carries
    // over between calls.
    static Device fallback; // default settings, for runs without an app
    return fallback;
}

} // namespace kb
