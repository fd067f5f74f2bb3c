#include "platform/net/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace kb::test {
namespace {

// send() may take only part of the data, so the loop drops what went out and tries again. An error
// just ends it, since a client that hits its size cap is expected to hang up early.
void sendAll(int socket, std::string_view data) {
    while (!data.empty()) {
        // MSG_NOSIGNAL: a client that hung up must not kill the test with SIGPIPE.
        const ssize_t n = ::send(socket, data.data(), data.size(), MSG_NOSIGNAL);
        if (n <= 0) return;
        data.remove_prefix(std::size_t(n));
    }
}

// Each extra header must bring its own line end, as in "Location: /ok\r\n". Without a length, only
// the closing of the connection marks the end of the body.
std::string answer(int status, std::string_view reason, std::string_view body,
                   std::string_view extraHeaders = {}, bool withLength = true) {
    std::string s = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
    s += "Connection: close\r\n";
    if (withLength) s += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    s += extraHeaders;
    s += "\r\n";
    s += body;
    return s;
}

// The cast matters because tolower() is undefined for negative values, which a plain char above
// 127 may have.
std::string lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The value of a header in a request head, by case-insensitive name; empty when absent.
std::string headerValue(const std::string& head, std::string_view name) {
    // Lower-casing keeps every position, so an offset found in the copy is valid in the original,
    // from which the value is cut with its case intact.
    const std::string lowered = lower(head);
    // The leading line break ties the match to the start of a line: a search for "Key" cannot hit
    // inside "X-Key:".
    const std::string key = "\r\n" + lower(std::string(name)) + ":";
    const auto at = lowered.find(key);
    if (at == std::string::npos) return {};
    auto start = at + key.size();
    while (start < head.size() && head[start] == ' ')
        ++start;
    // The last header has no line break after it, because the head is cut before the blank line.
    // find() then gives npos, and substr() clips the huge count to the end of the string.
    return head.substr(start, head.find("\r\n", start) - start);
}

} // namespace

LoopbackServer::LoopbackServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0; // the kernel picks a free port
    socklen_t length = sizeof address;
    // The order counts: getsockname() runs after bind() and overwrites the address with the port
    // the kernel chose.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("loopback server: cannot listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    // Started last, so the thread sees a listening socket and the final port.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard lock(mutex_);
        // Changed under the lock so that a handler between testing the flag and falling asleep
        // cannot miss the wake-up.
        stopping_ = true;
    }
    stopped_.notify_all();
    // Once this thread has ended nobody appends to the handler list, so the loop below can walk it
    // without the lock.
    acceptor_.join();
    for (auto& t : handlers_)
        t.join();
    ::close(listener_);
}

std::string LoopbackServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

bool LoopbackServer::waitForStop(double seconds) {
    std::unique_lock lock(mutex_);
    // The predicate covers a stop that came before the wait as well as spurious wake-ups. True
    // means stopping, false that the time ran out.
    return stopped_.wait_for(lock, std::chrono::duration<double>(seconds),
                             [this] { return stopping_; });
}

void LoopbackServer::acceptLoop() {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
        pollfd p{listener_, POLLIN, 0};
        // A bare accept() could block for ever; waking every 20 ms lets the loop see the stop
        // flag.
        if (::poll(&p, 1, 20) <= 0) continue;
        const int socket = ::accept(listener_, nullptr, nullptr);
        if (socket < 0) continue;
        ++connections_;
        std::lock_guard lock(mutex_);
        // The socket is captured by value, because the handler runs on after this iteration's
        // variable is gone.
        handlers_.emplace_back([this, socket] { serve(socket); });
    }
}

void LoopbackServer::serve(int socket) {
    timeval timeout{5, 0}; // a stuck client must not hang the test run
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);

    std::string data;
    char buffer[4096];
    std::size_t headEnd = std::string::npos;
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos && data.size() < 65536) {
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        data.append(buffer, std::size_t(n));
    }
    if (headEnd == std::string::npos) {
        ::close(socket);
        return;
    }
    ++requests_;
    const std::string head = data.substr(0, headEnd);
    std::string body = data.substr(headEnd + 4);
    const std::size_t length =
        std::strtoul(headerValue(head, "Content-Length").c_str(), nullptr, 10);
    while (body.size() < length) {
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        body.append(buffer, std::size_t(n));
    }

    const auto methodEnd = head.find(' ');
    const std::string method = head.substr(0, methodEnd);
    const auto targetEnd = head.find(' ', methodEnd + 1);
    std::string path = head.substr(methodEnd + 1, targetEnd - methodEnd - 1);
    path = path.substr(0, path.find('?'));

    const std::string big(64 * 1024, 'x');
    if (path == "/ok") {
        sendAll(socket, answer(200, "OK", "hello"));
    } else if (path == "/slow") {
        waitForStop(30);
    } else if (path == "/echo") {
        sendAll(socket,
                answer(200, "OK", method + "\n" + headerValue(head, "X-Key") + "\n" + body));
    } else if (path == "/big") {
        sendAll(socket, answer(200, "OK", big));
    } else if (path == "/big-stream") {
        sendAll(socket, answer(200, "OK", big, {}, false));
    } else if (path == "/to-ok") {
        sendAll(socket, answer(302, "Found", "", "Location: /ok\r\n"));
    } else if (path == "/to-file") {
        sendAll(socket, answer(302, "Found", "", "Location: file:///etc/passwd\r\n"));
    } else if (path == "/not-http") {
        sendAll(socket, "HTTP/9.9 200 OK\r\nContent-Length: 5\r\n\r\nhello");
    } else if (path == "/loop") {
        sendAll(socket, answer(302, "Found", "", "Location: /loop\r\n"));
    } else {
        sendAll(socket, answer(404, "Not Found", "not here"));
    }
    ::close(socket);
}

} // namespace kb::test
