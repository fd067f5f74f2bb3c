#pragma once
// A tiny HTTP server on 127.0.0.1 for the client's tests: a kernel-chosen port, one
// thread accepting connections and one thread per connection, canned answers by path.
//
//   /ok          200 "hello"
//   /missing     404 "not here"
//   /slow        holds the connection open and never answers (until the server stops)
//   /echo        200 "<METHOD>\n<X-Key header>\n<body>"
//   /big         200 with a 64 KiB body and its Content-Length
//   /big-stream  200 with a 64 KiB body and no length (ends at close)
//   /to-ok       302 to /ok
//   /to-file     302 to file:///etc/passwd
//   /loop        302 to itself
// Anything else gets 404. The query string is ignored.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kb::test {

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port><path>"
    std::string url(std::string_view path) const;
    // Connections accepted so far (a refused request must not add one).
    int connections() const { return connections_.load(); }
    // Requests whose head was read completely.
    int requests() const { return requests_.load(); }

private:
    void acceptLoop();
    void serve(int socket);
    bool waitForStop(double seconds);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> connections_{0};
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::vector<std::thread> handlers_;
    std::thread acceptor_;
};

} // namespace kb::test
