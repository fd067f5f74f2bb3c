#pragma once
// What went wrong in a data file, named the way a designer finds it: the file, where in it
// (line and column when the fault is in the text itself, the field as a JSON path
// "levels[2].boxes[0].kind" when it is in a value) and the reason. Every reader of data/ and
// of the settings file reports its faults in this one form.

#include <string>

namespace kb {

struct DataError {
    std::string file;
    std::string field; // JSON path; empty for the file as a whole
    std::string reason;
    int line = 0;   // 1-based; 0 when the fault is not tied to a place in the text
    int column = 0; // 1-based; 0 when unknown

    std::string message() const {
        std::string out = file;
        if (line > 0) {
            out += ':';
            out += std::to_string(line);
            if (column > 0) {
                out += ':';
                out += std::to_string(column);
            }
        }
        if (!field.empty()) {
            out += ": ";
            out += field;
        }
        out += ": ";
        out += reason;
        return out;
    }
};

} // namespace kb
