// The daily-reward panel: one claim per calendar day, the seven-day run and its restart
// after a missed day, the double claim, the stored keys, and a bad table file.

#include "core/calendar.h"
#include "core/core.h"
#include "data/daily_reward_table.h"
#include "garage/daily_reward.h"
#include "prefs/prefs.h"
#include "scenes/scenes.h"
#include "state/keys.h"
#include "ui/text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kb {
namespace {

// Plays the daily-reward panel through a fixed calendar, with an in-memory pref store and a table
// set in code, then tests the reader of the table file by itself. A test moves the date with on(),
// asks payableDay what is due, claims, and compares the stored keys. Date and prefs together
// decide the result, so the same panel object can live through many days. The seven amounts all
// differ, so the sum paid also tells which day was paid.
const std::vector<int> kTable{100, 200, 300, 400, 750, 600, 1500};

struct DailyRewardTest : ::testing::Test {
    LogCapture log;
    // Declared before engine, which is given a raw pointer to it: members are destroyed in reverse
    // order, so the store outlives the engine.
    std::unique_ptr<PrefStore> store = PrefStore::inMemory();
    Engine engine;
    DailyReward* panel = nullptr;

    DailyRewardTest() {
        engine.setService<PrefStore>(store.get());
        engine.registerScene("Panel", [this](Scene& s) {
            GameObject& o = s.createObject("DailyRewardPanel");
            panel = &o.addComponent<DailyReward>();
            panel->dayCoins = kTable;
            GameObject& status = s.createObject("Status", &o);
            panel->statusText = &status.addComponent<Text>();
            panel->claimButton = &s.createObject("Claim", &o);
        });
        // The date is fixed before the panel exists, so the machine's real date cannot affect it.
        on("2026-03-01");
        engine.loadSceneNow("Panel");
    }
    ~DailyRewardTest() override {
        engine.shutdown();
        // The fixed date is shared by the whole process; left in place it would reach other tests.
        Calendar::setFixed(std::nullopt);
    }
    static void on(const char* date) { Calendar::setFixed(CalendarDate::parse(date)); }
    PrefStore& prefs() { return *store; }
    float coins() { return prefs().getFloat(keys::TotalEarning); }
};

TEST_F(DailyRewardTest, ClaimsFollowTheCalendar) {
    struct Step {
        const char* date;
        bool doubled;
        int day; // day paid; 0: nothing payable
        float paid;
    };
    const Step steps[] = {
        {"2026-03-01", false, 1, 100},  {"2026-03-01", false, 0, 0}, // once a day
        {"2026-03-02", false, 2, 200},  {"2026-03-03", false, 3, 300},
        {"2026-03-04", true, 4, 800},   {"2026-03-04", true, 0, 0}, // the double is the claim
        {"2026-03-05", false, 5, 750},  {"2026-03-06", false, 6, 600},
        {"2026-03-07", false, 7, 1500}, {"2026-03-08", false, 1, 100}, // a new run after 7
        {"2026-03-09", false, 2, 200},  {"2026-03-11", false, 1, 100}, // missed the 10th
        {"2026-03-12", false, 2, 200},  {"2026-02-27", false, 0, 0},   // the clock went back
    };
    // A balance other than zero, so PreTotalEarning is seen to be copied: the first claim stores
    // 50 there and leaves 150.
    prefs().setFloat(keys::TotalEarning, 50);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.date);
        on(s.date);
        // Asked right after the date changes and with no refresh, so the day due is worked out at
        // the call and not kept from earlier.
        EXPECT_EQ(panel->payableDay(), s.day);
        const float before = coins();
        if (s.doubled)
            panel->doubleClaim();
        else
            panel->Claim();
        EXPECT_FLOAT_EQ(coins() - before, s.paid);
        // Holds after a refused claim as well as a paid one, including the step where the clock
        // went back.
        EXPECT_EQ(panel->payableDay(), 0);
        EXPECT_EQ(panel->claimButton->activeSelf(), false);
        // A refused claim leaves the keys of the last paid one, so they would not match this
        // step's values.
        if (s.day == 0) continue;
        EXPECT_EQ(prefs().getInt(keys::DayCounter), s.day);
        EXPECT_EQ(prefs().getFloat(keys::PreTotalEarning), before);
        // Holds the sum actually paid: 800 on the doubled fourth day, twice the table's 400.
        EXPECT_EQ(prefs().getFloat(keys::DailyReward), s.paid);
        EXPECT_EQ(prefs().getString("LastRewardTime_0"), s.date);
        EXPECT_EQ(prefs().typeOf(keys::DayCounter), PrefType::Int);
    }
    EXPECT_EQ(prefs().getInt(keys::Car5), 1);
    EXPECT_EQ(prefs().getInt("Vehicle5"), 0);                   // day 5's prize is its coins
    EXPECT_EQ(prefs().getString("LastReward_0"), "2026-03-11"); // the running run began
    EXPECT_EQ(panel->statusText->text, "COME BACK TOMORROW");
}

TEST_F(DailyRewardTest, Car5IsWrittenOnlyByTheFifthDay) {
    for (const char* d : {"2026-03-01", "2026-03-02", "2026-03-03", "2026-03-04"}) {
        on(d);
        panel->Claim();
    }
    // Four days in a row stop one short of the prize, and a key that was never written reads as 0.
    EXPECT_EQ(prefs().getInt(keys::Car5), 0);
    on("2026-03-05");
    // The date moved while the panel was open; text and button follow on refresh.
    panel->refresh();
    EXPECT_EQ(panel->statusText->text, "DAY 5: 750 COINS");
    EXPECT_TRUE(panel->claimButton->activeSelf());
    panel->Claim();
    EXPECT_EQ(prefs().getInt(keys::Car5), 1);
}

TEST_F(DailyRewardTest, BadStoredValuesStartTheRunAgain) {
    struct Case {
        const char* lastClaim;
        int counter;
    };
    // Three ways to be unusable: text that is no date, a day that does not exist, and a real date
    // with a counter outside 1 to 7. The last one is the day before the fixed 1 March, so the
    // counter alone is at fault.
    for (const Case c : {Case{"yesterday", 3}, Case{"2026-02-30", 3}, Case{"2026-02-28", 42}}) {
        SCOPED_TRACE(c.lastClaim);
        prefs().setString("LastRewardTime_0", c.lastClaim);
        prefs().setInt(keys::DayCounter, c.counter);
        // Damaged values must lead to day 1 and not to 0, which would leave the player with
        // nothing to claim.
        EXPECT_EQ(panel->payableDay(), 1);
    }
}

TEST_F(DailyRewardTest, NoTableMeansNothingPayable) {
    panel->dayCoins.clear();
    panel->refresh();
    EXPECT_EQ(panel->payableDay(), 0);
    EXPECT_FALSE(panel->claimButton->activeSelf());
    EXPECT_EQ(panel->statusText->text, "NO REWARD AVAILABLE");
    // Called despite the hidden button, since the methods themselves must refuse: no coins, and
    // not even a DayCounter key.
    panel->Claim();
    panel->doubleClaim();
    EXPECT_EQ(coins(), 0.0f);
    EXPECT_FALSE(prefs().hasKey(keys::DayCounter));
}

TEST(DailyRewardTable, RefusesABadFileNamingTheField) {
    struct Case {
        const char* json;
        // Path of the first bad entry, counted from zero: days[3] is the fourth day. A wrong
        // number of days or a missing list names "days", and text that is not JSON names no field.
        const char* field;
    };
    const Case cases[] = {
        {R"({"days": [{"coins": 1}, {"coins": 2}]})", "days"},
        {R"({"days": [{"coins": 1}, {"coins": 2}, {"coins": 3}, {"coins": 0}, {"coins": 5},
                      {"coins": 6}, {"coins": 7}]})",
         "days[3].coins"},
        {R"({"days": [{"coins": 1}, {"coins": 2}, {"coins": 3}, {"coins": 4}, {"coins": 5},
                      {"coins": 6}, {"coins": "7"}]})",
         "days[6].coins"},
        {R"({"day": []})", "days"},
        {"{not json", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const DailyRewardFileResult r = parseDailyRewardFile(c.json, "daily_rewards.json");
        EXPECT_FALSE(r.coins);
        EXPECT_EQ(r.error.field, c.field);
        // The file name is passed in and must come back in the error even though the text was
        // parsed from memory.
        EXPECT_EQ(r.error.file, "daily_rewards.json");
    }
}

TEST(DailyRewardTable, TheShippedTableLoads) {
    const DailyRewardFileResult r =
        loadDailyRewardFile((dataDirectory() / "daily_rewards.json").string());
    // Must stop the test on failure, because the next line dereferences the result.
    ASSERT_TRUE(r.coins) << r.error.message();
    EXPECT_EQ(int(r.coins->size()), kDailyRewardDays);
}

} // namespace
} // namespace kb
