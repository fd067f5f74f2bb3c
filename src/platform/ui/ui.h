#pragma once
// The widget module: canvases that scale with the screen, rect transforms, images, texts,
// buttons, sliders, scroll bars, text inputs and canvas groups, the UiSystem that
// hit-tests taps, routes pointers and lists what to draw, and the widgets' tweens.

#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/canvas_group.h"
#include "ui/event.h"
#include "ui/image.h"
#include "ui/input_field.h"
#include "ui/pointer_handler.h"
#include "ui/rect_transform.h"
#include "ui/scrollbar.h"
#include "ui/selectable.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "ui/ui_system.h"
#include "ui/ui_tweens.h"
#include "ui/value_control.h"
