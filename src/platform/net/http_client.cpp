// The HTTP client's main-thread side: it checks each request, keeps the callbacks and
// delivers answers; the transfers run on the worker of http_transport.h (libcurl, in
// kerbside-net.so), made on the first request that passes the checks.
//
// [SECTION] Address and request checks
// [SECTION] HttpClient (main-thread side)

#include "net/http_client.h"

#include "core/log.h"
#include "core/strings.h"

#include "net/http_transport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

namespace kb {
namespace {

// [SECTION] Address and request checks

std::size_t schemeLength(std::string_view url) {
    for (std::string_view scheme : {"http://", "https://", "file://"})
        if (startsWithNoCase(url, scheme)) return scheme.size();
    return 0;
}

} // namespace

// The address as the log may show it: no user name or password, no query or fragment
// (they may carry keys), no control characters, and not too long.
std::string loggableUrl(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    std::string out;
    if (const auto schemeEnd = url.find("://"); schemeEnd != std::string_view::npos) {
        const auto hostStart = schemeEnd + 3;
        const auto at = url.find('@', hostStart);
        if (at != std::string_view::npos && at < url.find('/', hostStart)) {
            out.append(url.substr(0, hostStart));
            url.remove_prefix(at + 1);
        }
    }
    return out + printableForLog(url);
}

namespace {

// Upper case, letters only: anything else would let a caller smuggle text into the
// request line.
bool normaliseMethod(std::string& method) {
    // The method is changed in place, so "post" becomes "POST" and configure() can compare it with
    // upper-case names. An empty word, more than 16 characters or a sign such as '-' is refused.
    if (method.empty() || method.size() > 16) return false;
    for (char& c : method) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') return false;
    }
    return true;
}

bool isHeaderNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7f && c != ':';
}

// A header line break would let a value forge further headers.
bool headersAreSafe(const HttpRequest& request) {
    for (const auto& [name, value] : request.headers) {
        if (name.empty() || !std::all_of(name.begin(), name.end(), isHeaderNameChar)) return false;
        // The explicit length 3 keeps the NUL in the search set; a NUL in a value would cut the
        // line short when configure() passes it on as a C string.
        if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) return false;
    }
    return true;
}

long clampedMilliseconds(double seconds) {
    // A zero, negative or NaN timeout would mean "wait for ever" to curl.
    if (!(seconds > 0)) seconds = HttpRequest{}.timeoutSeconds;
    // Rounding up turns 0.0004 s into 1 ms rather than 0, and the cap of one hour keeps a huge or
    // infinite value within the range of long.
    return long(std::clamp(std::ceil(seconds * 1000.0), 1.0, 3600.0 * 1000.0));
}

} // namespace

// [SECTION] HttpClient (main-thread side)

HttpClient::HttpClient(HttpClientSettings settings) : settings_(std::move(settings)) {}

HttpClient::~HttpClient() = default; // the transport stops its worker first

HttpTransport& HttpClient::transport() {
    if (!transport_) transport_ = NetModule::get().open(settings_);
    return *transport_;
}

bool HttpClient::acceptsUrl(std::string_view url) {
    const std::size_t scheme = schemeLength(url);
    return scheme != 0 && url.size() > scheme &&
           std::none_of(url.begin(), url.end(), isControlOrSpace);
}

void HttpClient::refuse(std::uint64_t id, const HttpRequest& request, std::string reason) {
    Log::warning("net: refused " + request.method.substr(0, 16) + " '" + loggableUrl(request.url) +
                 "': " + reason);
    HttpFinished f{id, {}, {}};
    f.response.error = std::move(reason);
    refused_.push_back(std::move(f));
}

RequestId HttpClient::send(HttpRequest request, Callback onDone) {
    const std::uint64_t id = nextId_++;
    callbacks_.emplace(id, std::move(onDone));
    if (!acceptsUrl(request.url)) {
        refuse(id, request, "only http://, https:// and file:// addresses are fetched");
    } else if (!normaliseMethod(request.method)) {
        refuse(id, request, "the method is not a plain word");
    } else if (!headersAreSafe(request)) {
        refuse(id, request, "a header name or value holds a line break or control character");
    } else if (!transport().ready()) {
        refuse(id, request, "the HTTP client could not be set up");
    } else {
        HttpTransferOrder order;
        order.id = id;
        order.maxBytes = request.maxResponseBytes == 0
                             ? settings_.maxResponseBytes
                             : std::min(request.maxResponseBytes, settings_.maxResponseBytes);
        order.maxRedirects = request.maxRedirects < 0
                                 ? settings_.maxRedirects
                                 : std::min(request.maxRedirects, settings_.maxRedirects);
        order.timeoutMs = clampedMilliseconds(request.timeoutSeconds);
        order.request = std::move(request);
        transport_->start(std::move(order));
    }
    return RequestId{id};
}

void HttpClient::cancel(RequestId id) {
    if (callbacks_.erase(id.value) == 0) return;
    if (transport_ && transport_->ready()) transport_->cancel(id.value);
}

int HttpClient::poll() {
    if (polling_) return 0;
    if (refused_.empty() && !(transport_ && transport_->hasFinished())) return 0;
    polling_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{polling_}; // a throwing callback must not leave the client deaf
    delivering_.clear();
    delivering_.swap(refused_);
    if (transport_) transport_->takeFinished(delivering_);
    int ran = 0;
    for (HttpFinished& f : delivering_) {
        auto it = callbacks_.find(f.id);
        if (it == callbacks_.end()) continue; // cancelled
        Callback callback = std::move(it->second);
        callbacks_.erase(it);
        // Refusals were logged by send().
        if (!f.response.ok && !f.what.empty())
            Log::warning("net: " + f.what + " failed: " + f.response.error);
        if (callback) callback(f.response);
        ++ran;
    }
    delivering_.clear();
    return ran;
}

bool HttpClient::waitForAnswer(double timeoutSeconds) {
    if (!refused_.empty()) return true;
    // With no transport nothing was sent, so no answer can come.
    return transport_ && transport_->waitForAnswer(timeoutSeconds);
}

} // namespace kb
