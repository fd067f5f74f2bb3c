#pragma once
// The scene shown in place of a gameplay scene whose data files were refused: a panel
// titled "LEVEL DATA COULD NOT BE LOADED" with the file (and where in it) and the reason,
// wrapped to fit, and a BACK button to the garage. The game never enters a scene built
// from data it refused; the player reads why instead of waiting on a loading bar.

#include "data/data_error.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kb {

class Scene;

inline constexpr std::string_view kDataErrorTitle = "LEVEL DATA COULD NOT BE LOADED";

// `scene` is the scene that was asked for (empty when none was named); `error` is why it
// cannot be played.
void buildDataErrorScene(Scene& s, std::string_view scene, const DataError& error);

// `text` broken into lines of at most `columns` characters by inserting '\n' only (no
// character is dropped, so removing the breaks gives the text back): after a space, else
// after a '/' of a path, else inside a word that is longer than a line.
std::string wrapText(std::string_view text, std::size_t columns);

} // namespace kb
