// Reading and validating data/daily_rewards.json.

#include "data/daily_reward_table.h"

#include "data/json_fields.h"

namespace kb {

DailyRewardFileResult parseDailyRewardFile(std::string_view jsonText, const std::string& fileName) {
    DailyRewardFileResult result;
    nlohmann::json root;
    if (!parseJsonText(jsonText, fileName, root, result.error)) return result;
    JsonFields r(fileName);
    std::vector<int> coins;
    // A missing "days" is named before a key beside it (a misspelt "day" is both).
    const nlohmann::json* days = r.array(root, "", "days", true);
    // Dropping the pointer skips both the length check and the loop, leaving the recorded fault to
    // be returned.
    if (days && !r.known(root, "", {"days"})) days = nullptr;
    // A wrong length makes r.ok() false, so no entry is read afterwards.
    if (days && days->size() != std::size_t(kDailyRewardDays))
        r.fail("days", "wrong length: expected " + std::to_string(kDailyRewardDays) +
                           " days, found " + std::to_string(days->size()));
    for (std::size_t i = 0; days && r.ok() && i < days->size(); ++i) {
        int value = 0;
        // known() passes an entry that is not an object, and integer() then reports its type at
        // "days[2]", for example. Zero coins are refused, as the range starts at 1.
        if (r.known((*days)[i], JsonFields::index("days", i), {"coins"}) &&
            r.integer((*days)[i], JsonFields::index("days", i), "coins", value, 1, 1000000))
            coins.push_back(value);
    }
    if (!r.ok()) {
        result.error = r.error();
        return result;
    }
    // Holds exactly kDailyRewardDays values here: the length was checked and each entry that
    // passed added one, in day order.
    result.coins = std::move(coins);
    return result;
}

DailyRewardFileResult loadDailyRewardFile(const std::string& path) {
    DailyRewardFileResult result;
    std::string text;
    if (!readTextFile(path, text, result.error)) return result;
    return parseDailyRewardFile(text, path);
}

} // namespace kb
