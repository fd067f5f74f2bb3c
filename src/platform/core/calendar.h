#pragma once
// The calendar date that daily rewards read. A run may fix it (--date, or a script's
// `set date`), so that tests and demos do not depend on the day they run.

#include <optional>
#include <string>
#include <string_view>

namespace kb {

struct CalendarDate {
    int year = 1970;
    int month = 1;
    int day = 1;

    // "YYYY-MM-DD" with a real month and day (leap years counted); nullopt otherwise.
    static std::optional<CalendarDate> parse(std::string_view text);
    std::string text() const; // "YYYY-MM-DD"
    // Days since 1970-01-01, so that dates can be compared and subtracted.
    long daysSinceEpoch() const;
    static CalendarDate fromDaysSinceEpoch(long days);
    bool operator==(const CalendarDate&) const = default;
};

namespace Calendar {
// The local date, or the fixed one when a run set it.
CalendarDate today();
// Fixes the date from now on (nullopt: follow the local date again).
void setFixed(std::optional<CalendarDate> date);
} // namespace Calendar

} // namespace kb
