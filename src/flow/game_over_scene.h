#pragma once
// Marks the result scene; it does nothing by itself.

#include "core/core.h"

namespace kb {

class GameOverScene : public Behaviour {
    KB_BEHAVIOUR(GameOverScene)
};

} // namespace kb
