/*
 * Turns outside text into something a log line can hold, and offers two small character checks.
 * printableForLog() swaps characters one for one, while escapeForLog() keeps the original bytes
 * recognisable. The latter walks the text, lets utf8Sequence() judge each run that starts with a
 * non-ASCII byte, and writes what must not appear raw as hex through appendHex().
 */
#include "core/strings.h"

#include <cstdint>

namespace kb {
namespace {

// Works from the highest of the `digits` nibbles down and drops bits above them: 0xE9 with 2
// digits shifts by 4, then 0, giving "E9".
void appendHex(std::string& out, unsigned value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out.push_back(kDigits[(value >> shift) & 0xF]);
}

// The length of the well-formed UTF-8 sequence at the start of `text` and its code point;
// 0 when the first byte does not start one.
std::size_t utf8Sequence(std::string_view text, std::uint32_t& codePoint) {
    // Reads the first byte unchecked, so `text` must not be empty.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    std::uint32_t min = 0;
    // C0 and C1 could only begin overlong forms, so they are left out here.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, min = 0x80, codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, min = 0x800, codePoint = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, min = 0x10000, codePoint = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 80 A8 goes 0x2, 0x80, 0x2028.
        codePoint = (codePoint << 6) | (c & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if (codePoint < min || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        return 0;
    return length;
}

// Code points a log viewer may act on rather than show.
bool movesTheLine(std::uint32_t cp) {
    return (cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

} // namespace

bool startsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size()) return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
        char c = text[i];
        // Only `text` is folded, so a capital in `lowerPrefix` never matches.
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != lowerPrefix[i]) return false;
    }
    return true;
}

bool isControlOrSpace(char c) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the `<= 0x20` test
    // without this cast.
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
}

std::string printableForLog(std::string_view text, std::size_t maxShown) {
    std::string out;
    for (char c : text.substr(0, maxShown))
        out.push_back(isControlOrSpace(c) && c != ' ' ? '?' : c);
    if (text.size() > maxShown) out.append("...");
    return out;
}

std::string escapeForLog(std::string_view text, std::size_t maxShown) {
    const std::string_view shown = text.substr(0, maxShown);
    std::string out;
    out.reserve(shown.size());
    for (std::size_t i = 0; i < shown.size();) {
        const char c = shown[i];
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            std::uint32_t cp = 0;
            // Decodes from `shown`, so a sequence cut by the limit comes out as \xNN bytes.
            const std::size_t length = utf8Sequence(shown.substr(i), cp);
            if (length == 0) {
                out.append("\\x");
                appendHex(out, u, 2);
                // Skips one byte only, as the next may start a valid sequence.
                ++i;
            } else if (movesTheLine(cp)) {
                out.append("\\u");
                // Four digits suffice: movesTheLine() flags nothing above 0x2069.
                appendHex(out, cp, 4);
                i += length;
            } else {
                out.append(shown.substr(i, length));
                i += length;
            }
            continue;
        }
        if (c == '\n') {
            out.append("\\n");
        } else if (c == '\r') {
            out.append("\\r");
        } else if (c == '\t') {
            out.append("\\t");
        } else if (c == '\\') {
            // Doubled so that a backslash followed by n in the text differs from an escaped line
            // break.
            out.append("\\\\");
        } else if (u < 0x20 || u == 0x7f) {
            out.append("\\x");
            appendHex(out, u, 2);
        } else {
            out.push_back(c);
        }
        ++i;
    }
    if (text.size() > maxShown) out.append("...");
    return out;
}

} // namespace kb
