#pragma once
// The daily-reward panel: once per calendar day the player claims the coins of the day of
// the current run of daily claims (the seven-day table of data/daily_rewards.json). Claiming
// on the next calendar day moves on one day (after day 7, day 1 again); a missed day
// starts again at day 1. The calendar is the run's (Calendar::today(), which --date and a
// script's `set date` fix).
//
// Stored keys: TotalEarning (paid into), PreTotalEarning (the balance before the claim),
// dailyReward (the coins paid), Car5 (1 when day 5 was claimed), DayCounter (the day last
// claimed, 1 to 7; 0 before any claim), and per panel instance n, as "YYYY-MM-DD" strings:
// LastRewardTime_n (the date of the last claim) and LastReward_n (the date on which the
// current run of days began).

#include "core/calendar.h"
#include "core/core.h"

#include <string>
#include <vector>

namespace kb {

class Image;
class Text;

class DailyReward : public Behaviour {
    KB_BEHAVIOUR(DailyReward)
public:
    std::vector<int> dayCoins;    // coins per day 1 to 7; empty: nothing is payable
    int instanceNumber = 0;       // suffix of the panel's own keys
    std::vector<Image*> dayTiles; // one per day: tinted claimed, today or to come
    std::vector<Text*> dayTexts;  // one per day: "DAY 3" and its coins
    GameObject* claimButton = nullptr;
    Text* statusText = nullptr;

    // Refreshes the tiles and the claim button.
    void onEnable() override;

    // The day the player may claim today (1 to 7), or 0 when nothing is payable: claimed
    // today already, the calendar before the last claim, or no table.
    int payableDay() const;
    // The claim button: pays the day's coins.
    void Claim();
    // What a watched double-reward video calls: claims the day's coins twice over. It IS
    // the day's claim, so it pays nothing after Claim on the same day.
    void doubleClaim();
    // The close button.
    void close();
    void refresh();

private:
    bool claim(int multiplier);
    std::string key(std::string_view prefix) const;
};

} // namespace kb
