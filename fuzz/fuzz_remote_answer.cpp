// A remote configuration answer, as the server's body: every check of a fetched answer,
// then the typed reads the game makes of it, over the keys the game reads and over any
// key the input names (so a value of every kind meets every getter).

#include "fuzz_support.h"
#include "remote/remote_config.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <string_view>
#define KB_FUZZ_JSON_MUTATOR
#include "json_mutator.h"

namespace {

constexpr std::array<std::string_view, 12> kGameKeys{
    "mainMenuAds",   "pauseMenuAds",  "pauseRestartAds", "bannerAds",
    "AdsSequence",   "isRandomAds",   "randomAdsTime",   "isPrivacyPolicy",
    "isDailyReward", "primaryStatus", "isCPEnabled",     "squareBannerAds"};

void readAll(const kb::RemoteConfig& remote, std::string_view key) {
    (void)remote.getInt(key, 7);
    (void)remote.getBool(key, true);
    (void)remote.getString(key, "fallback");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kb::fuzz::quietLog();
    static kb::HttpClient http;
    kb::RemoteConfig remote(http, kb::RemoteConfigSettings{});
    const std::string_view body = kb::fuzz::text(data, size);
    std::string why;
    if (!remote.takeAnswer(body, why)) return 0;
    for (std::string_view key : kGameKeys)
        readAll(remote, key);
    // The input's own keys: it passed the checks, so it is a JSON object.
    const nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
    if (answer.is_object())
        for (const auto& [key, value] : answer.items())
            readAll(remote, key);
    return 0;
}
