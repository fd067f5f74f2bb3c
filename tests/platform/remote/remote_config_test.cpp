// The remote configuration against the loopback server: every kind of answer a server
// can give, with and without the cache of an earlier run, read through the typed reads.

#include "support/loopback_server.h"

#include "core/core.h"
#include "net/net.h"
#include "remote/remote.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

using namespace kb;
using namespace kb::test;

namespace {

namespace fs = std::filesystem;

const std::string kGood =
    R"({"mainMenuAds":3,"bannerAds":false,"AdsSequence":"Admob,Unity","randomAdsTime":-5})";

// What the reads of the test's four keys gave, defaults 1, true, "dflt" and 40.
struct Read {
    RemoteOrigin origin = RemoteOrigin::Default;
    int mainMenuAds = 0;
    bool bannerAds = false;
    std::string sequence;
    int randomAdsTime = 0;
    bool operator==(const Read&) const = default;
};
const Read kDefaults{RemoteOrigin::Default, 1, true, "dflt", 40};
const Read kGoodRead{RemoteOrigin::Server, 3, false, "Admob,Unity", -5};

std::ostream& operator<<(std::ostream& os, const Read& r) {
    return os << originName(r.origin) << " " << r.mainMenuAds << " " << r.bannerAds << " '"
              << r.sequence << "' " << r.randomAdsTime;
}

// A port nothing listens on.
int closedPort() {
    LoopbackServer probe;
    return probe.port();
}

struct RemoteFixture : ::testing::Test {
    LogCapture log;
    LoopbackServer server;
    HttpClient http;
    fs::path dir = fs::temp_directory_path() / ("kerbside-remote-" + std::to_string(::getpid()));

    RemoteFixture() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~RemoteFixture() override { fs::remove_all(dir); }

    fs::path cache() const { return dir / "remote-config.json"; }

    // One run's fetch, pumped as the frame loop would, and the reads that follow it.
    Read run(std::string url, double timeoutSeconds = 10) {
        RemoteConfig remote(
            http, {.url = std::move(url), .cacheFile = cache(), .timeoutSeconds = timeoutSeconds});
        int completions = 0;
        remote.fetch([&](const RemoteConfig&) { ++completions; });
        EXPECT_EQ(completions, 0) << "the completion never runs inside fetch()";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!remote.completed() && std::chrono::steady_clock::now() < deadline) {
            http.waitForAnswer(0.05);
            http.poll();
            remote.frameStart();
        }
        EXPECT_EQ(completions, 1);
        return {remote.origin(), remote.getInt("mainMenuAds", 1), remote.getBool("bannerAds", true),
                remote.getString("AdsSequence", "dflt"), remote.getInt("randomAdsTime", 40)};
    }
};

TEST_F(RemoteFixture, EveryKindOfAnswerGivesItsOriginAndValues) {
    std::string deep(10000, '[');
    deep += std::string(10000, ']');
    server.route("/good", LoopbackReply{200, kGood});
    server.route("/missing-keys", LoopbackReply{200, R"({"other":1})"});
    server.route("/wrong-types",
                 LoopbackReply{200, R"({"mainMenuAds":"3","bannerAds":1,"randomAdsTime":40.5,)"
                                    R"("AdsSequence":")" +
                                        std::string(1025, 'a') + R"("})"});
    server.route("/out-of-range", LoopbackReply{200, R"({"mainMenuAds":3000000000,)"
                                                     R"("randomAdsTime":-2147483649})"});
    server.route("/truncated", LoopbackReply{200, kGood.substr(0, kGood.size() / 2)});
    server.route("/not-object", LoopbackReply{200, "[1,2,3]"});
    server.route("/10mb", LoopbackReply{200, std::string(10 << 20, ' ') + kGood});
    server.route("/deep", LoopbackReply{200, R"({"a":)" + deep + "}"});
    server.route("/nine-deep", LoopbackReply{200, R"({"a":[[[[[[[[1]]]]]]]]})"});
    server.route("/eight-deep", LoopbackReply{200, R"({"mainMenuAds":3,"a":[[[[[[[1]]]]]]]})"});
    server.route("/500", LoopbackReply{500, kGood});
    server.route("/201", LoopbackReply{201, kGood});
    server.route("/silent", LoopbackReply{.silentSeconds = 15});
    server.route("/three-hops", LoopbackReply{302, "", "Location: /hop2\r\n"});
    server.route("/hop2", LoopbackReply{302, "", "Location: /hop1\r\n"});
    server.route("/hop1", LoopbackReply{302, "", "Location: /good\r\n"});
    server.route("/four-hops", LoopbackReply{302, "", "Location: /three-hops\r\n"});
    const std::string refused = "http://127.0.0.1:" + std::to_string(closedPort()) + "/good";
    const fs::path file = dir / "answer.json";
    std::ofstream(file) << kGood;

    Read eightDeep = kDefaults;
    eightDeep.origin = RemoteOrigin::Server;
    eightDeep.mainMenuAds = 3;
    Read serverDefaults = kDefaults;
    serverDefaults.origin = RemoteOrigin::Server;
    struct Case {
        std::string url;
        Read read; // without a cache; a failure reads the cache when there is one
        const char* logged;
    };
    const Case cases[] = {
        {server.url("/good"), kGoodRead, "origin server"},
        {"file://" + file.string(), kGoodRead, "origin server"},
        {server.url("/three-hops"), kGoodRead, "origin server"},
        {server.url("/missing-keys"), serverDefaults, "origin server"},
        {server.url("/wrong-types"), serverDefaults, "'AdsSequence' is not a string"},
        {server.url("/out-of-range"), serverDefaults, "'randomAdsTime' is not an integer"},
        {server.url("/eight-deep"), eightDeep, "origin server"},
        {server.url("/truncated"), kDefaults, "not JSON"},
        {server.url("/not-object"), kDefaults, "not a JSON object"},
        {server.url("/10mb"), kDefaults, "larger than 65536 bytes"},
        {server.url("/deep"), kDefaults, "deeper than 8 levels"},
        {server.url("/nine-deep"), kDefaults, "deeper than 8 levels"},
        {server.url("/500"), kDefaults, "HTTP status 500"},
        {server.url("/201"), kDefaults, "HTTP status 201"},
        {server.url("/silent"), kDefaults, "timed out"},
        {server.url("/to-file"), kDefaults, "not http or https"},
        {server.url("/four-hops"), kDefaults, "too many redirects"},
        {refused, kDefaults, "not taken"},
    };
    for (const bool cached : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.url + (cached ? " with a cache" : " without a cache"));
            fs::remove(cache());
            if (cached) std::ofstream(cache()) << kGood;
            LogCapture caseLog;
            const Read read = run(c.url, /*timeoutSeconds=*/0.5);
            if (c.read.origin == RemoteOrigin::Server) {
                EXPECT_EQ(read, c.read);
            } else {
                Read expected = cached ? kGoodRead : kDefaults;
                expected.origin = cached ? RemoteOrigin::Cached : RemoteOrigin::Default;
                EXPECT_EQ(read, expected);
            }
            EXPECT_TRUE(caseLog.contains(c.logged)) << caseLog.text();
            // A server answer replaces the cache; a failure leaves it as it was.
            std::ifstream in(cache());
            const std::string kept((std::istreambuf_iterator<char>(in)), {});
            if (c.read.origin != RemoteOrigin::Server) {
                EXPECT_EQ(kept, cached ? kGood : "");
            }
            EXPECT_FALSE(fs::exists(cache().string() + ".tmp"));
        }
    }
}

TEST_F(RemoteFixture, ADamagedCacheReadsAsTheDefaults) {
    for (const std::string& damaged :
         {std::string("{\"mainMenuAds\":"), std::string("[]"), std::string(70000, ' ')}) {
        std::ofstream(cache(), std::ios::trunc) << damaged;
        EXPECT_EQ(run(server.url("/missing")), kDefaults);
        EXPECT_TRUE(log.contains("cached answer")) << log.text();
    }
}

TEST_F(RemoteFixture, LogsNeverShowTheQueryOrUserInfo) {
    const std::string withSecrets =
        "http://agent:pw-hidden@127.0.0.1:" + std::to_string(server.port()) + "/500?key=hidden-k";
    run(withSecrets);
    EXPECT_TRUE(log.contains("/500")) << log.text();
    EXPECT_FALSE(log.contains("hidden")) << log.text();
}

// The fetch runs beside the frame loop: frames keep coming while the server is silent,
// and without an address the completion comes at the first frame's start.
TEST(RemoteConfigFrames, FramesKeepComingDuringASlowFetch) {
    LoopbackServer server;
    server.route("/silent", LoopbackReply{.silentSeconds = 15});
    HttpClient http;
    NetSystem net(http);
    RemoteConfig slow(http, {.url = server.url("/silent"), .cacheFile = {}, .timeoutSeconds = 1});
    RemoteConfig none(http, {});
    Engine engine;
    engine.addSystem(net);
    engine.addSystem(slow);
    engine.addSystem(none);
    engine.loadEmptyScene("Frames");
    int noneDone = 0;
    none.fetch([&](const RemoteConfig& r) {
        ++noneDone;
        EXPECT_EQ(r.origin(), RemoteOrigin::Default);
    });
    slow.fetch({});
    EXPECT_EQ(noneDone, 0);
    engine.runFrame(1.0f / 60);
    EXPECT_EQ(noneDone, 1);
    int framesWhileWaiting = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!slow.completed() && std::chrono::steady_clock::now() < deadline) {
        engine.runFrame(1.0f / 60);
        ++framesWhileWaiting;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(slow.origin(), RemoteOrigin::Default);
    EXPECT_GT(framesWhileWaiting, 20);
    // A late asker still hears of the completion, at the next frame.
    none.fetch([&](const RemoteConfig&) { ++noneDone; });
    EXPECT_EQ(noneDone, 1);
    engine.runFrame(1.0f / 60);
    EXPECT_EQ(noneDone, 2);
    engine.removeSystem(none);
    engine.removeSystem(slow);
    engine.removeSystem(net);
}

} // namespace
