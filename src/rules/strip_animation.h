#pragma once
// A value animation set on a scene object in the scene data and played by id: how a
// notification strip comes in (a scale or an alpha from a start to an end value) and,
// when hideAfterSeconds is above 0, when it goes away again. play() restarts it from its
// start value, so a strip already on screen comes in anew.

#include "core/core.h"

#include <string>
#include <string_view>

namespace kb {

class StripAnimation : public Behaviour {
    KB_BEHAVIOUR(StripAnimation)
public:
    enum class Kind { Scale, Alpha };

    std::string id = "0";
    Kind kind = Kind::Scale;
    float from = 0; // uniform scale, or the Image's alpha on this object
    float to = 1;
    float durationSeconds = 0.25f;
    bool ignoreTimeScale = true; // strips come in while the game is slowed or paused
    float hideAfterSeconds = 0;  // 0: stays until something else hides it

    void play();
    // Plays the animation with this id on `target`; false (logged) when it has none.
    static bool playById(GameObject& target, std::string_view id);

private:
    void cancelRunning();
    int tweenId_ = 0;
    int hideId_ = 0;
};

} // namespace kb
