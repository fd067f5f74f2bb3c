#pragma once
// Where a level is played: the environment of a level-map entry. The level maps name it,
// the loading panel routes by it and the gameplay scenes choose their look from it.

namespace kb {

enum class LevelEnvironment { DAY = 0, NIGHT = 1, airport = 2, openArea = 3 };

} // namespace kb
