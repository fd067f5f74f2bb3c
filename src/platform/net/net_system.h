#pragma once
// Plugs an HttpClient into the frame loop: at the start of each frame it runs the
// callbacks of the transfers that finished since the last frame, so answers reach the
// game on the main loop before scheduled operations and updates.
//
// In the app:
//   HttpClient client;
//   NetSystem net(client);
//   engine.addSystem(net);
//   engine.setService<HttpClient>(&client);
// The client must outlive the system's registration with the engine.

#include "core/engine.h"
#include "net/http_client.h"

namespace kb {

class NetSystem : public EngineSystem {
public:
    explicit NetSystem(HttpClient& client) : client_(client) {}

    void frameStart() override;

    HttpClient& client() const { return client_; }

private:
    HttpClient& client_;
};

} // namespace kb
