// The earning table (data/earnings.json).

#include "data/game_earning.h"
#include "fuzz_support.h"
#define KB_FUZZ_JSON_MUTATOR
#include "json_mutator.h"

// Keeps no state of its own between inputs; only the log setting, made on the first call, lasts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kb::fuzz::quietLog();
    (void)kb::parseGameEarningFile(kb::fuzz::text(data, size), "earnings.json");
    return 0;
}
