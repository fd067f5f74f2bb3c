#pragma once
// Plain objects for the bare loops of core_bench.cpp: a base with empty virtual callbacks,
// as a behaviour has, and an idle class made in another file, so that the loops make the
// real virtual calls the engine makes (seeing the class, the compiler would drop them).

#include <memory>

namespace kb::bench {

struct BareObject {
    virtual ~BareObject() = default;
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
};

// An object whose three callbacks each do nothing but exist.
std::unique_ptr<BareObject> makeIdleBareObject();

} // namespace kb::bench
