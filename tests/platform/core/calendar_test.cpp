// Calendar dates as runs fix them (--date, set date) and daily rewards compare them.

#include "core/calendar.h"

#include <gtest/gtest.h>

using namespace kb;

namespace {

TEST(CalendarDate, ParsesRealDatesOnly) {
    struct Case {
        const char* text;
        bool ok;
    };
    // The leap-day rows cover both century rules: 2000 divides by 400 and has a 29 February, 1900
    // divides only by 100 and has none. The later rows pin the format: two-digit months, year
    // first, digits only, and no year zero.
    const Case cases[] = {{"2024-02-29", true},  {"2023-02-29", false}, {"2000-02-29", true},
                          {"1900-02-29", false}, {"2026-12-31", true},  {"2026-13-01", false},
                          {"2026-04-31", false}, {"2026-1-01", false},  {"26-12-2026", false},
                          {"2026-12-0a", false}, {"", false},           {"0000-01-01", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto d = CalendarDate::parse(c.text);
        EXPECT_EQ(bool(d), c.ok);
        if (d) {
            // Accepted text must come back unchanged, so parsing and printing agree on zero
            // padding.
            EXPECT_EQ(d->text(), c.text);
        }
    }
}

TEST(CalendarDate, DayNumbersCountAcrossMonthsYearsAndLeapDays) {
    EXPECT_EQ((CalendarDate{1970, 1, 1}).daysSinceEpoch(), 0);
    // Two days, because 29 February 2024 lies between them.
    EXPECT_EQ((CalendarDate{2024, 3, 1}).daysSinceEpoch() -
                  (CalendarDate{2024, 2, 28}).daysSinceEpoch(),
              2);
    EXPECT_EQ((CalendarDate{2027, 1, 1}).daysSinceEpoch() -
                  (CalendarDate{2026, 12, 31}).daysSinceEpoch(),
              1);
    // Starts before 1970 so negative day numbers are covered too; steps of 37 days land on
    // shifting days of the month.
    for (long day = -800; day < 30000; day += 37) {
        const CalendarDate d = CalendarDate::fromDaysSinceEpoch(day);
        EXPECT_EQ(d.daysSinceEpoch(), day) << d.text();
    }
}

TEST(Calendar, AFixedDateHoldsUntilReleased) {
    Calendar::setFixed(CalendarDate{2030, 6, 15});
    EXPECT_EQ(Calendar::today().text(), "2030-06-15");
    // The fixed date is static state, so it is released here or it would leak into later tests.
    Calendar::setFixed(std::nullopt);
    EXPECT_GT(Calendar::today().year, 2000);
}

} // namespace
