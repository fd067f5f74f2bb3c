/*
 * Edits a UTF-8 string under a character limit. Setting, typing and deleting build the whole new
 * text and pass it to one routine that cuts, compares, stores, mirrors and notifies. Focus is held
 * by the UiSystem, so this class only asks for it or gives it up.
 */
#include "ui/input_field.h"

#include "core/engine.h"
#include "ui/ui_system.h"

namespace kb {

KB_REGISTER(InputField, KB_BASE(Selectable),
            KB_OP_AS(setText, void (InputField::*)(std::string_view)), KB_FIELD(text),
            KB_FIELD(characterLimit))

namespace {

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The byte length of the first `limit` characters of a UTF-8 string.
std::size_t prefixBytes(std::string_view s, int limit) {
    int chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (isContinuation(s[i])) continue;
        // Continuation bytes were skipped above, so the cut falls before a lead byte: "aéb" (4
        // bytes) with limit 2 gives 3.
        if (chars == limit) return i;
        ++chars;
    }
    return s.size();
}

} // namespace

void InputField::apply(std::string_view newText, bool notify) {
    if (characterLimit > 0) newText = newText.substr(0, prefixBytes(newText, characterLimit));
    // Compared after the cut, so typing into a full field fires nothing.
    if (newText == text) return;
    text.assign(newText);
    if (Text* shown = textComponent.get()) shown->text = text;
    if (notify) onValueChanged.invoke(text);
}

void InputField::setText(std::string_view newText) {
    apply(newText, true);
}
void InputField::setTextWithoutNotify(std::string_view newText) {
    apply(newText, false);
}

void InputField::appendText(std::string_view typed) {
    if (typed.empty()) return;
    // Joined in a copy, so apply can still compare with the old text.
    std::string joined = text;
    joined.append(typed);
    apply(joined, true);
}

void InputField::deleteLastCharacter() {
    if (text.empty()) return;
    std::size_t end = text.size() - 1;
    while (end > 0 && isContinuation(text[end]))
        --end;
    apply(std::string_view(text).substr(0, end), true);
}

bool InputField::isFocused() const {
    const UiSystem* ui = engine().service<UiSystem>();
    return ui && ui->focusedInput() == this;
}

void InputField::endEdit() {
    // Without this check, disabling one field would end the edit of another.
    if (!isFocused()) return;
    engine().service<UiSystem>()->focus(nullptr);
}

void InputField::awake() {
    if (Text* shown = textComponent.get()) shown->text = text;
}

void InputField::onDisable() {
    endEdit();
}

void InputField::onPointerDown(const PointerEvent& event) {
    (void)event;
    if (!isInteractable()) return;
    if (UiSystem* ui = engine().service<UiSystem>()) ui->focus(this);
}

} // namespace kb
