/*
 * Ends a frame with a commit when writes are queued, and resolves prefs() anew on each call.
 */
#include "prefs/prefs_system.h"

#include "core/log.h"

namespace kb {

void PrefsCommitSystem::endOfFrame() {
    if (store_.dirty()) store_.commit();
}

PrefStore& prefs() {
    if (Engine* engine = Engine::current())
        if (PrefStore* store = engine->service<PrefStore>()) return *store;
    // Built on the first call that finds no store; values written here do not move to a store
    // registered later.
    static const std::unique_ptr<PrefStore> fallback = [] {
        Log::warning("prefs: no preference store is registered with the engine; using one in "
                     "memory that is not saved");
        return PrefStore::inMemory();
    }();
    return *fallback;
}

} // namespace kb
