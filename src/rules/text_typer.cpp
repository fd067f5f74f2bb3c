/*
 * Moves a label's text into message and feeds it back one char at a time. onEnable() resets the
 * count and the clock, then update() turns frame time into calls of typeNext(), which stops at
 * TotalChar.
 */
#include "rules/text_typer.h"

#include "ui/text.h"

namespace kb {

KB_REGISTER(TextTyper, KB_FIELD(letterPause), KB_FIELD(message), KB_FIELD(TotalChar), KB_FIELD(i))

void TextTyper::onEnable() {
    if (!textComp) textComp = gameObject().getComponent<Text>();
    if (!textComp) {
        Log::warning("TextTyper: " + gameObject().path() + " has no text label; nothing typed");
        return;
    }
    message = textComp->text;
    TotalChar = int(message.size());
    textComp->text.clear();
    i = 0;
    sinceLetter_ = 0;
    typeNext();
}

void TextTyper::typeNext() {
    if (!textComp || i >= TotalChar) return;
    textComp->text.push_back(message[std::size_t(i)]);
    ++i;
}

void TextTyper::update() {
    if (!textComp || i >= TotalChar) return;
    sinceLetter_ += Time::deltaTime();
    // A long frame may be due several letters.
    while (letterPause > 0 && sinceLetter_ >= letterPause && i < TotalChar) {
        // Subtracting keeps the remainder: with a pause of 0.2, a 0.5 s frame types two letters
        // and carries 0.1 s over.
        sinceLetter_ -= letterPause;
        typeNext();
    }
    // A pause of zero or less can't drive the loop above, which would never use up the time, so
    // the rest appears at once.
    if (letterPause <= 0)
        while (i < TotalChar)
            typeNext();
}

} // namespace kb
