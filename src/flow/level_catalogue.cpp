#include "flow/level_catalogue.h"

namespace kb {

// Replaced by the loader of data/lessons.json and data/level_maps.json.
const LevelCatalogue& levelCatalogue() {
    static const LevelCatalogue empty;
    return empty;
}

} // namespace kb
