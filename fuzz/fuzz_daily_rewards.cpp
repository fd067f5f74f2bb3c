// The daily reward table (data/daily_rewards.json).

#include "data/daily_reward_table.h"
#include "fuzz_support.h"
#define KB_FUZZ_JSON_MUTATOR
#include "json_mutator.h"

// Returns 0 whether or not the table parses, so libFuzzer may keep either kind of input in its
// corpus.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kb::fuzz::quietLog();
    (void)kb::parseDailyRewardFile(kb::fuzz::text(data, size), "daily_rewards.json");
    return 0;
}
