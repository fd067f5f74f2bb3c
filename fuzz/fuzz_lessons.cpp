// The level catalogue's lessons.json: the input is that file, beside the repository's own
// level_maps.json, read by the catalogue loader as the game reads its data folder.

#include "data/level_catalogue.h"
#include "fuzz_support.h"
#define KB_FUZZ_JSON_MUTATOR
#include "json_mutator.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kb::fuzz::quietLog();
    static const std::filesystem::path dir = [] {
        const std::filesystem::path d = kb::fuzz::scratchFolder() / "catalogue";
        std::filesystem::create_directories(d);
        std::filesystem::copy_file(KERBSIDE_DATA_DIR "/level_maps.json", d / "level_maps.json",
                                   std::filesystem::copy_options::overwrite_existing);
        return d;
    }();
    kb::fuzz::writeFile(dir / "lessons.json", kb::fuzz::text(data, size));
    std::vector<kb::DataError> problems;
    (void)kb::loadLevelCatalogue(dir, problems);
    return 0;
}
