#pragma once
// The game's number formats: the one place that turns numbers into text for the
// player (labels, percentages, coin balances) and for the automation scripts. They
// follow the C#-style conventions the game's texts were written against:
//
//   formatDefault   a number's default text: the shortest form that reads back as the
//                   same value, no trailing zeros (1500, 0.75, 3.5, 1E-05, 1E+20)
//   "F2", "f0"      fixed decimals, rounded half away from zero (2.5 -> "3")
//   "0"             the custom format "0": the same as "F0"
//   "N0", "n2"      fixed decimals with "," between groups of three digits (1,500)
//
// Rounding works on the exact value of the number: 1.005f is a little below 1.005, so
// "F2" gives "1.00". No format writes "-0": a value that rounds to zero has no sign.
// NaN reads "NaN", infinities "Infinity" and "-Infinity", in every format.

#include <string>
#include <string_view>

namespace kb {

// The most decimals a fixed format writes; larger requests are clamped to it.
inline constexpr int kMaxFormatDecimals = 20;

// Shortest round-trip text of a float (as a float: 0.1f reads "0.1"). Exponent form
// ("1.5E+20", "1E-05": at least two exponent digits and a sign) when the decimal
// exponent is below -4 or 15 and above. -0 reads "0".
std::string formatDefault(float v);
// The same for a double, from the double's own shortest round-trip digits.
std::string formatDefault(double v);
std::string formatDefault(int v);

// "F<decimals>": fixed decimals, half away from zero on the exact value.
std::string formatFixed(double v, int decimals);
// The custom format "0" (whole number, half away from zero), as the game uses it.
std::string formatZero(double v);
// "N<decimals>": as formatFixed, with "," between groups of three integer digits.
std::string formatGrouped(double v, int decimals = 0);

// Dispatches a format string: "" (default text), "F"/"f" or "N"/"n" followed by up to
// two digits of decimals (no digits: 2, as in C#), and "0". An unknown format gives
// the default text and a warning (once per format string).
std::string formatNumber(float v, std::string_view format);
std::string formatNumber(double v, std::string_view format);
std::string formatNumber(int v, std::string_view format);

} // namespace kb
