// The script language: what parses, and how a bad line is refused.

#include "app/script.h"

#include <gtest/gtest.h>

using namespace kb;

namespace {

TEST(ScriptParse, EveryCommandParsesIntoItsParts) {
    ScriptError error;
    auto script = parseScript("# a comment line\n"
                              "load Garage_Baked\n"
                              "wait 1.5   # trailing comment\n"
                              "frames 3\n"
                              "tap Canvas/Pause/Resume\n"
                              "call GamePlayManager.setCar 2 \"two words\"\n"
                              "hold gas 2\n"
                              "autopilot on\n"
                              "until scene GameOver 30\n"
                              "expect scene Day\n"
                              "expect pref \"Normal Visit\" 1\n"
                              "expect field TriggeringManager.carHealth 4\n"
                              "expect active GamePlayManager.pausePanel false\n"
                              "set pref float TotalEarning 100.5\n"
                              "set date 2024-02-29\n"
                              "\n"
                              "screenshot shots/garage.png\n",
                              error);
    // Asserted before the script is dereferenced; on failure the parser's own line number and
    // reason are printed.
    ASSERT_TRUE(script) << error.line << ": " << error.message;
    const auto& c = script->commands;
    // The size must stop the test when it is wrong, because the indexing below would read past the
    // end of a shorter vector.
    ASSERT_EQ(c.size(), 15u);
    EXPECT_EQ(c[0].kind, ScriptCommandKind::Load);
    EXPECT_EQ(c[0].line, 2);
    // Which members are filled depends on the command: wait and until fill seconds, frames fills
    // count, and call is split at the dot into target and member, with quotes removed from its
    // arguments. The words on/off and true/false both end up in flag.
    EXPECT_EQ(c[1].seconds, 1.5);
    EXPECT_EQ(c[2].count, 3);
    EXPECT_EQ(c[3].target, "Canvas/Pause/Resume");
    EXPECT_EQ(c[4].target, "GamePlayManager");
    EXPECT_EQ(c[4].member, "setCar");
    EXPECT_EQ(c[4].args, (std::vector<std::string>{"2", "two words"}));
    EXPECT_EQ(c[5].target, "gas");
    EXPECT_TRUE(c[6].flag);
    EXPECT_EQ(c[7].target, "GameOver");
    EXPECT_EQ(c[7].seconds, 30);
    EXPECT_EQ(c[9].target, "Normal Visit");
    EXPECT_EQ(c[9].value, "1");
    EXPECT_EQ(c[10].member, "carHealth");
    EXPECT_FALSE(c[11].flag);
    EXPECT_EQ(c[12].prefType, ScriptPrefType::Float);
    EXPECT_EQ(c[13].date, (CalendarDate{2024, 2, 29}));
    EXPECT_EQ(c[14].line, 17);
}

TEST(ScriptParse, BadLinesAreRefusedWithTheirNumber) {
    struct Case {
        const char* line;
        const char* fragment;
    };
    // Each fragment is only part of the expected message. The numeric cases sit just outside a
    // type: 99999999999 is too large for a 32-bit int, 1e40 is beyond the largest float (about
    // 3.4e38), and 2023 is no leap year, so its 29 February is refused while that of 2024 parses
    // in the test above.
    const Case cases[] = {
        {"jump 3", "unknown command 'jump'"},
        {"wait", "wait SECONDS"},
        {"wait soon", "not a number of seconds"},
        {"wait -1", "not a number of seconds"},
        {"frames 2.5", "not a number of frames"},
        {"hold throttle 2", "not a control"},
        {"autopilot maybe", "on or off"},
        {"until GameOver 3", "until scene NAME SECONDS"},
        {"call NoDot", "not Class.operation"},
        {"call .op", "not Class.operation"},
        {"expect pref Key", "expect pref KEY VALUE"},
        {"expect active Canvas yes", "true or false"},
        {"expect colour red", "expect scene|pref|field|active"},
        {"set pref int Coins 1.5", "not an int"},
        {"set pref int Coins 99999999999", "not an int"},
        {"set pref float Coins 1e40", "not a float"},
        {"set pref bool Flag 1", "not a type"},
        // The game's keys take only the type they are stored with.
        {"set pref int selectedLevel 5", "selectedLevel is stored as float, not int"},
        {"set pref string TotalEarning 5", "TotalEarning is stored as float, not string"},
        {"set pref float GameStatus 1", "GameStatus is stored as int, not float"},
        {"set pref float Vehicle3 1", "Vehicle3 is stored as int, not float"},
        {"expect pref GameStatus 0.5", "'0.5' is not an int (GameStatus is stored as int)"},
        {"expect pref sound loud", "'loud' is not a float (sound is stored as float)"},
        {"set date 2023-02-29", "not a date"},
        {"screenshot shot.jpg", ".png"},
        {"load \"Open quote", "not closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptError error;
        const std::string text = std::string("frames 1\n\n") + c.line + "\nframes 1\n";
        EXPECT_FALSE(parseScript(text, error));
        EXPECT_EQ(error.line, 3);
        EXPECT_NE(error.message.find(c.fragment), std::string::npos) << error.message;
    }
}

// One line runs at most 10 hours of game time (36000 s, or 2160000 frames at 60 a second):
// a typo of a huge number is refused before the run, as are nan, inf and negative times.
TEST(ScriptParse, TimeOnALineIsBoundedToTenHours) {
    struct Case {
        const char* line;
        const char* refused; // nullptr: the line parses with exactly the bound
    };
    // The pairs sit on either side of each limit. 9223372036854775807 still fits a signed 64-bit
    // integer, so it is read and then refused by the ten-hour bound; one more does not fit and is
    // not a number at all. In the same way 1e300 is a valid double that is too long, while 1e400
    // overflows a double.
    const Case cases[] = {
        {"frames 2160000", nullptr},
        {"frames 2160001", "'2160001' frames is more than 10 hours of game time (2160000 frames"},
        {"frames 9223372036854775807", "more than 10 hours of game time"},
        {"frames 9223372036854775808", "not a number of frames"},
        {"frames -1", "not a number of frames"},
        {"wait 36000", nullptr},
        {"wait 36000.001", "'36000.001' seconds is more than 10 hours of game time (36000 s)"},
        {"wait 1e300", "more than 10 hours"},
        {"wait 1e400", "not a number of seconds"},
        {"wait nan", "not a number of seconds"},
        {"wait inf", "not a number of seconds"},
        {"wait -0.5", "not a number of seconds"},
        {"hold gas 36000", nullptr},
        {"hold brake 36001", "more than 10 hours"},
        {"hold left -inf", "not a number of seconds"},
        {"hold right NaN", "not a number of seconds"},
        {"until scene GameOver 36000", nullptr},
        {"until scene GameOver 1e300", "more than 10 hours"},
        {"until scene GameOver infinity", "not a number of seconds"},
        {"until scene GameOver -1", "not a number of seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptError error;
        const auto script = parseScript(std::string("frames 1\n\n") + c.line + "\n", error);
        if (!c.refused) {
            ASSERT_TRUE(script) << error.message;
            const ScriptCommand& parsed = script->commands.back();
            // The last command is the case's own line, as the leading frames 1 comes first. A
            // frames line carries its bound in count and the other commands carry it in seconds,
            // so either match will do.
            EXPECT_TRUE(parsed.count == kScriptMaxFrames || parsed.seconds == kScriptMaxSeconds);
            continue;
        }
        EXPECT_FALSE(script);
        EXPECT_EQ(error.line, 3);
        EXPECT_NE(error.message.find(c.refused), std::string::npos) << error.message;
    }
}

// A message quotes at most 200 characters of what the script wrote, then the whole length.
TEST(ScriptParse, LongWordsAreCutInMessages) {
    // 10485760 is 10 × 1024 × 1024, so each word below is at least 10 MB long.
    const std::string huge(10485760, '9');
    struct Case {
        std::string line;
        const char* reason;
    };
    // The quoted word is cut but the reason after it must survive whole, so most fragments begin
    // at the closing quote.
    const Case cases[] = {
        {"wait " + huge, "' is not a number of seconds"},
        {"frames " + huge, "' is not a number of frames"},
        {"jump" + huge, "unknown command 'jump9"},
        {"set pref int Coins x" + huge, "' is not an int"},
        {"expect pref GameStatus x" + huge, "' is not an int (GameStatus is stored as int)"},
    };
    for (const Case& c : cases) {
        // The trace shows the reason and not the line, which would put 10 MB into the test's
        // output.
        SCOPED_TRACE(c.reason);
        ScriptError error;
        EXPECT_FALSE(parseScript(c.line, error));
        // The limit counts bytes and leaves room for 200 quoted characters, the three-byte
        // ellipsis, the length note and the longest reason here.
        EXPECT_LT(error.message.size(), 300u) << error.message.substr(0, 400);
        EXPECT_NE(error.message.find(c.reason), std::string::npos) << error.message;
        // Only the end of the length note is checked, since the total differs by case: the word
        // jump makes it 10485764, a leading x makes it 10485761.
        EXPECT_NE(error.message.find(" characters)"), std::string::npos) << error.message;
    }
    ScriptError error;
    EXPECT_FALSE(parseScript("wait " + huge, error));
    EXPECT_EQ(error.message,
              "'" + std::string(200, '9') + "… (10485760 characters)' is not a number of seconds");
}

TEST(ScriptParse, EchoCutsAtTwoHundredCharactersNeverInsideOne) {
    struct Case {
        std::string text;
        std::string echoed;
    };
    const std::string e = "\u00e9"; // two bytes in UTF-8
    std::string e200, e300;
    for (int i = 0; i < 200; ++i)
        e200 += e;
    e300 = e200;
    for (int i = 0; i < 100; ++i)
        e300 += e;
    // Length is counted in characters, not bytes: 200 two-byte letters take 400 bytes and still
    // pass uncut. In the last case the 200th character occupies bytes 200 and 201, so a cut after
    // 200 bytes would leave half a letter.
    const Case cases[] = {
        {"", ""},
        {std::string(200, 'a'), std::string(200, 'a')},
        {std::string(201, 'a'), std::string(200, 'a') + "… (201 characters)"},
        {e200, e200},
        {e300, e200 + "… (300 characters)"},
        {std::string(199, 'a') + e + "b", std::string(199, 'a') + e + "… (201 characters)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scriptEcho(c.text), c.echoed) << c.text.size();
}

// Scripts may set keys of their own with any type; a game key (fixed or built) with its own.
TEST(ScriptParse, PreferenceLinesThatFitTheKeyParse) {
    // The type rule covers only names that match a game key exactly. Vehicle12 must be an int, but
    // Vehicle03, with its leading zero, is not one of the built keys and so may hold a string.
    for (const char* line : {"set pref float selectedLevel 5", "set pref int Vehicle12 1",
                             "set pref float GetThisCar4 2", "set pref string LastReward_0 x",
                             "set pref string Vehicle03 x", "set pref int MyTestKey 5",
                             "set pref string MyTestKey five", "expect pref GameStatus 1",
                             "expect pref TotalEarning 1500.5", "expect pref TestKey anything"}) {
        ScriptError error;
        EXPECT_TRUE(parseScript(line, error)) << line << ": " << error.message;
    }
}

TEST(ScriptParse, QuotesHoldSpacesHashesAndEscapes) {
    std::vector<std::string> words;
    std::string error;
    // Inside quotes a hash is plain text and a backslash escapes a quote or another backslash; the
    // hash after the closing quote starts a comment, so note is not a word.
    ASSERT_TRUE(splitScriptLine(R"(set pref string Name "Ann # \"Lee\" \\" # note)", words, error));
    EXPECT_EQ(words,
              (std::vector<std::string>{"set", "pref", "string", "Name", R"(Ann # "Lee" \)"}));
    // An empty pair of quotes still counts as a word, and the carriage return of a Windows line
    // ending must not become part of it or a word of its own.
    ASSERT_TRUE(splitScriptLine("expect pref Name \"\"\r", words, error));
    EXPECT_EQ(words.back(), "");
}

} // namespace
