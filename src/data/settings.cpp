#include "data/settings.h"

#include "core/log.h"
#include "data/json_fields.h"
#include "device/device.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace kb {
namespace {

template <class T>
void read(const nlohmann::json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    try {
        out = it->get<T>();
    } catch (const nlohmann::json::exception&) {
        Log::warning(std::string("settings: '") + key + "' has the wrong type; using the default");
    }
}

} // namespace

bool loadSettings(const std::filesystem::path& file, Settings& s, DataError& error) {
    s = Settings{};
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = {file.string(), "", "cannot be read"};
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json j;
    if (!parseJsonText(text.str(), file.string(), j, error)) return false;
    if (!j.is_object()) {
        error = {file.string(), "", "must be a JSON object of settings"};
        return false;
    }
    // "ads" is the ad simulation's section: known, so that a profile carrying it gets no
    // warning, and read by nothing until the advertising set-up exists.
    static const char* known[] = {
        "platform",     "applicationId",    "reachability", "launchBrowser",   "remoteConfigUrl",
        "analyticsUrl", "privacyPolicyUrl", "moreAppsUrl",  "storeDetailsUrl", "ads"};
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool found = false;
        for (const char* k : known)
            found = found || it.key() == k;
        if (!found) Log::warning("settings: unknown key '" + it.key() + "' is ignored");
    }
    read(j, "platform", s.platform);
    read(j, "applicationId", s.applicationId);
    read(j, "reachability", s.reachability);
    if (!reachabilityFromName(s.reachability)) {
        Log::warning("settings: reachability '" + s.reachability +
                     "' is not wifi, carrier or none; using wifi");
        s.reachability = "wifi";
    }
    read(j, "launchBrowser", s.launchBrowser);
    read(j, "remoteConfigUrl", s.remoteConfigUrl);
    read(j, "analyticsUrl", s.analyticsUrl);
    read(j, "privacyPolicyUrl", s.privacyPolicyUrl);
    read(j, "moreAppsUrl", s.moreAppsUrl);
    read(j, "storeDetailsUrl", s.storeDetailsUrl);
    return true;
}

} // namespace kb
