// The --config settings file: values are read, a file that cannot be used is refused with
// the place and the reason, keeping every default, an address the run must not use is
// refused and emptied, and outside text reaches the log escaped.

#include "core/log.h"
#include "data/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace kb {
namespace {

namespace fs = std::filesystem;

fs::path writeConfig(const std::string& name, const std::string& text) {
    const fs::path file =
        fs::temp_directory_path() / ("kb-settings-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream(file) << text;
    return file;
}

// `text` as a JSON string literal.
std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out.push_back('\\');
        if (c == '\n')
            out.append("\\n");
        else
            out.push_back(c);
    }
    return out + "\"";
}

// A file:// address of `relative` inside the folder a remote config may be read from.
std::string testFolderUrl(const std::string& relative) {
    return "file://" + (remoteConfigFolder() / relative).string();
}

TEST(SettingsFile, ReadsItsValuesAndKeepsDefaultsForTheRest) {
    const fs::path file = writeConfig("good.json", R"({"platform": "Linux", "reachability": "none",
        "remoteConfigUrl": )" + jsonString(testFolderUrl("data/remote.json")) +
                                                       R"(, "ads": {"primary": {"failureRate": 0.25,
        "unitFailureRates": {"unit-b": 1}}, "secondary": {"loadSeconds": 0.5}}})");
    Settings s;
    DataError error;
    ASSERT_TRUE(loadSettings(file, s, error)) << error.message();
    EXPECT_EQ(s.platform, "Linux");
    EXPECT_EQ(s.reachability, "none");
    EXPECT_EQ(s.remoteConfigUrl, testFolderUrl("data/remote.json"));
    EXPECT_EQ(s.applicationId, Settings{}.applicationId);
    EXPECT_EQ(s.ads.primary.failureRateOf("unit-a"), 0.25);
    EXPECT_EQ(s.ads.primary.failureRateOf("unit-b"), 1);
    EXPECT_EQ(s.ads.primary.loadSeconds, 1);
    EXPECT_EQ(s.ads.secondary.loadSeconds, 0.5);
    EXPECT_EQ(s.ads.secondary.failureRate, 0);
    fs::remove(file);
}

// A platform or an ad-network value the run cannot use is refused with its key, and the
// default (the desktop, the shipped network timings) stays.
TEST(SettingsFile, ABadPlatformOrAdValueIsRefusedWithItsKey) {
    struct Case {
        const char* json;
        const char* warning;
    };
    const Case cases[] = {
        {R"({"platform": "IPhonePlayer"})", "platform 'IPhonePlayer' is not"},
        {R"({"platform": "android"})", "platform 'android' is not"},
        {R"({"ads": {"primary": {"loadSeconds": -1}}})", "'ads.primary.loadSeconds' must be"},
        {R"({"ads": {"secondary": {"loadSeconds": "2"}}})", "'ads.secondary.loadSeconds' must be"},
        {R"({"ads": {"primary": {"failureRate": 1.5}}})", "'ads.primary.failureRate' must be"},
        {R"({"ads": {"primary": {"unitFailureRates": {"u": -0.1}}}})",
         "'ads.primary.unitFailureRates.u' must be"},
        {R"({"ads": {"primary": {"unitFailureRates": [1]}}})",
         "unitFailureRates' must be an object"},
        {R"({"ads": {"tertiary": {}}})", "unknown key 'ads.tertiary'"},
        {R"({"ads": {"primary": {"fill": 1}}})", "unknown key 'ads.primary.fill'"},
        {R"({"ads": 3})", "'ads' must be an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const fs::path file = writeConfig("bad-ads.json", c.json);
        LogCapture log;
        Settings s;
        DataError error;
        ASSERT_TRUE(loadSettings(file, s, error)) << error.message();
        EXPECT_TRUE(log.contains(c.warning)) << log.text();
        EXPECT_EQ(log.count(LogLevel::Warning), 1) << log.text();
        EXPECT_EQ(s.platform, "Linux");
        EXPECT_EQ(s.ads.primary.loadSeconds, 1);
        EXPECT_EQ(s.ads.secondary.loadSeconds, 2);
        EXPECT_EQ(s.ads.primary.failureRateOf("u"), 0);
        fs::remove(file);
    }
}

// "file:NAME" is read beside the settings file, and still only inside the tests folder.
TEST(SettingsFile, ARemoteAnswerBesideTheSettingsFileIsFoundWhereverTheTreeIs) {
    Settings s;
    DataError error;
    ASSERT_TRUE(loadSettings(remoteConfigFolder() / "e2e/remote.json", s, error))
        << error.message();
    EXPECT_EQ(s.remoteConfigUrl, testFolderUrl("e2e/remote_answer.json"));
    LogCapture log;
    const fs::path outside = writeConfig("beside.json", R"({"remoteConfigUrl": "file:a.json"})");
    ASSERT_TRUE(loadSettings(outside, s, error)) << error.message();
    EXPECT_EQ(s.remoteConfigUrl, "");
    EXPECT_TRUE(log.contains("remoteConfigUrl")) << log.text();
    fs::remove(outside);
}

TEST(SettingsFile, AFileThatCannotBeUsedIsRefusedWithItsPlace) {
    struct Case {
        const char* name;
        const char* text; // nullptr: no file at all
        int line, column;
        const char* reasonStart;
    };
    const Case cases[] = {
        {"missing", nullptr, 0, 0, "cannot be read"},
        {"syntax", "{\n  \"platform\" \"Linux\"\n}", 2, 20, "not valid JSON: syntax error"},
        {"array", "[1, 2]", 0, 0, "must be a JSON object"},
    };
    for (const Case& c : cases) {
        const fs::path file = c.text ? writeConfig(c.name, c.text)
                                     : fs::temp_directory_path() / "kb-settings-none.json";
        Settings s;
        s.platform = "changed";
        DataError error;
        EXPECT_FALSE(loadSettings(file, s, error)) << c.name;
        EXPECT_EQ(error.file, file.string()) << c.name;
        EXPECT_EQ(error.line, c.line) << c.name;
        EXPECT_EQ(error.column, c.column) << c.name;
        EXPECT_EQ(error.reason.rfind(c.reasonStart, 0), 0u) << c.name << ": " << error.reason;
        EXPECT_EQ(s.platform, Settings{}.platform) << c.name;
        if (c.text) fs::remove(file);
    }
}

TEST(SettingsFile, AddressesAreCheckedAtLoad) {
    struct Case {
        const char* key;
        std::string value;
        const char* reason; // nullptr: accepted as written
    };
    const Case cases[] = {
        {"privacyPolicyUrl", "file:///etc/passwd", "only http:// and https:// addresses"},
        {"moreAppsUrl", "javascript:alert(1)", "not javascript:"},
        {"moreAppsUrl", "kerbside.example/apps", "no scheme"},
        {"analyticsUrl", "ftp://stats.kerbside.example/", "not ftp:"},
        {"storeDetailsUrl", "https:///details?id=", "no host"},
        {"storeDetailsUrl", "https:details?id=", "no host"},
        {"storeDetailsUrl", "https://:443/details", "no host"},
        {"moreAppsUrl", "http://store.kerbside.example@evil.example/", "user name or password"},
        {"moreAppsUrl", "http://evil.example\\@store.kerbside.example/", "character \\"},
        {"moreAppsUrl", "http://store..kerbside.example/", "not a host name"},
        {"moreAppsUrl", "http://store.kerbside.example:99999/", "port"},
        {"privacyPolicyUrl", "https://kerbside.example/privacy policy", "space"},
        {"privacyPolicyUrl", "https://kerbside.example/100%", "%XX"},
        {"analyticsUrl", "https://stats.kerbside.example/\nerror: forged", "control character"},
        {"remoteConfigUrl", "file:///etc/shadow", "inside"},
        {"remoteConfigUrl", testFolderUrl("../src/data/settings.cpp"), "inside"},
        {"remoteConfigUrl", testFolderUrl("data/%2e%2e/%2e%2e/README.md"), "inside"},
        {"remoteConfigUrl", "file://files.example" + remoteConfigFolder().string() + "/a.json",
         "on this machine"},
        {"remoteConfigUrl", "javascript:alert(1)", "not javascript:"},
        // Accepted.
        {"privacyPolicyUrl", "HTTPS://Kerbside.example:8443/privacy?lang=en#top", nullptr},
        {"moreAppsUrl", "http://[::1]:8080/apps", nullptr},
        {"analyticsUrl", "http://127.0.0.1/collect", nullptr},
        {"storeDetailsUrl", "", nullptr}, // empty: no button, no warning
        {"remoteConfigUrl", "https://config.kerbside.example/remote.json", nullptr},
        {"remoteConfigUrl", testFolderUrl("data/remote%20config.json"), nullptr},
        {"remoteConfigUrl", "file://localhost" + remoteConfigFolder().string() + "/r.json",
         nullptr},
    };
    const std::map<std::string, std::string Settings::*> fields = {
        {"privacyPolicyUrl", &Settings::privacyPolicyUrl},
        {"moreAppsUrl", &Settings::moreAppsUrl},
        {"storeDetailsUrl", &Settings::storeDetailsUrl},
        {"analyticsUrl", &Settings::analyticsUrl},
        {"remoteConfigUrl", &Settings::remoteConfigUrl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        const fs::path file =
            writeConfig("address.json", "{" + jsonString(c.key) + ": " + jsonString(c.value) + "}");
        LogCapture log;
        Settings s;
        DataError error;
        ASSERT_TRUE(loadSettings(file, s, error)) << error.message();
        const std::string& loaded = s.*fields.at(c.key);
        if (c.reason) {
            EXPECT_EQ(loaded, "");
            EXPECT_TRUE(log.contains(std::string("'") + c.key + "' refused")) << log.text();
            EXPECT_TRUE(log.contains(c.reason)) << log.text();
            EXPECT_EQ(log.count(LogLevel::Warning), 1);
        } else {
            EXPECT_EQ(loaded, c.value);
            EXPECT_EQ(log.count(LogLevel::Warning), 0) << log.text();
        }
        // One line per warning: nothing from the file starts a line of its own.
        EXPECT_FALSE(log.contains("\nerror: forged")) << log.text();
        fs::remove(file);
    }
}

TEST(SettingsFile, TextFromTheFileIsLoggedEscaped) {
    struct Case {
        const char* json;
        const char* shown;
    };
    const Case cases[] = {
        {R"({"colour\nerror: forged": 1})", "unknown key 'colour\\nerror: forged'"},
        {R"({"reachability": "wifi\r\u001b[2Jerror: forged"})",
         "reachability 'wifi\\r\\x1B[2Jerror: forged'"},
        {R"({"moreAppsUrl": "http://name:secret@evil.example/\t"})",
         "refused \"http://***@evil.example/\\t\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const fs::path file = writeConfig("escaped.json", c.json);
        LogCapture log;
        Settings s;
        DataError error;
        ASSERT_TRUE(loadSettings(file, s, error)) << error.message();
        EXPECT_TRUE(log.contains(c.shown)) << log.text();
        EXPECT_FALSE(log.contains("\nerror:")) << log.text();
        EXPECT_FALSE(log.contains("secret")) << "a password never reaches the log";
        fs::remove(file);
    }
}

} // namespace
} // namespace kb
