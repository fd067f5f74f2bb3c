// Number formats. std::to_chars gives the digits (shortest round-trip digits for the
// default text, exactly rounded fixed digits otherwise); this file lays them out the
// way the game's texts expect and turns the standard's half-even ties into half away
// from zero.

#include "text/number_format.h"

#include "core/log.h"
#include "core/strings.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <set>

namespace kb {
namespace {

// Below this decimal exponent the default text switches to the exponent form; above,
// it does so from an exponent of the type's precision (7 digits for a float, 15 for a
// double) or the number of shortest digits, whichever is more: 1E+07 for 1e7f, yet
// 12345678 for 12345678f, as C#-style formatting writes them.
constexpr int kLowestPlainExponent = -4;
constexpr int kFloatPrecision = 7;
constexpr int kDoublePrecision = 15;

bool specialText(double v, std::string& out) {
    if (std::isnan(v)) {
        out = "NaN";
        return true;
    }
    if (std::isinf(v)) {
        out = v < 0 ? "-Infinity" : "Infinity";
        return true;
    }
    return false;
}

// Lays out shortest digits: `scientific` is to_chars' scientific text of a nonzero
// finite value, "[-]d[.ddd]e[+-]x".
std::string layoutShortest(std::string_view scientific, int precision) {
    const bool negative = scientific.front() == '-';
    if (negative) scientific.remove_prefix(1);
    const std::size_t e = scientific.find('e');
    std::string digits;
    for (char c : scientific.substr(0, e))
        if (c != '.') digits.push_back(c);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    int exponent = 0;
    const std::string_view expText = scientific.substr(e + 1);
    const char* expBegin = expText.data() + (expText.front() == '+' ? 1 : 0);
    std::from_chars(expBegin, expText.data() + expText.size(), exponent);

    std::string out;
    if (negative) out.push_back('-');
    const int firstExponentForm = std::max(precision, int(digits.size()));
    if (exponent < kLowestPlainExponent || exponent >= firstExponentForm) {
        out.push_back(digits[0]);
        if (digits.size() > 1) out.append(".").append(digits, 1);
        out.append(exponent < 0 ? "E-" : "E+");
        const int magnitude = std::abs(exponent);
        if (magnitude < 10) out.push_back('0');
        out.append(std::to_string(magnitude));
    } else if (exponent < 0) {
        out.append("0.").append(std::size_t(-exponent - 1), '0').append(digits);
    } else {
        const std::size_t whole = std::size_t(exponent) + 1;
        if (digits.size() <= whole) {
            out.append(digits).append(whole - digits.size(), '0');
        } else {
            out.append(digits, 0, whole).append(".").append(digits, whole);
        }
    }
    return out;
}

template <class T>
std::string shortest(T v) {
    std::string special;
    if (specialText(double(v), special)) return special;
    if (v == 0) return "0"; // -0 too: the player never sees a signed zero
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific);
    constexpr int precision = std::is_same_v<T, float> ? kFloatPrecision : kDoublePrecision;
    return layoutShortest(std::string_view(buffer, std::size_t(r.ptr - buffer)), precision);
}

// How many binary digits after the point the exact value of a positive finite double
// has. A value with exactly d + 1 of them ends in the decimal digit 5 at place d + 1
// and nothing after it: that is precisely a tie when rounding to d decimals.
int fractionBits(double a) {
    if (a == 0) return 0;
    int e = 0;
    const double f = std::frexp(a, &e); // a = f * 2^e, f in [0.5, 1)
    const auto mantissa = std::uint64_t(std::ldexp(f, 53));
    const int exponent = e - 53 + std::countr_zero(mantissa);
    return exponent < 0 ? -exponent : 0;
}

// Adds one unit in the last place of a decimal text of digits and at most one '.'.
void incrementLastPlace(std::string& text) {
    for (std::size_t i = text.size(); i-- > 0;) {
        if (text[i] == '.') continue;
        if (text[i] != '9') {
            ++text[i];
            return;
        }
        text[i] = '0';
    }
    text.insert(text.begin(), '1');
}

int clampDecimals(int decimals) {
    if (decimals >= 0 && decimals <= kMaxFormatDecimals) return decimals;
    Log::warning("number format: " + std::to_string(decimals) + " decimals asked; using " +
                 std::to_string(std::clamp(decimals, 0, kMaxFormatDecimals)));
    return std::clamp(decimals, 0, kMaxFormatDecimals);
}

void insertGroupSeparators(std::string& text) {
    const std::size_t begin = text.front() == '-' ? 1 : 0;
    std::size_t end = text.find('.');
    if (end == std::string::npos) end = text.size();
    for (std::size_t i = end; i > begin + 3; i -= 3)
        text.insert(i - 3, 1, ',');
}

// A parsed format string. Unknown formats are told once each, so that a label that
// formats every frame does not flood the log.
struct FormatSpec {
    enum class Kind { Default, Fixed, Grouped, Unknown } kind = Kind::Default;
    int decimals = 0;
};

FormatSpec parseFormat(std::string_view format) {
    if (format.empty()) return {};
    if (format == "0") return {FormatSpec::Kind::Fixed, 0};
    const char letter = format.front();
    const std::string_view rest = format.substr(1);
    FormatSpec parsed;
    if (letter == 'F' || letter == 'f')
        parsed.kind = FormatSpec::Kind::Fixed;
    else if (letter == 'N' || letter == 'n')
        parsed.kind = FormatSpec::Kind::Grouped;
    else
        parsed.kind = FormatSpec::Kind::Unknown;
    const bool digitsOnly =
        std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (parsed.kind != FormatSpec::Kind::Unknown && digitsOnly && rest.size() <= 2) {
        parsed.decimals = 2; // C#'s number of decimals when the format gives none
        if (!rest.empty()) std::from_chars(rest.data(), rest.data() + rest.size(), parsed.decimals);
        return parsed;
    }
    // Each unknown format is named once. The list is bounded, so that a caller that builds
    // its format from changing text cannot grow it without end: after kNamedFormats it says
    // so once and names no more (formats longer than kFormatShown count by their start).
    constexpr std::size_t kNamedFormats = 64;
    constexpr std::size_t kFormatShown = 40;
    static std::mutex mutex;
    static std::set<std::string, std::less<>> told;
    std::lock_guard lock(mutex);
    const std::string_view key = format.substr(0, kFormatShown);
    if (told.size() < kNamedFormats && told.find(key) == told.end()) {
        told.emplace(key);
        Log::warning("number format '" + escapeForLog(format, kFormatShown) +
                     "' is not one of the game's formats (\"\", F0-F99, N0-N99, \"0\"); "
                     "writing the default text");
        if (told.size() == kNamedFormats)
            Log::warning("number formats: " + std::to_string(kNamedFormats) +
                         " unknown formats named; further ones are not named");
    }
    return {FormatSpec::Kind::Unknown, 0};
}

template <class T>
std::string dispatch(T v, std::string_view format) {
    const FormatSpec parsed = parseFormat(format);
    switch (parsed.kind) {
    case FormatSpec::Kind::Fixed:
        return formatFixed(double(v), parsed.decimals);
    case FormatSpec::Kind::Grouped:
        return formatGrouped(double(v), parsed.decimals);
    case FormatSpec::Kind::Default:
    case FormatSpec::Kind::Unknown:
        break;
    }
    return formatDefault(v);
}

} // namespace

std::string formatDefault(float v) {
    return shortest(v);
}
std::string formatDefault(double v) {
    return shortest(v);
}
std::string formatDefault(int v) {
    return std::to_string(v);
}

std::string formatFixed(double v, int decimals) {
    std::string out;
    if (specialText(v, out)) return out;
    decimals = clampDecimals(decimals);
    const double a = std::fabs(v);
    // Large enough for the largest double in fixed form with the most decimals.
    char buffer[400];
    const bool tie = fractionBits(a) == decimals + 1;
    // A tie is written exactly with one more decimal, whose last digit (a 5) is then
    // rounded away from zero; anything else is rounded exactly by to_chars.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, a, std::chars_format::fixed,
                                 decimals + (tie ? 1 : 0));
    std::string digits(buffer, r.ptr);
    if (tie) {
        digits.pop_back();
        if (digits.back() == '.') digits.pop_back();
        incrementLastPlace(digits);
    }
    const bool zero =
        std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0' || c == '.'; });
    if (std::signbit(v) && !zero) out.push_back('-');
    out.append(digits);
    return out;
}

std::string formatZero(double v) {
    return formatFixed(v, 0);
}

std::string formatGrouped(double v, int decimals) {
    std::string out = formatFixed(v, decimals);
    if (!std::isfinite(v)) return out;
    insertGroupSeparators(out);
    return out;
}

std::string formatNumber(float v, std::string_view format) {
    return dispatch(v, format);
}
std::string formatNumber(double v, std::string_view format) {
    return dispatch(v, format);
}
std::string formatNumber(int v, std::string_view format) {
    return dispatch(v, format);
}

} // namespace kb
