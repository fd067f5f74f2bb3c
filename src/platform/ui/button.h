#pragma once
// A tappable widget. It clicks when a pointer that went down on it comes up over it
// again, while it is interactable (see Selectable). Its box and look come from the
// RectTransform and Image on the same object.

#include "ui/event.h"
#include "ui/selectable.h"

namespace kb {

class Button : public Selectable {
    KB_BEHAVIOUR(Button)
public:
    ClickEvent onClick; // listeners run in the order added
};

} // namespace kb
