#pragma once
// What the two level-catalogue targets share: the catalogue loader reads a data folder, so
// the input becomes one of its two files, beside the repository's own copy of the other.

#include "data/level_catalogue.h"
#include "fuzz_support.h"

#include <vector>

namespace kb::fuzz {

inline void loadCatalogueWith(const char* fuzzedName, const char* keptName,
                              const std::uint8_t* data, std::size_t size) {
    quietLog();
    static const std::filesystem::path dir = [keptName] {
        const std::filesystem::path d = scratchFolder() / "catalogue";
        std::filesystem::create_directories(d);
        std::filesystem::copy_file(std::filesystem::path(KERBSIDE_DATA_DIR) / keptName,
                                   d / keptName, std::filesystem::copy_options::overwrite_existing);
        return d;
    }();
    writeFile(dir / fuzzedName, text(data, size));
    std::vector<DataError> problems;
    (void)loadLevelCatalogue(dir, problems);
}

} // namespace kb::fuzz
