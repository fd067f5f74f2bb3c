#pragma once
// The worker half of HttpClient, kept in the program module kerbside-net.so with
// libcurl (core/program_module.h), so a run that sends no request loads no curl, TLS or
// LDAP library. HttpClient checks a request on the main thread and hands it on here;
// NetModule::get() loads the module on the first request that passes the checks. A test
// that links the module's objects (kb_net_curl) has it installed from the start.

#include "net/http_client.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kb {

// A checked request with its limits settled (each within the client's).
struct HttpTransferOrder {
    std::uint64_t id = 0;
    HttpRequest request; // method upper case, headers safe, scheme accepted
    std::size_t maxBytes = 0;
    int maxRedirects = 0;
    long timeoutMs = 0;
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default; // cancels every transfer in flight
    // False when the transport could not be set up (every request then fails).
    virtual bool ready() const = 0;
    virtual void start(HttpTransferOrder order) = 0;
    virtual void cancel(std::uint64_t id) = 0;
    // Whether answers wait for takeFinished(); lock-free, so an idle poll costs nothing.
    virtual bool hasFinished() const = 0;
    // Appends the waiting answers to `out`.
    virtual void takeFinished(std::vector<HttpFinished>& out) = 0;
    // Blocks until an answer waits or `timeoutSeconds` pass; whether one waits.
    virtual bool waitForAnswer(double timeoutSeconds) = 0;
};

struct NetModule {
    static constexpr const char* kFile = "kerbside-net.so";

    std::unique_ptr<HttpTransport> (*open)(const HttpClientSettings& settings) = nullptr;

    // The installed module, loading it first if need be (a module that cannot be loaded
    // ends the process with the file and the reason: core/program_module.h).
    static const NetModule& get();
    static void install(const NetModule& module);
};

} // namespace kb
