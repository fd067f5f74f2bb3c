#pragma once
// Timed routines: C++20 coroutines owned by a behaviour and run by the engine after
// update() each frame.
//
//   Routine Blink::flash() {
//       co_await waitSeconds(0.41f);      // scaled game time
//       co_await nextFrame();
//       co_await waitRealtime(1.0f);      // unscaled time
//       co_await waitUntil([this] { return ready; });
//       co_await otherRoutine();          // runs the nested routine to its end
//   }
//   startCoroutine(flash());
//
// A routine runs at once up to its first co_await. A routine that stops or
// deactivates its own object finishes its current step (up to its next co_await)
// before its frame is released.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace kb {

struct RoutineSlot;

// Identifies a started routine; 0 is none.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

enum class WaitKind : std::uint8_t { None, NextFrame, Scaled, Unscaled, Until };

class Routine {
public:
    struct promise_type {
        // Frames come from a pool of reused blocks: starting a routine in play allocates
        // nothing once the pool holds a block of its size.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        std::coroutine_handle<> continuation; // the routine that awaits this one
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return bool(handle_); }

    // Awaiting a routine runs it within the awaiting routine's slot.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        handle_.promise().continuation = awaiting;
        return handle_;
    }
    void await_resume() const noexcept {}

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_{};
};

namespace routine_detail {
// The slot of the routine being resumed; set by the engine around each resume.
RoutineSlot* current();
void setWait(std::coroutine_handle<> h, WaitKind kind, double seconds);
void setWaitUntil(std::coroutine_handle<> h, std::function<bool()> predicate);
} // namespace routine_detail

struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        routine_detail::setWait(h, kind, seconds);
    }
    void await_resume() const noexcept {}
};

inline WaitAwaiter waitSeconds(double seconds) {
    return {WaitKind::Scaled, seconds};
}
inline WaitAwaiter waitRealtime(double seconds) {
    return {WaitKind::Unscaled, seconds};
}
inline WaitAwaiter nextFrame() {
    return {WaitKind::NextFrame, 0};
}

struct UntilAwaiter {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(std::coroutine_handle<> h) {
        routine_detail::setWaitUntil(h, std::move(predicate));
    }
    void await_resume() const noexcept {}
};
inline UntilAwaiter waitUntil(std::function<bool()> predicate) {
    return {std::move(predicate)};
}

} // namespace kb
