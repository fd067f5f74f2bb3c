// Outside text as the log shows it: on one line, readable, and with nothing a log viewer
// would act on instead of showing.

#include "core/strings.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

TEST(EscapeForLog, ShowsEveryByteThatCouldBreakOrDisguiseALine) {
    struct Case {
        std::string_view text;
        std::size_t maxShown;
        std::string_view shown;
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        {"plain text, kept", 200, "plain text, kept"},
        {"a\nerror: b\r\tc", 200, "a\\nerror: b\\r\\tc"},
        {"back\\nslash", 200, "back\\\\nslash"}, // not mistaken for an escaped newline
        {"nul\0bell\a esc\x1b[2J del\x7f"sv, 200, "nul\\x00bell\\x07 esc\\x1B[2J del\\x7F"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x97", 200,
         "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x97"},
        {"next\xC2\x85line", 200, "next\\u0085line"}, // C1 control NEL
        {"a\xE2\x80\xA8"
         "b",
         200, "a\\u2028b"}, // line separator
        {"txt.\xE2\x80\xAE"
         "exe",
         200, "txt.\\u202Eexe"}, // right-to-left override
        {"lone\xFF byte", 200, "lone\\xFF byte"},
        {"overlong\xC0\xAF", 200, "overlong\\xC0\\xAF"},
        {"surrogate\xED\xA0\x80", 200, "surrogate\\xED\\xA0\\x80"},
        {"cut\xC3", 200, "cut\\xC3"},
        {"abcdef", 3, "abc..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(escapeForLog(c.text, c.maxShown), c.shown) << c.shown;
}

} // namespace
} // namespace kb
