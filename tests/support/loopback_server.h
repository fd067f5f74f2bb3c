#pragma once
// A tiny HTTP server on 127.0.0.1 for the tests of everything that talks HTTP: a
// kernel-chosen port, one thread accepting connections and one thread per connection,
// answers from a route table by path, and a log of every request it read.
//
// The canned routes every server starts with:
//   /ok          200 "hello"
//   /missing     404 "not here"
//   /slow        holds the connection open and never answers (until the server stops)
//   /echo        200 "<METHOD>\n<X-Key header>\n<body>"
//   /big         200 with a 64 KiB body and its Content-Length
//   /big-stream  200 with a 64 KiB body and no length (ends at close)
//   /to-ok       302 to /ok
//   /to-file     302 to file:///etc/passwd
//   /not-http    a status line that is not HTTP/1.x
//   /loop        302 to itself
// A test adds or replaces routes with route(). Anything else gets 404. The query string
// takes no part in routing; the log keeps it.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kb::test {

struct LoopbackRequest {
    std::string method;
    std::string path;  // without the query
    std::string query; // after '?', empty when none
    std::string head;  // the whole request head, for header checks
    std::string body;
};

struct LoopbackReply {
    int status = 200;
    std::string body{};
    std::string headers{};    // extra header lines, each ending in "\r\n"
    bool withLength = true;   // false: the body ends when the connection closes
    double silentSeconds = 0; // > 0: answer nothing for this long (or until stop), then close
    std::string raw{};        // non-empty: sent as it is instead of an HTTP answer
};

class LoopbackServer {
public:
    using Handler = std::function<LoopbackReply(const LoopbackRequest&)>;

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port><path>"
    std::string url(std::string_view path) const;
    // Adds or replaces the answer of a path. Handlers run on the connection's thread.
    void route(std::string path, Handler handler);
    void route(std::string path, LoopbackReply reply);
    // Connections accepted so far (a refused request must not add one).
    int connections() const { return connections_.load(); }
    // Requests whose head was read completely.
    int requests() const { return requests_.load(); }
    // Every request read so far (body included), in the order they were read.
    std::vector<LoopbackRequest> log() const;
    // Blocks until `count` requests were read or `seconds` pass; whether they were.
    bool waitForRequests(int count, double seconds) const;

private:
    void acceptLoop();
    void serve(int socket);
    bool waitForStop(double seconds);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> connections_{0};
    std::atomic<int> requests_{0};
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    std::map<std::string, Handler, std::less<>> routes_;
    std::vector<LoopbackRequest> log_;
    std::vector<std::thread> handlers_;
    std::thread acceptor_;
};

} // namespace kb::test
