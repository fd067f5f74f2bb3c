/*
 * Converts dates between YYYY-MM-DD text, year/month/day fields and a count of days from
 * 1970-01-01, and supplies the current date. Text is checked for shape, digits and real month
 * lengths before a date comes out. today() prefers the date stored by setFixed() and reads the
 * local clock only when none is stored.
 */
#include "core/calendar.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace kb {
namespace {

bool leap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysIn(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

bool number(std::string_view s, int& out) {
    if (s.empty()) return false;
    // from_chars would also take a leading minus sign, so only plain digits pass.
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return std::from_chars(s.data(), s.data() + s.size(), out).ec == std::errc{};
}

std::optional<CalendarDate> fixedDate;

} // namespace

std::optional<CalendarDate> CalendarDate::parse(std::string_view t) {
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
    CalendarDate d;
    if (!number(t.substr(0, 4), d.year) || !number(t.substr(5, 2), d.month) ||
        !number(t.substr(8, 2), d.day))
        return std::nullopt;
    // The month range is tested before daysIn(), which indexes its table with m - 1.
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysIn(d.year, d.month))
        return std::nullopt;
    return d;
}

std::string CalendarDate::text() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

// Civil-calendar day counting (proleptic Gregorian), exact for every valid date.
long CalendarDate::daysSinceEpoch() const {
    // Years are counted from March, so the leap day falls last and January and February belong to
    // the year before. 1970-01-01 gives y 1969, era 4, yoe 369, doy 306 and doe 135080; 584388 +
    // 135080 - 719468 is 0.
    const int y = year - (month <= 2 ? 1 : 0);
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CalendarDate CalendarDate::fromDaysSinceEpoch(long z) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    CalendarDate d;
    d.day = int(doy - (153 * mp + 2) / 5 + 1);
    d.month = int(mp < 10 ? mp + 3 : mp - 9);
    d.year = int(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
    return d;
}

namespace Calendar {

CalendarDate today() {
    if (fixedDate) return *fixedDate;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void setFixed(std::optional<CalendarDate> date) {
    fixedDate = date;
}

} // namespace Calendar
} // namespace kb
