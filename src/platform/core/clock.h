#pragma once
// The game clock. Game time advances by frame time x time scale; physics steps come
// in fixed steps of 0.02 s of game time. Times are double seconds and due times are
// compared within a microsecond, so a wait of a whole number of frames lands on its
// frame.

#include <cstdint>

namespace kb {

inline constexpr double kTimeEpsilon = 1e-6;

struct GameClock {
    double time = 0;              // scaled game time since the run began
    double unscaledTime = 0;      // real (or virtual) time since the run began
    float deltaTime = 0;          // scaled frame time; the fixed step inside fixedUpdate
    float unscaledDeltaTime = 0;  // frame time before scaling
    float fixedDeltaTime = 0.02f; // physics step of game time
    float timeScale = 1;          // 0 stops physics steps and scaled waits
    double fixedTime = 0;         // game time of the last physics step
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
    float maximumDeltaTime = 1.0f / 3.0f; // a long stall advances the clock this much at most
};

// The clock of the running engine, for game code.
namespace Time {
double time();
double unscaledTime();
float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
float timeScale();
void setTimeScale(float scale);
std::int64_t frameCount();
} // namespace Time

} // namespace kb
