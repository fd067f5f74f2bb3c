// The remote configuration: the one fetch, the checks an answer must pass, the cache
// file, and the typed reads.
//
// [SECTION] Answer checks
// [SECTION] Fetch and cache
// [SECTION] Typed reads

#include "remote/remote_config.h"

#include "core/log.h"
#include "core/strings.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <limits>
#include <system_error>

namespace kb {
namespace {

// [SECTION] Answer checks

// The deepest nesting of objects and arrays, counted before parsing so that a hostile
// answer ten thousand levels deep costs one pass and no recursion.
int nestingDepth(std::string_view body) {
    // Braces and brackets inside a JSON string are text, so the scan tracks quotes: {"a":"[["}
    // counts as 1 deep, while {"a":[{"b":2}]} counts as 3. Balance is left to the parser.
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : body) {
        if (inString) {
            // A backslash makes the next character plain, so the escaped quote in "a\"[" does not
            // end the string and the bracket after it is not counted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}

// Characters of UTF-8 text: every byte that does not continue a sequence.
std::size_t characterCount(std::string_view text) {
    // Continuation bytes have the form 10xxxxxx, so only they give 0x80 under the mask: "é" is the
    // bytes C3 A9 and counts once.
    std::size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

bool isFileUrl(std::string_view url) {
    return startsWithNoCase(url, "file://");
}

} // namespace

std::string_view originName(RemoteOrigin origin) {
    switch (origin) {
    case RemoteOrigin::Server:
        return "server";
    case RemoteOrigin::Cached:
        return "cached";
    case RemoteOrigin::Default:
        break;
    }
    return "default";
}

// The size and depth limits come before the parser sees the body. Each refusal sets `why` and
// returns before `into` is cleared, so `into` changes only for an accepted object.
bool RemoteConfig::parse(std::string_view body, Values& into, std::string& why) const {
    if (body.size() > settings_.maxBytes) {
        why = "the answer is larger than " + std::to_string(settings_.maxBytes) + " bytes";
        return false;
    }
    if (nestingDepth(body) > settings_.maxDepth) {
        why = "the answer is nested deeper than " + std::to_string(settings_.maxDepth) + " levels";
        return false;
    }
    // With exceptions turned off, the parser hands back a discarded value for malformed text, an
    // empty body included, instead of throwing.
    const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded()) {
        why = "the answer is not JSON";
        return false;
    }
    if (!json.is_object()) {
        why = "the answer is not a JSON object";
        return false;
    }
    into.clear();
    into.reserve(json.size());
    for (const auto& [key, item] : json.items()) {
        // A null, a float, an array or an object matches no branch and stays Kind::Other. Its key
        // is still stored, so a typed read logs the wrong kind rather than treating the key as
        // absent.
        Value v;
        if (item.is_boolean()) {
            v.kind = Value::Kind::Bool;
            v.boolean = item.get<bool>();
        } else if (item.is_number_integer() && !item.is_number_unsigned()) {
            v.kind = Value::Kind::Integer;
            v.integer = item.get<std::int64_t>();
            // The library parses non-negative integers as unsigned, so this branch gets the
            // negative ones, which are already held in 64 signed bits.
            v.integerInRange = true;
        } else if (item.is_number_unsigned()) {
            v.kind = Value::Kind::Integer;
            // An unsigned value can exceed the signed range: 9223372036854775808 is one too many,
            // so it is stored as 0 and marked out of range, and getInt() gives the fallback
            // instead of that 0.
            const auto u = item.get<std::uint64_t>();
            v.integerInRange = u <= std::uint64_t(std::numeric_limits<std::int64_t>::max());
            v.integer = v.integerInRange ? std::int64_t(u) : 0;
        } else if (item.is_string()) {
            v.kind = Value::Kind::String;
            v.text = item.get<std::string>();
        }
        into.emplace(key, std::move(v));
    }
    return true;
}

bool RemoteConfig::takeAnswer(std::string_view body, std::string& why) {
    // The new map replaces values_ as a whole, so keys that the new answer no longer holds
    // disappear instead of lingering from the earlier one.
    Values parsed;
    if (!parse(body, parsed, why)) return false;
    values_ = std::move(parsed);
    return true;
}

// [SECTION] Fetch and cache

RemoteConfig::RemoteConfig(HttpClient& http, RemoteConfigSettings settings)
    : http_(http), settings_(std::move(settings)) {}

// The callback given to http_ captures a raw `this`, so a request in flight must be cancelled
// before the object goes. answered() resets request_, so a finished one is not cancelled.
RemoteConfig::~RemoteConfig() {
    if (request_) http_.cancel(request_);
}

void RemoteConfig::fetch(Completed onDone) {
    // The callback is queued ahead of the early returns, so a call made while the fetch is in
    // flight simply joins the queue that complete() empties.
    if (onDone) waiting_.push_back(std::move(onDone));
    if (completed_) {
        deliverAtFrameStart_ = true;
        return;
    }
    if (started_) return;
    started_ = true;
    if (settings_.url.empty()) {
        Log::info("remote: no remoteConfigUrl; the configuration is the defaults");
        // completed_ stays false until frameStart() calls complete(), so completed() does not turn
        // true ahead of the delivery.
        deliverAtFrameStart_ = true;
        return;
    }
    Log::info("remote: fetching the configuration from " + loggableUrl(settings_.url));
    HttpRequest request{.url = settings_.url,
                        .timeoutSeconds = settings_.timeoutSeconds,
                        .maxResponseBytes = settings_.maxBytes,
                        .maxRedirects = settings_.maxRedirects};
    request_ = http_.send(std::move(request), [this](const HttpResponse& r) { answered(r); });
}

void RemoteConfig::answered(const HttpResponse& response) {
    request_ = {};
    const std::string where = loggableUrl(settings_.url);
    std::string why;
    // The chain stops at the first refusal. A file read is not judged by status, other addresses
    // must show exactly 200, and takeAnswer() runs only after both tests and fills `why` itself
    // when it refuses.
    if (!response.ok) {
        why = response.error;
    } else if (!isFileUrl(settings_.url) && response.status != 200) {
        why = "HTTP status " + std::to_string(response.status) + " (only 200 is taken)";
    } else if (takeAnswer(response.body, why)) {
        Log::info("remote: configuration from " + where + " with " +
                  std::to_string(values_.size()) + " keys (origin server)");
        // The raw body is cached only after takeAnswer() accepted it, so a bad answer cannot
        // replace the last good one.
        writeCache(response.body);
        complete(RemoteOrigin::Server);
        return;
    }
    std::string cacheWhy;
    if (readCache(cacheWhy)) {
        Log::warning("remote: the configuration from " + where + " was not taken (" + why +
                     "); the last good answer of an earlier run is read (origin cached)");
        complete(RemoteOrigin::Cached);
        return;
    }
    Log::warning("remote: the configuration from " + where + " was not taken (" + why + "); " +
                 cacheWhy + "; the configuration is the defaults");
    complete(RemoteOrigin::Default);
}

void RemoteConfig::complete(RemoteOrigin origin) {
    origin_ = origin;
    // takeAnswer() can also be called directly, so values may be present here; clearing them keeps
    // the reads in line with the origin.
    if (origin == RemoteOrigin::Default) values_.clear();
    completed_ = true;
    // The flag drops before the callbacks run, so that a fetch() made inside one can raise it
    // again.
    deliverAtFrameStart_ = false;
    // A callback may ask again; its completion then waits for the next frame.
    std::vector<Completed> callbacks;
    // Looping over waiting_ itself would break when a callback's fetch() pushes into it and the
    // vector reallocates.
    callbacks.swap(waiting_);
    for (Completed& c : callbacks)
        c(*this);
}

void RemoteConfig::frameStart() {
    if (!deliverAtFrameStart_) return;
    deliverAtFrameStart_ = false;
    // Not completed here means that fetch() found no address. Otherwise a fetch() came after
    // completion, and passing origin_ back keeps the origin as it was.
    complete(completed_ ? origin_ : RemoteOrigin::Default);
}

void RemoteConfig::writeCache(std::string_view body) const {
    if (settings_.cacheFile.empty()) return;
    std::filesystem::path temporary = settings_.cacheFile;
    temporary += ".tmp";
    std::error_code ec;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(body.data(), std::streamsize(body.size()));
        // Flushing before the test brings out write errors that buffering would hide, such as a
        // full disk.
        out.flush();
        if (!out) {
            Log::warning("remote: cannot write the cache " + printableForLog(temporary.string()));
            out.close();
            std::filesystem::remove(temporary, ec);
            return;
        }
    }
    std::filesystem::rename(temporary, settings_.cacheFile, ec);
    if (ec) {
        Log::warning("remote: cannot keep the cache " +
                     printableForLog(settings_.cacheFile.string()) + ": " + ec.message());
        // This call overwrites ec, so the rename's error has to be logged first.
        std::filesystem::remove(temporary, ec);
    }
}

bool RemoteConfig::readCache(std::string& why) {
    if (settings_.cacheFile.empty()) {
        why = "no cache is kept";
        return false;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(settings_.cacheFile, ec);
    if (ec) {
        why = "no answer of an earlier run is cached";
        return false;
    }
    // The size is tested before the buffer is allocated, so an oversized file costs no memory.
    if (size > settings_.maxBytes) {
        why = "the cached answer is larger than " + std::to_string(settings_.maxBytes) + " bytes";
        return false;
    }
    std::ifstream in(settings_.cacheFile, std::ios::binary);
    std::string body(std::size_t(size), '\0');
    in.read(body.data(), std::streamsize(size));
    // A short read sets the stream's fail state, so a file that shrank after file_size() is
    // refused rather than parsed with zero bytes at its end.
    if (!in) {
        why = "the cached answer cannot be read";
        return false;
    }
    std::string parseWhy;
    // The text passes the same checks again under the current settings, so a file accepted under a
    // larger maxDepth can be refused now.
    if (!takeAnswer(body, parseWhy)) {
        why = "the cached answer is damaged (" + parseWhy + ")";
        return false;
    }
    return true;
}

// [SECTION] Typed reads

const RemoteConfig::Value* RemoteConfig::find(std::string_view key) const {
    const auto it = values_.find(std::string(key));
    return it == values_.end() ? nullptr : &it->second;
}

void RemoteConfig::wrongKind(std::string_view key, std::string_view wanted) const {
    Log::warning("remote: '" + printableForLog(key) + "' is not " + std::string(wanted) +
                 "; its default is used");
}

int RemoteConfig::getInt(std::string_view key, int fallback) const {
    const Value* v = find(key);
    if (!v) return fallback;
    // 3000000000 fits 64 bits but not an int, so it is logged and gives the fallback, not a
    // wrapped number. 5.0 is a float in JSON and is refused too.
    if (v->kind == Value::Kind::Integer && v->integerInRange &&
        v->integer >= std::numeric_limits<int>::min() &&
        v->integer <= std::numeric_limits<int>::max())
        return int(v->integer);
    wrongKind(key, "an integer in the 32-bit range");
    return fallback;
}

bool RemoteConfig::getBool(std::string_view key, bool fallback) const {
    const Value* v = find(key);
    if (!v) return fallback;
    if (v->kind == Value::Kind::Bool) return v->boolean;
    wrongKind(key, "true or false");
    return fallback;
}

std::string RemoteConfig::getString(std::string_view key, std::string fallback) const {
    const Value* v = find(key);
    if (!v) return fallback;
    // A string over the limit is not cut short: the whole fallback is returned, and the fallback's
    // own length is not checked.
    if (v->kind == Value::Kind::String && characterCount(v->text) <= settings_.maxStringCharacters)
        return v->text;
    wrongKind(key, "a string of at most " + std::to_string(settings_.maxStringCharacters) +
                       " characters");
    return fallback;
}

} // namespace kb
