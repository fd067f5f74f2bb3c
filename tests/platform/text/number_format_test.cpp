// The game's number formats: default text, fixed decimals, "0" and grouped numbers.

#include "core/log.h"
#include "text/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kb;

namespace {

enum class As { Float, Double, Int };

struct Case {
    As as;
    double value;
    const char* format;
    const char* expected;
};

std::string run(const Case& c) {
    switch (c.as) {
    case As::Float:
        return formatNumber(float(c.value), c.format);
    case As::Double:
        return formatNumber(c.value, c.format);
    case As::Int:
        return formatNumber(int(c.value), c.format);
    }
    return {};
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// clang-format off
const Case kCases[] = {
    // Default text of a float: shortest round-trip digits, no trailing zeros.
    {As::Float, 1500, "", "1500"},
    {As::Float, 0.75, "", "0.75"},
    {As::Float, 3.5, "", "3.5"},
    {As::Float, 1, "", "1"},
    {As::Float, 0.1, "", "0.1"},            // the float 0.1f, not its double expansion
    {As::Float, 1.0 / 3.0, "", "0.33333334"},
    {As::Float, -2.25, "", "-2.25"},
    {As::Float, -0.0, "", "0"},
    {As::Float, 16777216, "", "16777216"},
    {As::Float, 123456789, "", "1.2345679E+08"}, // the nearest float, written shortest
    {As::Float, 0.0001, "", "0.0001"},      // lowest exponent without the exponent form
    {As::Float, 1e-05, "", "1E-05"},
    {As::Float, 1.5e-7, "", "1.5E-07"},
    {As::Float, 1e14, "", "1E+14"},
    {As::Float, 12345678, "", "12345678"}, // as many digits as the exponent: plain
    {As::Float, 1e7, "", "1E+07"},
    {As::Float, 1e15, "", "1E+15"},
    {As::Float, 1e20, "", "1E+20"},
    {As::Float, -3.4028234663852886e38, "", "-3.4028235E+38"},
    {As::Float, std::nan(""), "", "NaN"},
    {As::Float, kInf, "", "Infinity"},
    {As::Float, -kInf, "", "-Infinity"},
    // Default text of a double uses the double's own digits.
    {As::Double, 0.1, "", "0.1"},
    {As::Double, double(0.1f), "", "0.10000000149011612"},
    {As::Double, 123456789012345, "", "123456789012345"},
    {As::Double, 1e15, "", "1E+15"},
    {As::Double, 1e300, "", "1E+300"},
    {As::Double, 2.5e-5, "", "2.5E-05"},
    {As::Int, 1500, "", "1500"},
    {As::Int, -42, "", "-42"},
    // Fixed decimals: half away from zero on the exact value.
    {As::Double, 2.5, "F0", "3"},
    {As::Double, -2.5, "F0", "-3"},
    {As::Double, 0.5, "F0", "1"},
    {As::Double, 1.5, "F0", "2"},
    {As::Double, 3.5, "f0", "4"},
    {As::Double, 2.4999999999999996, "F0", "2"}, // just below the tie
    {As::Double, -0.4, "F0", "0"},              // no "-0"
    {As::Double, -0.0, "F2", "0.00"},
    {As::Double, 0.125, "F2", "0.13"},          // an exact tie at the second decimal
    {As::Double, -0.125, "F2", "-0.13"},
    {As::Float, 1.005, "F2", "1.00"},           // 1.005f is 1.00499999523...
    {As::Float, 0.55, "F1", "0.6"},             // 0.55f is 0.550000011...
    {As::Double, 9.995, "F2", "9.99"},          // 9.995 is 9.99499999999999957...
    {As::Double, 99.5, "F0", "100"},
    {As::Double, 1234.5678, "F2", "1234.57"},
    {As::Double, 7, "F3", "7.000"},
    {As::Double, 12.3456, "F", "12.35"},         // no digits: two decimals
    {As::Double, 1e20, "F0", "100000000000000000000"},
    {As::Float, 0.5f * 100, "f0", "50"},
    {As::Int, 1500, "F2", "1500.00"},
    {As::Double, std::nan(""), "F0", "NaN"},
    {As::Double, -kInf, "F2", "-Infinity"},
    // The custom format "0" is F0.
    {As::Double, 2.5, "0", "3"},
    {As::Double, -0.5, "0", "-1"},
    {As::Double, 0.49, "0", "0"},
    // Grouped: "," every three digits, rounded as F.
    {As::Double, 1500, "N0", "1,500"},
    {As::Double, 1234567.5, "N0", "1,234,568"},
    {As::Double, -1500, "N0", "-1,500"},
    {As::Double, 999.5, "N0", "1,000"},
    {As::Double, 999, "n0", "999"},
    {As::Double, 100000, "N0", "100,000"},
    {As::Double, -999999.5, "N0", "-1,000,000"},
    {As::Double, 1234.5, "N2", "1,234.50"},
    {As::Double, -0.2, "N0", "0"},
    {As::Int, 25000, "N0", "25,000"},
    {As::Double, kInf, "N0", "Infinity"},
};
// clang-format on

TEST(NumberFormat, TableOfCases) {
    for (const Case& c : kCases)
        EXPECT_EQ(run(c), c.expected) << "value " << c.value << " format '" << c.format << "'";
}

TEST(NumberFormat, DirectEntryPointsAgreeWithTheDispatcher) {
    EXPECT_EQ(formatDefault(1500.0f), "1500");
    EXPECT_EQ(formatFixed(2.5, 0), "3");
    EXPECT_EQ(formatZero(-2.5), "-3");
    EXPECT_EQ(formatGrouped(1500), "1,500");
    EXPECT_EQ(formatGrouped(1234.5, 1), "1,234.5");
}

TEST(NumberFormat, DefaultTextReadsBackAsTheSameFloat) {
    // Spread over many magnitudes, both forms of the layout.
    for (float v = 1e-12f; v < 1e30f; v *= 1.37f) {
        for (float s : {v, -v}) {
            const std::string text = formatDefault(s);
            EXPECT_EQ(std::stof(text), s) << text;
            EXPECT_EQ(text.find('e'), std::string::npos) << text;
        }
    }
}

TEST(NumberFormat, UnknownFormatWarnsOnceAndWritesTheDefaultText) {
    LogCapture log;
    EXPECT_EQ(formatNumber(0.75f, "X7"), "0.75");
    EXPECT_EQ(formatNumber(0.75f, "X7"), "0.75");
    EXPECT_EQ(formatNumber(2.0, "F123"), "2");
    EXPECT_EQ(formatNumber(3, "#,##0"), "3");
    EXPECT_EQ(log.count(LogLevel::Warning), 3);
    EXPECT_TRUE(log.contains("'X7'"));
}

// A caller that builds formats from changing text (the fuzzer ran out of memory on the list
// of named formats before it was bounded) gets a few dozen warnings, then one that says so.
TEST(NumberFormat, UnknownFormatsAreNamedUpToALimitThenNoMore) {
    LogCapture log;
    const std::string longFormat(100000, 'Q');
    EXPECT_EQ(formatNumber(1.5, longFormat), "1.5");
    for (int i = 0; i < 500; ++i)
        EXPECT_EQ(formatNumber(1.5, "Z" + std::to_string(i)), "1.5");
    EXPECT_LE(log.count(LogLevel::Warning), 65);
    EXPECT_TRUE(log.contains("further ones are not named"));
    EXPECT_TRUE(log.contains("'" + std::string(40, 'Q') + "...'"));
    EXPECT_FALSE(log.contains(std::string(41, 'Q')));
    const int before = log.count(LogLevel::Warning);
    EXPECT_EQ(formatNumber(1.5, "Znew"), "1.5");
    EXPECT_EQ(log.count(LogLevel::Warning), before);
}

TEST(NumberFormat, OutOfRangeDecimalsAreClampedWithAWarning) {
    LogCapture log;
    EXPECT_EQ(formatFixed(2.5, -1), "3");
    EXPECT_EQ(formatFixed(1, 40), "1.00000000000000000000");
    EXPECT_EQ(log.count(LogLevel::Warning), 2);
}

} // namespace
