/*
 * Feeds the scene's frame count, the physics bodies and the stored preferences through one running
 * FNV-1a value, so the order of the calls matters as much as the data. The watch registers as an
 * engine system, notes the frame number when a scene unloads, and gathers the inputs for the free
 * hash function. It unregisters through its game reference, so the game must outlive it.
 */
#include "app/state_hash.h"

#include "app/game.h"
#include "physics/physics_world.h"
#include "prefs/prefs.h"

#include <bit>
#include <cstdio>
#include <vector>

namespace kb {
namespace {

// 64-bit FNV-1a.
struct Fnv1a {
    std::uint64_t value = 0xcbf29ce484222325ull;

    void byte(std::uint8_t b) {
        // Xor before multiply is what makes this FNV-1a; the product wraps modulo 2^64, which is
        // well defined for unsigned types.
        value ^= b;
        value *= 0x100000001b3ull;
    }
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < n; ++i)
            byte(p[i]);
    }
    template <class U>
    void little(U v) {
        // Shifting instead of copying memory gives the same bytes on a host of either endianness:
        // 0x01020304 goes in as 04 03 02 01.
        for (std::size_t i = 0; i < sizeof(U); ++i)
            byte(std::uint8_t(std::uint64_t(v) >> (8 * i)));
    }
    void f32(float f) { little(std::bit_cast<std::uint32_t>(f)); }
};

} // namespace

std::uint64_t stateHash(std::int64_t framesInScene, const PhysicsWorld* physics,
                        const PrefStore& store) {
    Fnv1a h;
    h.little(std::uint64_t(framesInScene));
    std::vector<PhysicsBodyState> bodies;
    // No physics and a world without bodies both give a count of 0, so they hash alike.
    if (physics) physics->forEachBody([&](const PhysicsBodyState& b) { bodies.push_back(b); });
    h.little(std::uint32_t(bodies.size()));
    for (const PhysicsBodyState& b : bodies)
        for (float f : {b.x, b.y, b.velocityX, b.velocityY, b.angle, b.angularVelocity})
            h.f32(f);
    const std::vector<std::string> keys = store.keys();
    h.little(std::uint32_t(keys.size()));
    for (const std::string& key : keys) {
        h.bytes(key.data(), key.size());
        h.byte(0);
        const PrefType type = store.typeOf(key);
        h.byte(std::uint8_t(type));
        switch (type) {
        case PrefType::Int:
            h.little(std::uint32_t(store.getInt(key)));
            break;
        case PrefType::Float:
            h.f32(store.getFloat(key));
            break;
        case PrefType::String: {
            const std::string text = store.getString(key);
            // The length goes first because the text has no terminator to mark where the next key
            // starts.
            h.little(std::uint32_t(text.size()));
            h.bytes(text.data(), text.size());
            break;
        }
        case PrefType::None:
            break;
        }
    }
    return h.value;
}

std::string formatStateHash(std::uint64_t hash) {
    // Sixteen digits and the terminating null; 255 gives 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

StateHashWatch::StateHashWatch(Game& game)
    : game_(game), loadedAtFrame_(game.engine().clock().frameCount) {
    game_.engine().addSystem(*this);
}

StateHashWatch::~StateHashWatch() {
    game_.engine().removeSystem(*this);
}

// A load replaces the scene inside a frame (already counted, so the new scene's first frame
// is the next one) or between frames (loadSceneNow): either way the frames from here on
// are the new scene's.
void StateHashWatch::sceneUnloading(Scene&) {
    loadedAtFrame_ = game_.engine().clock().frameCount;
}

std::int64_t StateHashWatch::framesInScene() const {
    // A load during frame 100 stores 100, so after frame 101 this gives 1.
    return game_.engine().clock().frameCount - loadedAtFrame_;
}

std::uint64_t StateHashWatch::hash() const {
    Engine& engine = game_.engine();
    return stateHash(framesInScene(), engine.service<PhysicsWorld>(), game_.prefs());
}

} // namespace kb
