// The level catalogue's lessons.json: the input is that file, beside the repository's own
// level_maps.json, read by the catalogue loader as the game reads its data folder.

#include "fuzz_catalogue.h"
#define KB_FUZZ_JSON_MUTATOR
#include "json_mutator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kb::fuzz::loadCatalogueWith("lessons.json", "level_maps.json", data, size);
    return 0;
}
