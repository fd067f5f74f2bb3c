/*
 * Byte-wise ASCII checks that take no account of locale, and a log formatter built on one of them.
 */
#include "core/strings.h"

namespace kb {

// Only `text` is folded to lower case, so a capital in `lowerPrefix` can never match.
bool startsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size()) return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != lowerPrefix[i]) return false;
    }
    return true;
}

bool isControlOrSpace(char c) {
    // Without the unsigned cast, bytes from 0x80 up could be negative and count as controls.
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

} // namespace kb
