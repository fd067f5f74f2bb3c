// The number formats: the first eight bytes are the number (a double, also read as a
// float and an int), the rest is the format string.

#include "fuzz_support.h"
#include "text/number_format.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kb::fuzz::quietLog();
    if (size < sizeof(double)) return 0;
    double d;
    float f;
    int i;
    std::memcpy(&d, data, sizeof d);
    std::memcpy(&f, data, sizeof f);
    std::memcpy(&i, data, sizeof i);
    const std::string_view format = kb::fuzz::text(data + sizeof d, size - sizeof d);
    (void)kb::formatNumber(d, format);
    (void)kb::formatNumber(f, format);
    (void)kb::formatNumber(i, format);
    (void)kb::formatDefault(d);
    (void)kb::formatDefault(f);
    const int decimals = format.empty() ? 0 : int(static_cast<signed char>(format[0]));
    (void)kb::formatFixed(d, decimals);
    (void)kb::formatGrouped(d, decimals);
    (void)kb::formatZero(d);
    return 0;
}
