/*
 * Passes each frame start to the HTTP client's poll, which delivers finished answers.
 */
#include "net/net_system.h"

namespace kb {

void NetSystem::frameStart() {
    client_.poll();
}

} // namespace kb
