#pragma once
// Asynchronous HTTP requests whose answers are delivered on the main loop.
//
// send() hands a request to one background worker thread that runs every transfer
// (http_transport.h: libcurl, in a module loaded on the first request);
// the answer waits there until the main thread calls poll(), which runs the callbacks
// of finished transfers on the calling thread. So game code never sees another thread:
// a callback runs inside poll() (NetSystem calls it at the start of each frame), never
// during send() and never on the worker.
//
// Only http://, https:// and file:// addresses are fetched (scheme case-insensitive);
// anything else is refused with a log line, and its error answer is delivered by the
// next poll() like any other. Redirects are followed a few times, to http(s) only.
// Answers are capped in size, so a hostile server cannot exhaust memory.
//
// Request bodies, headers and query strings are never logged: they may carry keys.
//
// Main thread only (send, cancel, poll, pending); the worker is private. Destroying the
// client cancels every transfer in flight: no callback runs after the destructor.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kb {

class HttpTransport;

struct HttpRequest {
    std::string url{};
    std::string method = "GET"; // GET, POST, PUT, DELETE, HEAD...; case-insensitive
    std::vector<std::pair<std::string, std::string>> headers{};
    std::string body{};         // sent with every method but GET and HEAD
    double timeoutSeconds = 10; // the whole transfer, connection included
    // This request's own limits, each within the client's: 0 and -1 take the client's
    // (HttpClientSettings); a larger value than the client's is held to the client's.
    std::size_t maxResponseBytes = 0;
    int maxRedirects = -1;
};

struct HttpResponse {
    bool ok = false;     // finished with a 2xx status, or a file:// read succeeded
    int status = 0;      // HTTP status; 0 when no answer came (or for file://)
    std::string body{};  // the answer's body, also for a non-2xx status; empty on failure
    std::string error{}; // why ok is false; empty when ok
};

// Identifies a sent request; 0 is none.
struct RequestId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RequestId&) const = default;
};

// An address as a log line may show it: no user name or password, no query or fragment
// (they may carry keys), no control characters, and not too long.
std::string loggableUrl(std::string_view url);

// A transfer's answer, waiting for HttpClient::poll() (http_transport.h).
struct HttpFinished {
    std::uint64_t id = 0;
    HttpResponse response;
    std::string what; // "GET https://host/path" for the log, query stripped
};

struct HttpClientSettings {
    std::size_t maxResponseBytes = 16u << 20; // larger answers fail with an error
    int maxRedirects = 5;
    double connectTimeoutSeconds = 5; // capped by the request's own timeout
    std::string userAgent = "Kerbside/0.1";
};

class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    explicit HttpClient(HttpClientSettings settings = {});
    // Stops the worker, cancelling every transfer in flight; no callback runs.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a transfer. `onDone` runs exactly once, inside a later poll(), unless the
    // request is cancelled first. A refused request (scheme, malformed method or header)
    // also gets its error answer in the next poll(), never during send().
    RequestId send(HttpRequest request, Callback onDone);
    // The callback of `id` will never run; its transfer is dropped. Unknown or already
    // delivered ids are ignored. Safe to call from inside a callback.
    void cancel(RequestId id);
    // Runs the callbacks of finished transfers, on the calling (main) thread. Callbacks
    // may send and cancel requests; answers that arrive meanwhile wait for the next poll.
    // A callback must not destroy the client. Returns the number of callbacks run.
    int poll();
    // Requests sent whose callback has not yet run (cancelled ones excluded).
    std::size_t pending() const { return callbacks_.size(); }

    // Blocks until an answer is ready for poll() or `timeoutSeconds` pass; returns
    // whether one is ready. For tests and tools that must not spin; the game never waits.
    bool waitForAnswer(double timeoutSeconds);

    // Whether send() would fetch this address (http, https or file scheme, no spaces or
    // control characters) rather than refuse it.
    static bool acceptsUrl(std::string_view url);

    const HttpClientSettings& settings() const { return settings_; }

private:
    void refuse(std::uint64_t id, const HttpRequest& request, std::string reason);
    HttpTransport& transport(); // loads the module on first use

    const HttpClientSettings settings_;
    std::uint64_t nextId_ = 1;
    std::unordered_map<std::uint64_t, Callback> callbacks_; // main thread only
    std::vector<HttpFinished> refused_;                     // main thread only
    std::vector<HttpFinished> delivering_;                  // poll()'s scratch
    bool polling_ = false;                                  // a callback's poll() is a no-op
    // The worker (http_transport.h), made on the first request that passes the checks.
    std::unique_ptr<HttpTransport> transport_;
};

} // namespace kb
