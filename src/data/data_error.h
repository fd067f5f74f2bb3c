#pragma once
// What went wrong in a data file, named the way a designer finds it: the file, the
// field as a JSON path ("levels[2].boxes[0].kind") and the reason.

#include <string>

namespace kb {

struct DataError {
    std::string file;
    std::string field; // JSON path; empty for the file as a whole
    std::string reason;

    std::string message() const {
        return file + (field.empty() ? "" : ": " + field) + ": " + reason;
    }
};

} // namespace kb
