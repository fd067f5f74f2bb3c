#pragma once
// Handles: small ids with a generation counter that read as empty once their object
// is gone. Every GameObject and Behaviour owns a slot in one registry; destroying
// it bumps the slot's generation, so every handle to it turns empty at once. That is
// what makes "register if none is registered or the registered one was destroyed" a
// single test of a shared instance.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace kb {

class ObjectRegistry {
public:
    struct Slot {
        void* object = nullptr;
        std::uint32_t generation = 1;
    };
    struct Id {
        std::uint32_t index = 0;
        std::uint32_t generation = 0; // 0: no object
        constexpr bool operator==(const Id&) const = default;
    };

    static Id acquire(void* object);
    static void release(Id id);
    static void* lookup(Id id) {
        if (id.generation == 0 || id.index >= slots().size()) return nullptr;
        const Slot& s = slots()[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }

private:
    // Constant-initialised (vector's default constructor is constexpr), so usable from
    // any static initialiser; inline, so that a lookup is a few instructions.
    static std::vector<Slot>& slots() { return slots_; }
    static std::vector<std::uint32_t>& freeList() { return freeList_; }
    static inline std::vector<Slot> slots_;
    static inline std::vector<std::uint32_t> freeList_;
};

// A handle to a T owned elsewhere; T is GameObject or a Behaviour class.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    // From a live object (or null). T must expose registryId().
    Handle(T* object) : id_(object ? object->registryId() : ObjectRegistry::Id{}) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other)
        : Handle(static_cast<T*>(other.get())) {}

    T* get() const { return static_cast<T*>(ObjectRegistry::lookup(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return id_ == o.id_ && get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { id_ = {}; }

private:
    ObjectRegistry::Id id_{};
};

} // namespace kb
