// The --config settings file: read with its defaults, and every address checked before the
// run uses it, so that a page the game opens or a place it reads is never a surprise.
//
// [SECTION] Address checks   http(s) and file:// addresses, and why one is refused
// [SECTION] Loading          the file, its keys and values

#include "data/settings.h"

#include "core/log.h"
#include "core/strings.h"
#include "data/json_fields.h"
#include "device/device.h"
#include "text/number_format.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace kb {
namespace {

// =====================================================================================
// [SECTION] Address checks
// =====================================================================================

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// The characters an address is written with: printable ASCII without the ones RFC 3986
// leaves out (a browser "repairs" a backslash into a slash, so the host it shows may not
// be the host it opens). A '%' must start a %XX escape.
std::string characterFault(std::string_view url) {
    for (std::size_t i = 0; i < url.size(); ++i) {
        const char c = url[i];
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return "it holds a control character";
        if (c == ' ') return "it holds a space (write it as %20)";
        if (u >= 0x80) return "it holds a character outside ASCII (percent-encode it)";
        if (std::strchr("\"<>\\^`{|}", c)) return std::string("it holds the character ") + c;
        if (c == '%' && (i + 2 >= url.size() || !isHexDigit(url[i + 1]) || !isHexDigit(url[i + 2])))
            return "it holds a '%' that does not start a %XX escape";
    }
    return {};
}

// The scheme before the first ':' in lower case; empty when there is none.
std::string schemeOf(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        if (!isAlnum(c) && c != '+' && c != '-' && c != '.') return {};
        scheme.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    }
    return scheme;
}

// A host name of dot-separated labels (one final dot allowed), an IPv4 address among
// them, or an IPv6 address in brackets.
bool isHostName(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        const std::string_view inside = host.substr(1, host.size() - 2);
        if (inside.find(':') == std::string_view::npos) return false;
        for (char c : inside)
            if (!isHexDigit(c) && c != ':' && c != '.') return false;
        return true;
    }
    if (!host.empty() && host.back() == '.') host.remove_suffix(1);
    if (host.empty() || host.size() > 253) return false;
    std::size_t label = 0;
    for (char c : host) {
        if (c == '.') {
            if (label == 0) return false;
            label = 0;
        } else if (isAlnum(c) || c == '-' || c == '_') {
            if (++label > 63) return false;
        } else {
            return false;
        }
    }
    return label > 0;
}

// Why an http:// or https:// address is refused; empty when it is accepted. User names and
// passwords ("http://name@host") are refused: a page of the game needs none, and
// "http://trusted.example@other.example" opens other.example.
std::string httpAddressFault(std::string_view url) {
    if (std::string fault = characterFault(url); !fault.empty()) return fault;
    const std::string scheme = schemeOf(url);
    if (scheme != "http" && scheme != "https")
        return scheme.empty()
                   ? "it has no scheme; only http:// and https:// addresses are allowed"
                   : "only http:// and https:// addresses are allowed, not " + scheme + ":";
    std::string_view rest = url.substr(scheme.size() + 1);
    if (rest.substr(0, 2) != "//") return "it has no host (write " + scheme + "://host/...)";
    rest.remove_prefix(2);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos)
        return "it carries a user name or password before '@'";
    std::string_view host = authority;
    std::optional<std::string_view> port;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return "its host is not a host name or an IP address";
        host = authority.substr(0, close + 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty() && after.front() != ':')
            return "its host is not a host name or an IP address";
        if (!after.empty()) port = after.substr(1);
    } else if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty()) return "it has no host";
    if (!isHostName(host)) return "its host is not a host name or an IP address";
    if (port) {
        bool number = !port->empty() && port->size() <= 5;
        unsigned value = 0;
        for (char c : *port) {
            number = number && c >= '0' && c <= '9';
            value = value * 10 + unsigned(c - '0');
        }
        if (!number || value == 0 || value > 65535)
            return "its port is not a number from 1 to 65535";
    }
    return {};
}

// Why a file:// address is refused; empty when it names a file inside `folder` (after "..",
// "." and symbolic links are resolved).
std::string fileAddressFault(std::string_view url, const std::filesystem::path& folder) {
    if (std::string fault = characterFault(url); !fault.empty()) return fault;
    std::string_view rest = url.substr(std::strlen("file://"));
    const std::size_t pathStart = rest.find('/');
    if (pathStart == std::string_view::npos) return "it names no file";
    const std::string_view host = rest.substr(0, pathStart);
    if (!host.empty() && !(host.size() == 9 && startsWithNoCase(host, "localhost")))
        return "a file:// address must name a file on this machine";
    const std::string_view encoded = rest.substr(pathStart);
    if (encoded.find_first_of("?#") != std::string_view::npos)
        return "a file:// address takes no query or fragment";
    std::string decoded;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            decoded.push_back(encoded[i]);
            continue;
        }
        const char c = char(hexValue(encoded[i + 1]) * 16 + hexValue(encoded[i + 2]));
        if (isControlOrSpace(c) && c != ' ') return "it holds an escaped control character";
        decoded.push_back(c);
        i += 2;
    }
    std::error_code fileError, folderError;
    const std::filesystem::path file = std::filesystem::weakly_canonical(decoded, fileError);
    const std::filesystem::path allowed = std::filesystem::weakly_canonical(folder, folderError);
    const std::filesystem::path inside = file.lexically_relative(allowed);
    if (fileError || folderError || inside.empty() || *inside.begin() == ".." ||
        *inside.begin() == ".")
        return "a file:// address must name a file inside " + allowed.string();
    return {};
}

// How an address is shown in the log: escaped, and without a user name or password.
std::string shownAddress(std::string_view url) {
    std::string shown(url);
    if (const std::size_t hostStart = shown.find("://"); hostStart != std::string::npos) {
        const std::size_t authorityEnd = shown.find_first_of("/?#", hostStart + 3);
        const std::size_t at = shown.rfind('@', authorityEnd);
        if (at != std::string::npos && at > hostStart)
            shown.replace(hostStart + 3, at - hostStart - 3, "***");
    }
    return escapeForLog(shown);
}

// Empties a refused address, with a warning that names the key, the value, the reason and
// what the run does without it.
void checkAddress(const char* key, std::string& url, const std::string& fault,
                  const char* consequence) {
    if (fault.empty()) return;
    Log::warning(std::string("settings: '") + key + "' refused \"" + shownAddress(url) +
                 "\": " + fault + "; left empty, " + consequence);
    url.clear();
}

// =====================================================================================
// [SECTION] Loading
// =====================================================================================

template <class T>
void read(const nlohmann::json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    try {
        out = it->get<T>();
    } catch (const nlohmann::json::exception&) {
        Log::warning(std::string("settings: '") + key + "' has the wrong type; using the default");
    }
}

// A number of the "ads" section within [low, high], or a warning naming its key.
bool readAdNumber(const nlohmann::json& j, const std::string& key, const char* name, double low,
                  double high, double& out) {
    auto it = j.find(name);
    if (it == j.end()) return false;
    if (!it->is_number() || !(it->get<double>() >= low && it->get<double>() <= high)) {
        Log::warning("settings: '" + key + name + "' must be a number from " + formatDefault(low) +
                     " to " + formatDefault(high) + "; using " + formatDefault(out));
        return false;
    }
    out = it->get<double>();
    return true;
}

void readAdNetwork(const nlohmann::json& ads, const char* network, AdNetworkSettings& out) {
    auto it = ads.find(network);
    if (it == ads.end()) return;
    const std::string key = std::string("ads.") + network + ".";
    if (!it->is_object()) {
        Log::warning("settings: 'ads." + std::string(network) +
                     "' must be an object; using the defaults");
        return;
    }
    for (auto k = it->begin(); k != it->end(); ++k)
        if (k.key() != "loadSeconds" && k.key() != "failureRate" && k.key() != "unitFailureRates")
            Log::warning("settings: unknown key '" + key + escapeForLog(k.key()) + "' is ignored");
    readAdNumber(*it, key, "loadSeconds", 0, 600, out.loadSeconds);
    readAdNumber(*it, key, "failureRate", 0, 1, out.failureRate);
    auto units = it->find("unitFailureRates");
    if (units == it->end()) return;
    if (!units->is_object()) {
        Log::warning("settings: '" + key + "unitFailureRates' must be an object; ignored");
        return;
    }
    for (auto u = units->begin(); u != units->end(); ++u) {
        double rate = out.failureRate; // a refused unit follows its network
        if (readAdNumber(*units, key + "unitFailureRates.", u.key().c_str(), 0, 1, rate))
            out.unitFailureRates[u.key()] = rate;
    }
}

void readAds(const nlohmann::json& j, AdSdkSettings& ads) {
    auto it = j.find("ads");
    if (it == j.end()) return;
    if (!it->is_object()) {
        Log::warning("settings: 'ads' must be an object; using the defaults");
        return;
    }
    for (auto k = it->begin(); k != it->end(); ++k)
        if (k.key() != "primary" && k.key() != "secondary")
            Log::warning("settings: unknown key 'ads." + escapeForLog(k.key()) + "' is ignored");
    readAdNetwork(*it, "primary", ads.primary);
    readAdNetwork(*it, "secondary", ads.secondary);
}

} // namespace

std::filesystem::path remoteConfigFolder() {
    // data/ and tests/ sit side by side in the source tree.
    return std::filesystem::path(KERBSIDE_DATA_DIR).parent_path() / "tests";
}

bool loadSettings(const std::filesystem::path& file, Settings& s, DataError& error) {
    s = Settings{};
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = {file.string(), "", "cannot be read"};
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json j;
    if (!parseJsonText(text.str(), file.string(), j, error)) return false;
    if (!j.is_object()) {
        error = {file.string(), "", "must be a JSON object of settings"};
        return false;
    }
    static const char* known[] = {
        "platform",     "applicationId",    "reachability", "launchBrowser",   "remoteConfigUrl",
        "analyticsUrl", "privacyPolicyUrl", "moreAppsUrl",  "storeDetailsUrl", "ads"};
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool found = false;
        for (const char* k : known)
            found = found || it.key() == k;
        if (!found)
            Log::warning("settings: unknown key '" + escapeForLog(it.key()) + "' is ignored");
    }
    read(j, "platform", s.platform);
    if (!Device::isKnownPlatformName(s.platform)) {
        Log::warning("settings: platform '" + escapeForLog(s.platform) +
                     "' is not Linux, Windows, OSX, Android or iOS; using Linux");
        s.platform = "Linux";
    }
    read(j, "applicationId", s.applicationId);
    read(j, "reachability", s.reachability);
    if (!reachabilityFromName(s.reachability)) {
        Log::warning("settings: reachability '" + escapeForLog(s.reachability) +
                     "' is not wifi, carrier or none; using wifi");
        s.reachability = "wifi";
    }
    read(j, "launchBrowser", s.launchBrowser);
    read(j, "remoteConfigUrl", s.remoteConfigUrl);
    // "file:answer.json" (no slashes) names a file beside the settings file, so that a
    // settings file in the source tree can point at its answer wherever the tree is.
    if (startsWithNoCase(s.remoteConfigUrl, "file:") &&
        !startsWithNoCase(s.remoteConfigUrl, "file:/") && s.remoteConfigUrl.size() > 5) {
        std::error_code ec;
        const auto folder = std::filesystem::absolute(file, ec).parent_path();
        s.remoteConfigUrl =
            "file://" + (folder / s.remoteConfigUrl.substr(5)).lexically_normal().string();
    }
    read(j, "analyticsUrl", s.analyticsUrl);
    read(j, "privacyPolicyUrl", s.privacyPolicyUrl);
    read(j, "moreAppsUrl", s.moreAppsUrl);
    read(j, "storeDetailsUrl", s.storeDetailsUrl);
    readAds(j, s.ads);

    // An empty address is "not used" and needs no check.
    auto fault = [](const std::string& url) {
        return url.empty() ? std::string() : httpAddressFault(url);
    };
    std::string remoteFault;
    if (startsWithNoCase(s.remoteConfigUrl, "file:"))
        remoteFault = startsWithNoCase(s.remoteConfigUrl, "file://")
                          ? fileAddressFault(s.remoteConfigUrl, remoteConfigFolder())
                          : "it has no host (write file:///path)";
    else
        remoteFault = fault(s.remoteConfigUrl);
    checkAddress("remoteConfigUrl", s.remoteConfigUrl, remoteFault,
                 "so no remote settings are read");
    checkAddress("analyticsUrl", s.analyticsUrl, fault(s.analyticsUrl), "so no analytics are sent");
    for (auto [key, url] : {std::pair{"privacyPolicyUrl", &s.privacyPolicyUrl},
                            std::pair{"moreAppsUrl", &s.moreAppsUrl},
                            std::pair{"storeDetailsUrl", &s.storeDetailsUrl}})
        checkAddress(key, *url, fault(*url), "so the garage hides its button");
    return true;
}

} // namespace kb
