// The HTTP client's worker (net/http_transport.h): one curl multi handle driven by one
// worker thread. The main thread only queues transfers and cancellations and collects
// finished answers; every curl call but curl_multi_wakeup happens on the worker, so no
// easy handle is ever shared. Built into kerbside-net.so, and into the tests that link
// the module's objects; either way it installs itself as it loads.
//
// [SECTION] Transfers
// [SECTION] The worker
// [SECTION] Installing

#include "core/log.h"
#include "core/strings.h"
#include "net/http_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace kb {
namespace {

// [SECTION] Transfers

bool isFileUrl(std::string_view url) {
    return startsWithNoCase(url, "file://");
}

long clampedMilliseconds(double seconds) {
    // A zero, negative or NaN timeout would mean "wait for ever" to curl.
    if (!(seconds > 0)) seconds = HttpRequest{}.timeoutSeconds;
    return long(std::clamp(std::ceil(seconds * 1000.0), 1.0, 3600.0 * 1000.0));
}

void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string secondsText(long milliseconds) {
    std::string s = std::to_string(double(milliseconds) / 1000.0);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

struct Transfer {
    std::uint64_t id = 0;
    HttpRequest request;
    bool isFile = false;
    std::size_t maxBytes = 0;
    int maxRedirects = 0;
    bool tooLarge = false;
    long timeoutMs = 0;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string body;
    char errorText[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
    }

    std::string what() const { return request.method + " " + loggableUrl(request.url); }
};

std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (bytes > t.maxBytes - t.body.size()) {
        t.tooLarge = true;
        return 0; // anything but `bytes` aborts the transfer
    }
    t.body.append(data, bytes);
    return bytes;
}

// Sets every option of a transfer; false when curl refused one (an old or odd build).
bool configure(Transfer& t, const HttpClientSettings& settings) {
    CURL* e = t.easy;
    bool ok = true;
    auto set = [&](CURLcode code) { ok = ok && code == CURLE_OK; };
    set(curl_easy_setopt(e, CURLOPT_URL, t.request.url.c_str()));
    set(curl_easy_setopt(e, CURLOPT_PRIVATE, &t));
    set(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText));
    set(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &receive));
    set(curl_easy_setopt(e, CURLOPT_WRITEDATA, &t));
    set(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L)); // the worker must never see SIGALRM
    set(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, t.timeoutMs));
    set(curl_easy_setopt(
        e, CURLOPT_CONNECTTIMEOUT_MS,
        std::min(t.timeoutMs, clampedMilliseconds(settings.connectTimeoutSeconds))));
#if LIBCURL_VERSION_NUM >= 0x075500
    set(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file"));
    set(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
#else
    set(curl_easy_setopt(e, CURLOPT_PROTOCOLS,
                         long(CURLPROTO_HTTP | CURLPROTO_HTTPS | CURLPROTO_FILE)));
    set(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS)));
#endif
    set(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L));
    set(curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(std::max(0, t.maxRedirects))));
    // Refuses an announced oversize answer before its body comes; receive() catches the rest.
    set(curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t.maxBytes)));
    set(curl_easy_setopt(e, CURLOPT_USERAGENT, settings.userAgent.c_str()));
    set(curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, ""));

    const std::string& method = t.request.method;
    const bool sendsBody = method != "GET" && method != "HEAD";
    for (const auto& [name, value] : t.request.headers) {
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        t.headerList = curl_slist_append(t.headerList, line.c_str());
    }
    // No "Expect: 100-continue" round trip before a body.
    if (sendsBody) t.headerList = curl_slist_append(t.headerList, "Expect:");
    if (t.headerList) set(curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList));

    if (method == "GET") {
        set(curl_easy_setopt(e, CURLOPT_HTTPGET, 1L));
    } else if (method == "HEAD") {
        set(curl_easy_setopt(e, CURLOPT_NOBODY, 1L));
    } else {
        set(curl_easy_setopt(e, CURLOPT_POST, 1L));
        set(curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.request.body.data()));
        set(curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t.request.body.size())));
        if (method != "POST") set(curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str()));
    }
    return ok;
}

// libcurl says "Protocol \"file\" not supported or disabled in libcurl" (or "... disabled")
// for a protocol it may not follow; the same code also stands for an answer whose status line
// is not HTTP, which its text then names.
bool refusedProtocol(const char* errorText) {
    const std::string_view text(errorText);
    return text.rfind("Protocol", 0) == 0 || text.find("disabled") != std::string_view::npos;
}

HttpResponse makeResponse(Transfer& t, CURLcode code) {
    HttpResponse r;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = int(status);
    if (code == CURLE_OK) {
        r.ok = t.isFile || (status >= 200 && status < 300);
        r.body = std::move(t.body);
        if (!r.ok) r.error = "HTTP status " + std::to_string(status);
        return r;
    }
    if (code == CURLE_OPERATION_TIMEDOUT)
        r.error = "timed out after " + secondsText(t.timeoutMs) + " s";
    else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        r.error = "answer larger than " + std::to_string(t.maxBytes) + " bytes";
    else if (code == CURLE_TOO_MANY_REDIRECTS)
        r.error = "too many redirects";
    else if (code == CURLE_UNSUPPORTED_PROTOCOL && refusedProtocol(t.errorText))
        // The first address was checked by send(): a refused protocol is a redirect's.
        r.error = "redirected to an address that is not http or https";
    else if (t.errorText[0] != '\0')
        r.error = t.errorText;
    else
        r.error = curl_easy_strerror(code);
    return r;
}

// [SECTION] The worker

class CurlHttpTransport final : public HttpTransport {
public:
    explicit CurlHttpTransport(const HttpClientSettings& settings) : settings_(settings) {
        initialiseCurlOnce();
        multi_ = curl_multi_init();
        if (!multi_) {
            Log::error("net: could not set up the HTTP client; every request will fail");
            return;
        }
        worker_ = std::thread([this] { run(); });
    }
    ~CurlHttpTransport() override {
        if (!multi_) return;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        curl_multi_wakeup(multi_);
        worker_.join();
        curl_multi_cleanup(multi_);
    }
    CurlHttpTransport(const CurlHttpTransport&) = delete;
    CurlHttpTransport& operator=(const CurlHttpTransport&) = delete;

    bool ready() const override { return multi_ != nullptr; }

    void start(HttpTransferOrder order) override {
        auto t = std::make_unique<Transfer>();
        t->id = order.id;
        t->isFile = isFileUrl(order.request.url);
        t->maxBytes = order.maxBytes;
        t->maxRedirects = order.maxRedirects;
        t->timeoutMs = order.timeoutMs;
        t->request = std::move(order.request);
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(t));
        }
        curl_multi_wakeup(multi_);
    }

    void cancel(std::uint64_t id) override {
        {
            std::lock_guard lock(mutex_);
            cancels_.push_back(id);
        }
        curl_multi_wakeup(multi_);
    }

    bool hasFinished() const override { return hasFinished_.load(std::memory_order_acquire); }

    void takeFinished(std::vector<HttpFinished>& out) override {
        std::lock_guard lock(mutex_);
        for (auto& f : finished_)
            out.push_back(std::move(f));
        finished_.clear();
        hasFinished_.store(false, std::memory_order_relaxed);
    }

    bool waitForAnswer(double timeoutSeconds) override {
        const auto timeout = std::chrono::duration<double>(std::max(0.0, timeoutSeconds));
        std::unique_lock lock(mutex_);
        return answered_.wait_for(lock, timeout, [this] { return !finished_.empty(); });
    }

private:
    void run(); // the worker's loop
    void startTransfer(std::unique_ptr<Transfer> transfer);
    void finishTransfers();
    void dropTransfer(std::uint64_t id);

    const HttpClientSettings settings_;

    // Shared with the worker, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable answered_;
    std::vector<std::unique_ptr<Transfer>> incoming_;
    std::vector<std::uint64_t> cancels_;
    std::vector<HttpFinished> finished_;
    bool stopping_ = false;
    std::atomic<bool> hasFinished_{false}; // lets an idle poll() skip the lock

    // The worker's own state.
    CURLM* multi_ = nullptr;
    std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> active_;
    std::vector<std::unique_ptr<Transfer>> takenIncoming_;
    std::vector<std::uint64_t> takenCancels_;
    std::thread worker_;
};

void CurlHttpTransport::run() {
    CURLM* multi = multi_;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            takenIncoming_.swap(incoming_);
            takenCancels_.swap(cancels_);
        }
        // Starts before cancels: a request cancelled right after send() is in both lists.
        for (auto& t : takenIncoming_)
            startTransfer(std::move(t));
        takenIncoming_.clear();
        for (std::uint64_t id : takenCancels_)
            dropTransfer(id);
        takenCancels_.clear();

        int running = 0;
        curl_multi_perform(multi, &running);
        finishTransfers();
        // Returns early on socket activity or curl_multi_wakeup (a request, a cancel, stop).
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& [id, t] : active_)
        curl_multi_remove_handle(multi, t->easy);
    active_.clear();
}

void CurlHttpTransport::startTransfer(std::unique_ptr<Transfer> t) {
    t->easy = curl_easy_init();
    const bool ready =
        t->easy && configure(*t, settings_) && curl_multi_add_handle(multi_, t->easy) == CURLM_OK;
    if (!ready) {
        HttpFinished f{t->id, {}, t->what()};
        f.response.error = "could not start the transfer";
        std::lock_guard lock(mutex_);
        finished_.push_back(std::move(f));
        hasFinished_.store(true, std::memory_order_release);
        answered_.notify_all();
        return;
    }
    const std::uint64_t id = t->id;
    active_.emplace(id, std::move(t));
}

void CurlHttpTransport::finishTransfers() {
    CURLM* multi = multi_;
    std::vector<HttpFinished> done;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        const CURLcode code = msg->data.result; // msg is invalid once the handle is removed
        done.push_back({t->id, makeResponse(*t, code), t->what()});
        dropTransfer(t->id);
    }
    if (done.empty()) return;
    std::lock_guard lock(mutex_);
    for (auto& f : done)
        finished_.push_back(std::move(f));
    hasFinished_.store(true, std::memory_order_release);
    answered_.notify_all();
}

void CurlHttpTransport::dropTransfer(std::uint64_t id) {
    auto it = active_.find(id);
    if (it == active_.end()) return; // finished already, or never started
    curl_multi_remove_handle(multi_, it->second->easy);
    active_.erase(it);
}

// [SECTION] Installing

std::unique_ptr<HttpTransport> openCurl(const HttpClientSettings& settings) {
    return std::make_unique<CurlHttpTransport>(settings);
}

const NetModule kModule = [] {
    NetModule m;
    m.open = &openCurl;
    return m;
}();

const bool kInstalled = (NetModule::install(kModule), true);

} // namespace
} // namespace kb
