// The ad unit file: the shipped units, and refusals that name the file, the JSON path and
// the reason.

#include "data/ad_units.h"
#include "scenes/scenes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

using namespace kb;
using Json = nlohmann::json;

namespace {

// Runs parseAdUnitFile on the shipped text, which must give the expected units, and on damaged
// versions of it, which must give an error and no units. The refusal test parses the shipped text
// once, edits a fresh copy for each case and dumps it back to text for the parser. Both tests
// start from this reader, which returns an empty string when the file can't be opened, so a
// missing file shows up as a failed parse.
std::string shippedText() {
    std::ifstream in(dataDirectory() / "ad_units.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AdUnitFile, ShippedUnitsFillEveryPlacement) {
    const AdUnitFileResult r = parseAdUnitFile(shippedText(), "ad_units.json");
    ASSERT_TRUE(r.units) << r.error.message();
    EXPECT_EQ(r.units->primaryBanner, "primary-banner");
    // Entry 2 is the low tier here and entry 0 of the rewarded array is the high one, so a
    // reversed order fails.
    EXPECT_EQ(r.units->primaryInterstitial[2], "primary-interstitial-low");
    EXPECT_EQ(r.units->primaryRewarded[0], "primary-rewarded-high");
    EXPECT_EQ(r.units->secondaryGame, "kerbside-secondary");
    EXPECT_EQ(r.units->secondaryRewarded, "Rewarded_Android");
}

TEST(AdUnitFile, BadFilesAreRefusedNamingFieldAndReason) {
    struct Case {
        const char* name;
        std::function<void(Json&)> edit;
        const char* field;
        const char* reason; // a fragment
    };
    // Writing a misspelt key leaves the correct one in place, so "banerr" is an unknown field and
    // not a missing banner. The duplicate case expects interstitialLow as the field and
    // interstitialHigh inside the reason.
    const Case cases[] = {
        {"missing network", [](Json& j) { j.erase("secondary"); }, "secondary", "missing field"},
        {"unknown network", [](Json& j) { j["tertiary"] = Json::object(); }, "tertiary",
         "unknown field"},
        {"missing unit", [](Json& j) { j["primary"].erase("rewardedMedium"); },
         "primary.rewardedMedium", "missing field"},
        {"misspelt unit", [](Json& j) { j["primary"]["banerr"] = "x"; }, "primary.banerr",
         "unknown field"},
        {"network of a word", [](Json& j) { j["primary"] = "primary-banner"; }, "primary",
         "expected an object"},
        {"unit of a number", [](Json& j) { j["secondary"]["game"] = 12; }, "secondary.game",
         "expected a string"},
        {"empty unit", [](Json& j) { j["primary"]["squareBanner"] = ""; }, "primary.squareBanner",
         "must not be empty"},
        {"unit with a space", [](Json& j) { j["secondary"]["rewarded"] = "Rewarded Android"; },
         "secondary.rewarded", "without spaces"},
        {"unit too long", [](Json& j) { j["primary"]["banner"] = std::string(101, 'b'); },
         "primary.banner", "too long"},
        {"two placements on one unit",
         [](Json& j) { j["primary"]["interstitialLow"] = "primary-interstitial-high"; },
         "primary.interstitialLow", "as primary.interstitialHigh"},
    };
    // The flags make a parse error throw and let the file hold comments, which dump() then drops.
    const Json good = Json::parse(shippedText(), nullptr, true, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copying keeps the edits from piling up, so a case has one fault and one possible field
        // to report.
        Json j = good;
        c.edit(j);
        const AdUnitFileResult r = parseAdUnitFile(j.dump(), "ad_units.json");
        ASSERT_FALSE(r.units);
        EXPECT_EQ(r.error.file, "ad_units.json");
        EXPECT_EQ(r.error.field, c.field);
        EXPECT_NE(r.error.reason.find(c.reason), std::string::npos) << r.error.message();
    }
    // The same unit on both networks is allowed: each network has its own names.
    Json shared = good;
    // Both names are legal alone, and "primary-banner" is already the primary banner.
    shared["secondary"]["game"] = "primary-banner";
    EXPECT_TRUE(parseAdUnitFile(shared.dump(), "ad_units.json").units);
    // Valid JSON with the wrong root, then text cut off inside an object.
    EXPECT_FALSE(parseAdUnitFile("[]", "ad_units.json").units);
    EXPECT_FALSE(parseAdUnitFile("{\"primary\": {", "ad_units.json").units);
}

} // namespace
