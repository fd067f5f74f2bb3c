#pragma once
// The remote configuration: one fetch a run of a small JSON object of settings, read
// through typed getters that fall back to the caller's default.
//
// The answer comes from `url` (http://, https://, or file:// for local runs, which counts
// as the server) off the frame loop: the HTTP client's worker fetches, and the result is
// taken in on the main thread at a frame's start. What it gives has an origin:
//   Server   an answer passed every check: status 200 (or a file read), at most
//            maxBytes, a JSON object at most maxDepth deep. It is also kept as the cache
//            (written to a temporary file, then renamed over the old one).
//   Cached   the fetch failed and the last good answer of an earlier run was read back.
//   Default  no address, or the fetch failed with no usable cache: every read gives the
//            default.
// With no address the fetch completes, origin Default, at the next frame's start, so a
// caller waiting for the completion always gets it.
//
// Typed reads: an int is a JSON integer in the 32-bit range, a bool is true or false, a
// string is at most maxStringCharacters characters; anything else (or an absent key)
// reads the default, and a present value of the wrong kind is logged with its key.
// Log lines never show an address's query or user info (loggableUrl).
//
// Main thread only. Add it to the engine as a system (for the completions without a
// transfer) and publish it as a service: engine.setService<RemoteConfig>(&remote).

#include "core/engine.h"
#include "net/http_client.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kb {

enum class RemoteOrigin { Default, Cached, Server };
std::string_view originName(RemoteOrigin origin); // "default", "cached", "server"

struct RemoteConfigSettings {
    std::string url;                 // empty: no remote configuration
    std::filesystem::path cacheFile; // empty: nothing is cached
    double timeoutSeconds = 10;
    std::size_t maxBytes = 64 * 1024;
    int maxRedirects = 3;
    int maxDepth = 8;
    std::size_t maxStringCharacters = 1024;
};

class RemoteConfig : public EngineSystem {
public:
    using Completed = std::function<void(const RemoteConfig&)>;

    RemoteConfig(HttpClient& http, RemoteConfigSettings settings);
    ~RemoteConfig() override; // cancels a fetch in flight: no callback runs after it
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    // Asks for the configuration. The first call starts the run's one fetch; `onDone`
    // runs once on the main thread when it completed (at a later frame start or HTTP
    // poll, never inside this call), also when it completed long ago.
    void fetch(Completed onDone);
    bool completed() const { return completed_; }
    RemoteOrigin origin() const { return origin_; }

    int getInt(std::string_view key, int fallback) const;
    bool getBool(std::string_view key, bool fallback) const;
    std::string getString(std::string_view key, std::string fallback) const;

    // Takes an answer body in as the server's, with every check of a fetched one; false
    // (values untouched) with `why` set when it fails one. The fetch uses it; benchmarks
    // and tools call it directly.
    bool takeAnswer(std::string_view body, std::string& why);

    void frameStart() override;

    const RemoteConfigSettings& settings() const { return settings_; }

private:
    struct Value {
        enum class Kind : std::uint8_t { Integer, Bool, String, Other } kind = Kind::Other;
        std::int64_t integer = 0;
        bool boolean = false;
        bool integerInRange = false; // an integer that a 64-bit int holds
        std::string text;            // a string's text
    };
    using Values = std::unordered_map<std::string, Value>;

    bool parse(std::string_view body, Values& into, std::string& why) const;
    void answered(const HttpResponse& response);
    void complete(RemoteOrigin origin);
    void writeCache(std::string_view body) const;
    bool readCache(std::string& why);
    const Value* find(std::string_view key) const;
    void wrongKind(std::string_view key, std::string_view wanted) const;

    HttpClient& http_;
    const RemoteConfigSettings settings_;
    bool started_ = false;
    bool completed_ = false;
    RemoteOrigin origin_ = RemoteOrigin::Default;
    RequestId request_{};
    Values values_;
    std::vector<Completed> waiting_;
    bool deliverAtFrameStart_ = false;
};

} // namespace kb
