#pragma once
// Small text checks shared by the modules that take addresses and names from outside
// (settings, remote answers, scripts).

#include <string>
#include <string_view>

namespace kb {

// Whether `text` starts with `lowerPrefix`, ignoring the case of ASCII letters in `text`.
bool startsWithNoCase(std::string_view text, std::string_view lowerPrefix);

// A control character, a space or DEL.
bool isControlOrSpace(char c);

// Outside text as a log line may show it: control characters as '?', at most
// `maxShown` characters, then "...".
std::string printableForLog(std::string_view text, std::size_t maxShown = 200);

// Outside text as a log line may show it, readable and on one line: \n, \r, \t and \\ for
// themselves, other control bytes and bytes that are not UTF-8 as \xNN, and the code points
// that move or reorder a line in a viewer (C1 controls, line and paragraph separators,
// direction overrides) as \uNNNN. At most `maxShown` bytes of `text`, then "...".
std::string escapeForLog(std::string_view text, std::size_t maxShown = 200);

} // namespace kb
