// The earning table (data/earnings.json).

#include "data/game_earning.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kb::fuzz::quietLog();
    (void)kb::parseGameEarningFile(kb::fuzz::text(data, size), "earnings.json");
    return 0;
}
