#pragma once
// The run's state hash: one 64-bit number that two runs share only when they reached the
// same state, so that a whole seeded run can be pinned (--state-hash prints it at exit).
//
// It is 64-bit FNV-1a over these bytes, in this order (numbers little-endian, floats by
// their bit patterns, so -0 and 0 differ and nothing is rounded):
//   1. the frames run since the current scene loaded (int64);
//   2. the physics world's body count (uint32), then each Box2D body in the world's order:
//      position x, y, velocity x, y, angle, angular velocity (six floats; see
//      PhysicsBodyState);
//   3. the store's key count (uint32), then each key in sorted order: its bytes and a 0
//      byte, its type (one byte, PrefType), and its value: an int (int32), a float (its
//      bits), or a string (its length as uint32, then its bytes).

#include "core/engine.h"

#include <cstdint>
#include <string>

namespace kb {

class Game;
class PhysicsWorld;
class PrefStore;

// The hash of what the run holds now; `physics` may be null (no bodies).
std::uint64_t stateHash(std::int64_t framesInScene, const PhysicsWorld* physics,
                        const PrefStore& store);

// 16 lower-case hex digits.
std::string formatStateHash(std::uint64_t hash);

// Counts the frames of the current scene and hashes a game's state. Make it before the
// scene to count loads (the app makes it before the first scene); it unhooks itself.
class StateHashWatch final : public EngineSystem {
public:
    explicit StateHashWatch(Game& game);
    ~StateHashWatch() override;
    StateHashWatch(const StateHashWatch&) = delete;
    StateHashWatch& operator=(const StateHashWatch&) = delete;

    void sceneUnloading(Scene& scene) override;

    // Frames run since the current scene loaded (since the watch was made, before a load).
    std::int64_t framesInScene() const;
    std::uint64_t hash() const;

private:
    Game& game_;
    std::int64_t loadedAtFrame_ = 0;
};

} // namespace kb
