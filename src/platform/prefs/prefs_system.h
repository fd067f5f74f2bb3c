#pragma once
// The frame loop's side of the preference store: the end-of-frame commit. The app creates
// one beside its store, adds it to the engine (engine.addSystem) and publishes the store
// (engine.setService<PrefStore>(&store)). The store must outlive the system.

#include "core/engine.h"
#include "prefs/prefs.h"

namespace kb {

class PrefsCommitSystem : public EngineSystem {
public:
    explicit PrefsCommitSystem(PrefStore& store) : store_(store) {}

    // One commit of the frame's writes, after destroys and the scene switch (their
    // onDisable/onDestroy may still write). A failed commit keeps the changes queued,
    // and the next frame retries.
    void endOfFrame() override;

    PrefStore& store() const { return store_; }

private:
    PrefStore& store_;
};

} // namespace kb
