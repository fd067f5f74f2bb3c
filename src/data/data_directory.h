#pragma once
// Where the game's data files are read from.

#include <filesystem>

namespace kb {

// $KERBSIDE_DATA when set, else the source tree's data directory.
std::filesystem::path dataDirectory();

} // namespace kb
