// The loopback server: a blocking socket per connection, answers from the route table.

#include "support/loopback_server.h"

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

// send() may take only part of the data, so the loop drops what went out and sends the rest. On an
// error it gives up silently, and the client sees a short answer.
void sendAll(int socket, std::string_view data) {
    while (!data.empty()) {
        // MSG_NOSIGNAL: a client that hung up must not kill the test with SIGPIPE.
        const ssize_t n = ::send(socket, data.data(), data.size(), MSG_NOSIGNAL);
        if (n <= 0) return;
        data.remove_prefix(std::size_t(n));
    }
}

std::string answer(int status, std::string_view reason, std::string_view body,
                   std::string_view extraHeaders = {}, bool withLength = true) {
    std::string s = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
    s += "Connection: close\r\n";
    // Without a length, the close announced above is what tells the client where the body ends.
    if (withLength) s += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    s += extraHeaders;
    s += "\r\n";
    s += body;
    return s;
}

std::string lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The value of a header in a request head, by case-insensitive name; empty when absent.
std::string headerValue(const std::string& head, std::string_view name) {
    const std::string lowered = lower(head);
    // The leading line break ties the match to the start of a header line, so "X-Key" is not found
    // inside "My-X-Key" or in the request line.
    const std::string key = "\r\n" + lower(std::string(name)) + ":";
    const auto at = lowered.find(key);
    if (at == std::string::npos) return {};
    auto start = at + key.size();
    while (start < head.size() && head[start] == ' ')
        ++start;
    // The last header has no line break after it, since the head is cut before the blank line.
    // find() then gives npos, the count stays huge, and substr() stops at the end of the head.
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
    // The order matters: bind() settles the port, and getsockname() then writes it into `address`,
    // where port_ is read from.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("loopback server: cannot listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    const std::string big(64 * 1024, 'x');
    route("/ok", LoopbackReply{200, "hello"});
    route("/missing", LoopbackReply{404, "not here"});
    route("/slow", LoopbackReply{.silentSeconds = 30});
    route("/echo", [](const LoopbackRequest& r) {
        return LoopbackReply{200, r.method + "\n" + headerValue(r.head, "X-Key") + "\n" + r.body};
    });
    route("/big", LoopbackReply{200, big});
    route("/big-stream", LoopbackReply{200, big, {}, false});
    route("/to-ok", LoopbackReply{302, "", "Location: /ok\r\n"});
    route("/to-file", LoopbackReply{302, "", "Location: file:///etc/passwd\r\n"});
    route("/not-http", LoopbackReply{.raw = "HTTP/9.9 200 OK\r\nContent-Length: 5\r\n\r\nhello"});
    route("/loop", LoopbackReply{302, "", "Location: /loop\r\n"});
    // Started last, so that the thread finds the port and the canned routes in place and a throw
    // above leaves no thread to join.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // The acceptor goes first because it adds to handlers_; once it is joined, the list can be
    // walked without the lock.
    acceptor_.join();
    for (auto& t : handlers_)
        t.join();
    ::close(listener_);
}

std::string LoopbackServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void LoopbackServer::route(std::string path, Handler handler) {
    std::lock_guard lock(mutex_);
    routes_[std::move(path)] = std::move(handler);
}

void LoopbackServer::route(std::string path, LoopbackReply reply) {
    route(std::move(path), [reply](const LoopbackRequest&) { return reply; });
}

std::vector<LoopbackRequest> LoopbackServer::log() const {
    std::lock_guard lock(mutex_);
    return log_;
}

// Counts from the server's start, so requests already logged satisfy it at once. A request is
// logged before it is answered, so true does not mean that the client has its reply.
bool LoopbackServer::waitForRequests(int count, double seconds) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                             [&] { return int(log_.size()) >= count; });
}

bool LoopbackServer::waitForStop(double seconds) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                             [this] { return stopping_; });
}

void LoopbackServer::acceptLoop() {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
        pollfd p{listener_, POLLIN, 0};
        // The short wait brings the loop back to the stopping_ check about every 20 ms, so the
        // destructor needs no connection to wake it.
        if (::poll(&p, 1, 20) <= 0) continue;
        const int socket = ::accept(listener_, nullptr, nullptr);
        if (socket < 0) continue;
        ++connections_;
        std::lock_guard lock(mutex_);
        handlers_.emplace_back([this, socket] { serve(socket); });
    }
}

void LoopbackServer::serve(int socket) {
    // The limit holds for each recv(), not for the whole request.
    timeval timeout{5, 0}; // a stuck client must not hang the test run
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);

    std::string data;
    char buffer[4096];
    std::size_t headEnd = std::string::npos;
    // The search covers all data so far, so a blank line split between two reads is still found. A
    // head with no end after 64 KiB, a hang-up or a timeout is closed unanswered and not counted.
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos && data.size() < 65536) {
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        data.append(buffer, std::size_t(n));
    }
    if (headEnd == std::string::npos) {
        ::close(socket);
        return;
    }
    // Counted before the body is read, so requests() can run ahead of log().
    ++requests_;
    const std::string head = data.substr(0, headEnd);
    std::string body = data.substr(headEnd + 4);
    const std::size_t length =
        std::strtoul(headerValue(head, "Content-Length").c_str(), nullptr, 10);
    // The first reads may already hold some of the body. A missing Content-Length parses as 0 and
    // reads nothing more.
    while (body.size() < length) {
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        body.append(buffer, std::size_t(n));
    }

    LoopbackRequest request;
    // For "GET /ok?x=1 HTTP/1.1" the spaces are at 3 and 11, so the target is the 7 characters
    // from 4, split into path "/ok" and query "x=1".
    const auto methodEnd = head.find(' ');
    request.method = head.substr(0, methodEnd);
    const auto targetEnd = head.find(' ', methodEnd + 1);
    const std::string target = head.substr(methodEnd + 1, targetEnd - methodEnd - 1);
    const auto question = target.find('?');
    request.path = target.substr(0, question);
    if (question != std::string::npos) request.query = target.substr(question + 1);
    request.head = head;
    request.body = std::move(body);

    Handler handler;
    {
        std::lock_guard lock(mutex_);
        log_.push_back(request);
        // The handler is copied out and run after the lock is released, so it may call route() or
        // log() itself, and a slow one does not hold up other connections.
        if (auto it = routes_.find(request.path); it != routes_.end()) handler = it->second;
    }
    changed_.notify_all();
    const LoopbackReply reply = handler ? handler(request) : LoopbackReply{404, "not here"};
    if (reply.silentSeconds > 0) {
        // Stopping the server ends this wait early; otherwise the destructor's join would last the
        // full silence.
        waitForStop(reply.silentSeconds);
    } else if (!reply.raw.empty()) {
        sendAll(socket, reply.raw);
    } else {
        sendAll(socket, answer(reply.status, reply.status < 300 ? "OK" : "Other", reply.body,
                               reply.headers, reply.withLength));
    }
    ::close(socket);
}

} // namespace kb::test
