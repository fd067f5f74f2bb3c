#pragma once
// A one-line text entry (the player's name). Tapping it focuses it in the UiSystem,
// which then routes typed text to it; tapping elsewhere or submitting ends the edit.
// characterLimit counts characters (UTF-8 code points), not bytes, and cuts on a
// character boundary.

#include "core/handle.h"
#include "ui/event.h"
#include "ui/pointer_handler.h"
#include "ui/selectable.h"
#include "ui/text.h"

#include <string>
#include <string_view>

namespace kb {

class InputField : public Selectable, public PointerHandler {
    KB_BEHAVIOUR(InputField)
public:
    std::string text;                         // UTF-8; write through setText to apply the limit
    int characterLimit = 0;                   // 0: no limit
    Handle<Text> textComponent;               // optional: shows the text
    Event<const std::string&> onValueChanged; // the new text, after every change
    Event<const std::string&> onEndEdit;      // the text, when editing ends

    // Applies the limit; fires onValueChanged only when the text changes.
    void setText(std::string_view newText);
    void setTextWithoutNotify(std::string_view newText);
    // Typing: appends what fits under the limit; removes the last character.
    void appendText(std::string_view typed);
    void deleteLastCharacter();
    // Ends editing (fires onEndEdit) if this field is focused.
    void endEdit();
    bool isFocused() const;

    void awake() override;
    void onDisable() override;
    void onPointerDown(const PointerEvent& event) override;

private:
    void apply(std::string_view newText, bool notify);
};

} // namespace kb
