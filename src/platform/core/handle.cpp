/*
 * Hands out registry slots and takes them back: a released index goes on a free list and is reused
 * last in, first out, while its raised generation keeps old ids from matching the new object.
 */
#include "core/handle.h"

namespace kb {

ObjectRegistry::Id ObjectRegistry::acquire(void* object) {
    auto& s = slots();
    auto& f = freeList();
    std::uint32_t index;
    if (!f.empty()) {
        index = f.back();
        f.pop_back();
    } else {
        index = std::uint32_t(s.size());
        s.push_back({});
    }
    s[index].object = object;
    return {index, s[index].generation};
}

void ObjectRegistry::release(Id id) {
    auto& s = slots();
    // A stale or repeated release stops here, so an index cannot enter the free list twice.
    if (id.generation == 0 || id.index >= s.size() || s[id.index].generation != id.generation)
        return;
    s[id.index].object = nullptr;
    // Skip 0 on wrap-around: it means "no object".
    if (++s[id.index].generation == 0) s[id.index].generation = 1;
    freeList().push_back(id.index);
}

} // namespace kb
