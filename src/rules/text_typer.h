#pragma once
// A text label typed out letter by letter: each time it becomes active it takes the
// label's text as its message, empties the label and shows the message's first letter,
// then one more every `letterPause` seconds of game time until the message is complete.

#include "core/core.h"

#include <string>

namespace kb {

class Text;

class TextTyper : public Behaviour {
    KB_BEHAVIOUR(TextTyper)
public:
    float letterPause = 0.2f;
    std::string message;
    Text* textComp = nullptr; // the label on this object when unset
    int TotalChar = 0;
    int i = 0; // letters shown

    void onEnable() override;
    void update() override;

private:
    void typeNext();
    float sinceLetter_ = 0;
};

} // namespace kb
