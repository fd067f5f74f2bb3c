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
    ASSERT_TRUE(script) << error.line << ": " << error.message;
    const auto& c = script->commands;
    ASSERT_EQ(c.size(), 15u);
    EXPECT_EQ(c[0].kind, ScriptCommandKind::Load);
    EXPECT_EQ(c[0].line, 2);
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

// Scripts may set keys of their own with any type; a game key (fixed or built) with its own.
TEST(ScriptParse, PreferenceLinesThatFitTheKeyParse) {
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
    ASSERT_TRUE(splitScriptLine(R"(set pref string Name "Ann # \"Lee\" \\" # note)", words, error));
    EXPECT_EQ(words,
              (std::vector<std::string>{"set", "pref", "string", "Name", R"(Ann # "Lee" \)"}));
    ASSERT_TRUE(splitScriptLine("expect pref Name \"\"\r", words, error));
    EXPECT_EQ(words.back(), "");
}

} // namespace
