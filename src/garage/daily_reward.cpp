/*
 * Pays a daily coin reward whose day number rises with claims on consecutive dates. payableDay is
 * the single judge of what can be claimed: claim uses it to pay and refresh uses it to colour the
 * tiles and set the button and status text. Claim and doubleClaim share the same path, so
 * whichever comes first uses up the day.
 */
#include "garage/daily_reward.h"

#include "data/daily_reward_table.h"
#include "menus/audio_manager.h"
#include "menus/ui_manager.h"
#include "prefs/prefs.h"
#include "state/keys.h"
#include "text/number_format.h"
#include "ui/image.h"
#include "ui/text.h"

namespace kb {

KB_REGISTER(DailyReward, KB_OP(Claim), KB_OP(doubleClaim), KB_OP(close), KB_OP(refresh),
            KB_FIELD(instanceNumber), KB_FIELD(claimButton), KB_FIELD(statusText))

namespace {

constexpr Color kClaimedTint{0.2f, 0.6f, 0.3f, 1};
constexpr Color kTodayTint{0.9f, 0.42f, 0.08f, 1};
constexpr Color kLaterTint{0.25f, 0.25f, 0.3f, 1};

} // namespace

// Claim dates are kept per instanceNumber, whereas the day counter and the coin balance use keys
// shared by all instances.
std::string DailyReward::key(std::string_view prefix) const {
    return keys::dailyRewardInstance(prefix, instanceNumber);
}

void DailyReward::onEnable() {
    refresh();
}

// Returns the day to pay, counted from 1, or 0 when nothing can be claimed. A coin table of the
// wrong length also gives 0, which keeps claim from indexing past its end.
int DailyReward::payableDay() const {
    if (int(dayCoins.size()) != kDailyRewardDays) return 0;
    int counter = prefs().getInt(keys::DayCounter);
    if (counter < 0 || counter > kDailyRewardDays) {
        Log::warning("DailyReward: stored " + std::string(keys::DayCounter) + " " +
                     std::to_string(counter) + " is not a day of the table; day 1 is next");
        counter = 0;
    }
    const std::string lastText = prefs().getString(key(keys::LastRewardTime));
    if (lastText.empty()) return 1;
    const std::optional<CalendarDate> last = CalendarDate::parse(lastText);
    if (!last) {
        Log::warning("DailyReward: stored claim date '" + lastText +
                     "' is not a date; day 1 is "
                     "next");
        return 1;
    }
    // Whole calendar dates are compared, not hours: a claim just before midnight allows the next
    // one just after it.
    const long days = Calendar::today().daysSinceEpoch() - last->daysSinceEpoch();
    if (days == 0) return 0;
    if (days < 0) {
        // The calendar went back: paying again would let a changed clock claim twice.
        Log::info("DailyReward: today is before the last claim (" + lastText +
                  "); nothing to claim");
        return 0;
    }
    if (days > 1) return 1; // a missed day starts the run again
    // The remainder wraps the run: after day 3 comes 3 + 1 = 4, and after the last day the
    // remainder is 0, so day 1 follows.
    return counter % kDailyRewardDays + 1;
}

// The payable day is worked out again on every call, so a second press on the same date finds 0
// and pays nothing. With a balance of 500, a 200 coin day and multiplier 2, it stores 500 as the
// previous total, 900 as the new one and 400 as the reward.
bool DailyReward::claim(int multiplier) {
    const int day = payableDay();
    if (day == 0) {
        Log::info("DailyReward: nothing to claim today");
        refresh();
        return false;
    }
    const float coins = float(dayCoins[std::size_t(day - 1)] * multiplier);
    const float balance = prefs().getFloat(keys::TotalEarning);
    const std::string today = Calendar::today().text();
    prefs().setFloat(keys::PreTotalEarning, balance);
    prefs().setFloat(keys::TotalEarning, balance + coins);
    prefs().setFloat(keys::DailyReward, coins);
    prefs().setInt(keys::DayCounter, day);
    // This date is what blocks another claim today and what tomorrow's gap is measured from.
    prefs().setString(key(keys::LastRewardTime), today);
    if (day == 1) prefs().setString(key(keys::LastReward), today);
    if (day == 5) prefs().setInt(keys::Car5, 1);
    if (UIManager::instance) UIManager::instance->updateEarning();
    refresh();
    return true;
}

void DailyReward::Claim() {
    AudioManager::playClick();
    claim(1);
}

void DailyReward::doubleClaim() {
    claim(2);
}

void DailyReward::close() {
    AudioManager::playClick();
    gameObject().setActive(false);
}

void DailyReward::refresh() {
    const bool table = int(dayCoins.size()) == kDailyRewardDays;
    const int payable = payableDay();
    // Days already claimed in the running run: up to DayCounter when today's claim is done,
    // up to the day before the payable one otherwise.
    const int counter = prefs().getInt(keys::DayCounter);
    // With day 4 payable, days 1 to 3 count as claimed; after a missed day, day 1 is payable and
    // none do. The clamp covers a stored counter outside the table, which payableDay corrects only
    // in its own copy.
    const int claimedUpTo = payable == 0 ? std::clamp(counter, 0, kDailyRewardDays) : payable - 1;
    for (int d = 1; d <= kDailyRewardDays; ++d) {
        const std::size_t i = std::size_t(d - 1);
        if (i < dayTiles.size() && dayTiles[i])
            dayTiles[i]->color = d <= claimedUpTo ? kClaimedTint
                                 : d == payable   ? kTodayTint
                                                  : kLaterTint;
        if (i < dayTexts.size() && dayTexts[i])
            dayTexts[i]->text = "DAY " + std::to_string(d) + "\n" +
                                (table ? formatDefault(dayCoins[i]) : std::string("-"));
    }
    // Updated before the status text check, so the button is right even on a panel without that
    // text.
    show(claimButton, payable != 0);
    if (!statusText) return;
    if (!table)
        statusText->text = "NO REWARD AVAILABLE";
    else if (payable == 0)
        statusText->text = "COME BACK TOMORROW";
    else
        statusText->text = "DAY " + std::to_string(payable) + ": " +
                           formatDefault(dayCoins[payable - 1]) + " COINS";
}

} // namespace kb
