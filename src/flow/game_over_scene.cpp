#include "flow/game_over_scene.h"

namespace kb {

KB_REGISTER(GameOverScene)

} // namespace kb
