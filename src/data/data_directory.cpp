/*
 * Picks the data directory, treating an empty KERBSIDE_DATA as unset.
 */
#include "data/data_directory.h"

#include <cstdlib>

namespace kb {

std::filesystem::path dataDirectory() {
    if (const char* env = std::getenv("KERBSIDE_DATA"); env && *env) return env;
    return KERBSIDE_DATA_DIR;
}

} // namespace kb
