// The ad unit file (data/ad_units.json).

#include "data/ad_units.h"
#include "fuzz_support.h"
#define KB_FUZZ_JSON_MUTATOR
#include "json_mutator.h"

// Parses the bytes straight from memory and drops the result, so a refused file is a normal
// outcome.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kb::fuzz::quietLog();
    (void)kb::parseAdUnitFile(kb::fuzz::text(data, size), "ad_units.json");
    return 0;
}
