#pragma once
// Listener lists of the widgets: a button's click, a slider's new value, an input
// field's text. Scene builders and game code attach std::function listeners and keep
// the returned id to detach one later.
//
// Listeners run in the order they were added. A listener may add or remove listeners
// (itself included), clear the list, invoke the event again, or destroy objects while
// the event runs:
//   - a listener added during an invoke is NOT called by that invoke;
//   - a listener removed during an invoke is not called later in that invoke;
//   - removed entries are freed once the outermost invoke returns;
//   - if the event itself is destroyed by a listener, the invoke stops at once.
// Invoking allocates nothing, so a slider driven by a tween can notify every frame.

#include "core/log.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kb {

// Names one listener of one event; 0 is "no listener".
struct ListenerId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    constexpr bool operator==(const ListenerId&) const = default;
};

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    ~Event() {
        // Tell every invoke still running on this event (a listener destroyed it) to stop.
        for (InvokeFrame* f = frames_; f; f = f->outer)
            f->destroyed = true;
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // An empty function is refused with a log line and an empty id.
    ListenerId addListener(Listener listener) {
        if (!listener) {
            Log::error("Event.addListener: an empty listener was refused");
            return {};
        }
        const ListenerId id{++lastId_};
        entries_.push_back(std::make_unique<Entry>(Entry{id, std::move(listener), false}));
        ++live_;
        return id;
    }

    // False when no listener has this id (already removed, or another event's).
    bool removeListener(ListenerId id) {
        if (!id) return false;
        for (auto& e : entries_)
            if (e->id == id && !e->removed) {
                markRemoved(*e);
                compactIfIdle();
                return true;
            }
        return false;
    }

    void removeAllListeners() {
        // Mark them all first: freeing inside this loop would erase from the list it walks.
        for (auto& e : entries_)
            if (!e->removed) markRemoved(*e);
        compactIfIdle();
    }

    void invoke(Args... args) {
        if (live_ == 0) return;
        InvokeFrame frame{false, frames_};
        frames_ = &frame;
        // Only the listeners present now; entries are never erased while an invoke runs,
        // so indices and the Entry objects stay valid even if the list grows.
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < count; ++i) {
            Entry& e = *entries_[i];
            if (e.removed) continue;
            e.fn(args...);
            if (frame.destroyed) return; // `this` is gone: touch nothing
        }
        frames_ = frame.outer;
        compactIfIdle();
    }

    // Listeners that are attached (removed ones awaiting clean-up do not count).
    int listenerCount() const { return live_; }

private:
    struct Entry {
        ListenerId id;
        Listener fn;
        bool removed;
    };
    // One per running invoke, on that invoke's stack.
    struct InvokeFrame {
        bool destroyed;
        InvokeFrame* outer;
    };

    void markRemoved(Entry& e) {
        e.removed = true;
        --live_;
        ++dead_;
    }

    // While an invoke runs the outermost one cleans up when it returns.
    void compactIfIdle() {
        if (!frames_ && dead_ > 0) compact();
    }

    void compact() {
        std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->removed; });
        dead_ = 0;
    }

    std::vector<std::unique_ptr<Entry>> entries_;
    InvokeFrame* frames_ = nullptr;
    std::uint64_t lastId_ = 0;
    int live_ = 0;
    int dead_ = 0;
};

// A button's click: no arguments.
using ClickEvent = Event<>;

} // namespace kb
