// NetSystem delivers answers at the start of the frame, before anything of the game
// runs, through the client the engine offers as a service.

#include "core/core.h"
#include "net/net.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace kb;

namespace {

class UpdateRecorder : public Behaviour {
public:
    explicit UpdateRecorder(std::vector<std::string>& journal) : journal_(journal) {}
    void update() override { journal_.push_back("update"); }

private:
    std::vector<std::string>& journal_;
};

TEST(NetSystem, AnswersLandAtFrameStartBeforeUpdates) {
    LogCapture log;
    const auto path = std::filesystem::temp_directory_path() /
                      ("kerbside-net-system-" + std::to_string(::getpid()) + ".json");
    std::ofstream(path) << "{}";

    // The client and system outlive the engine that points at them.
    HttpClient client;
    NetSystem net(client);
    Engine engine;
    engine.addSystem(net);
    engine.setService<HttpClient>(&client);
    std::vector<std::string> journal;
    engine.registerScene(
        "Net", [&](Scene& s) { s.createObject("Recorder").addComponent<UpdateRecorder>(journal); });
    ASSERT_TRUE(engine.loadSceneNow("Net"));

    HttpClient* service = Engine::current()->service<HttpClient>();
    ASSERT_EQ(service, &client);
    service->send({.url = "file://" + path.string()}, [&](const HttpResponse& r) {
        journal.push_back(r.ok ? "answer" : "failed: " + r.error);
    });
    ASSERT_TRUE(client.waitForAnswer(30));
    EXPECT_TRUE(journal.empty());
    engine.runFrame(1.0f / 60);
    EXPECT_EQ(journal, (std::vector<std::string>{"answer", "update"}));
    std::filesystem::remove(path);
}

} // namespace
