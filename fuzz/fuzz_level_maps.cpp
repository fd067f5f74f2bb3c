// The level catalogue's level_maps.json: the input is that file, beside the repository's own
// lessons.json, read by the catalogue loader as the game reads its data folder.

#include "fuzz_catalogue.h"
#define KB_FUZZ_JSON_MUTATOR
#include "json_mutator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kb::fuzz::loadCatalogueWith("level_maps.json", "lessons.json", data, size);
    return 0;
}
