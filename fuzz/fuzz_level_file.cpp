// Level files (data/levels/*.json): the loader, then the placement check that
// --check-data runs on every level it accepted.

#include "data/level_check.h"
#include "data/level_data.h"
#include "fuzz_support.h"
#define KB_FUZZ_JSON_MUTATOR
#include "json_mutator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kb::fuzz::quietLog();
    const kb::LevelFileResult r = kb::parseLevelFile(kb::fuzz::text(data, size), "fuzz.json");
    if (r.file) {
        (void)kb::checkLevelPlacement(*r.file);
        (void)kb::checkMapButtons("level_maps.json", "lessons", 30, *r.file);
    }
    return 0;
}
