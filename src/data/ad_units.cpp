// Reading and validating data/ad_units.json.

#include "data/ad_units.h"

#include "data/json_fields.h"

#include <utility>
#include <vector>

namespace kb {

namespace {

constexpr std::size_t kMaxUnitLength = 100;

// One network's object: each key read into its unit, checked, and unique in the network.
bool readNetwork(JsonFields& r, const nlohmann::json& root, const char* network,
                 std::initializer_list<std::pair<std::string_view, std::string*>> fields) {
    // r.object() records a missing or wrongly typed object itself, so false is all the caller
    // needs.
    const nlohmann::json* obj = r.object(root, "", network);
    if (!obj) return false;
    std::vector<std::string_view> keys;
    for (const auto& f : fields)
        keys.push_back(f.first);
    // Unknown keys are looked for before any value is read, so a misspelt "baner" is reported as
    // an unknown field and not as a missing "banner".
    for (auto it = obj->begin(); it != obj->end(); ++it) {
        bool known = false;
        for (std::string_view k : keys)
            known = known || it.key() == k;
        if (!known) return r.fail(JsonFields::join(network, it.key()), "unknown field");
    }
    // Filled as the loop goes and local to one call, so units are compared within one network
    // only: both networks may hold the same string. It points at the caller's strings and copies
    // none.
    std::vector<std::pair<std::string_view, const std::string*>> seen;
    for (const auto& [key, out] : fields) {
        if (!r.string(*obj, network, key, *out)) return false;
        const std::string path = JsonFields::join(network, key);
        if (out->empty()) return r.fail(path, "must not be empty");
        // The size counts bytes: 100 pass, 101 are refused.
        if (out->size() > kMaxUnitLength)
            return r.fail(path, "too long: at most " + std::to_string(kMaxUnitLength) +
                                    " characters, found " + std::to_string(out->size()));
        // Accepts '!' (0x21) to '~' (0x7e). Each byte of a multi-byte UTF-8 character is 0x80 or
        // above, so an accented letter fails at its first byte.
        for (unsigned char c : *out)
            if (c <= ' ' || c >= 0x7f)
                return r.fail(path, "a unit is printable ASCII without spaces");
        for (const auto& [otherKey, other] : seen)
            if (*other == *out)
                return r.fail(path, "the same unit '" + *out + "' as " +
                                        JsonFields::join(network, otherKey));
        seen.emplace_back(key, out);
    }
    return true;
}

} // namespace

AdUnitFileResult parseAdUnitFile(std::string_view jsonText, const std::string& fileName) {
    AdUnitFileResult result;
    nlohmann::json root;
    if (!parseJsonText(jsonText, fileName, root, result.error)) return result;
    JsonFields r(fileName);
    AdUnits u;
    // The chain ends at the first fault, so "secondary" is read only once "primary" has passed.
    // The last result can be dropped because r remembers any failure for the test below.
    if (!root.is_object())
        r.fail("", "the top level must be an object");
    else if (r.known(root, "", {"primary", "secondary"}) &&
             readNetwork(r, root, "primary",
                         {{"banner", &u.primaryBanner},
                          {"squareBanner", &u.primarySquareBanner},
                          {"interstitialHigh", &u.primaryInterstitial[0]},
                          {"interstitialMedium", &u.primaryInterstitial[1]},
                          {"interstitialLow", &u.primaryInterstitial[2]},
                          {"rewardedHigh", &u.primaryRewarded[0]},
                          {"rewardedMedium", &u.primaryRewarded[1]},
                          {"rewardedLow", &u.primaryRewarded[2]}}))
        readNetwork(r, root, "secondary",
                    {{"game", &u.secondaryGame},
                     {"interstitial", &u.secondaryInterstitial},
                     {"rewarded", &u.secondaryRewarded}});
    if (!r.ok()) {
        result.error = r.error();
        return result;
    }
    // Reached only when every field passed; a partly filled u is thrown away with the refusal
    // above.
    result.units = std::move(u);
    return result;
}

AdUnitFileResult loadAdUnitFile(const std::string& path) {
    AdUnitFileResult result;
    std::string text;
    if (!readTextFile(path, text, result.error)) return result;
    return parseAdUnitFile(text, path);
}

} // namespace kb
