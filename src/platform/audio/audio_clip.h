#pragma once
// A sound asset as the game refers to it: a name the backend loads it by, and its
// length, which says how long a source plays it.

#include <string>

namespace kb {

struct AudioClip {
    std::string name;        // asset name under assets/sounds; empty: no clip
    float lengthSeconds = 0; // at pitch 1

    bool empty() const { return name.empty(); }
    bool operator==(const AudioClip&) const = default;
};

} // namespace kb
