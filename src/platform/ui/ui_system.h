#pragma once
// The widget system of a run: the screen size, hit testing, pointer routing (several
// fingers at once), automation taps, text-input focus, and the draw list the UI pass
// renders. The app owns one and publishes it as a service, so widgets find it:
//
//   UiSystem ui(engine);
//   engine.setService<UiSystem>(&ui);
//
// Draw order: root canvases by sortingOrder (equal orders in tree order, the scene's
// objects before persistent ones), then each canvas's tree depth-first, parents before
// children, later siblings on top. On one object the Image draws before the Text.
//
// Only objects under an enabled root canvas that is active in the hierarchy are drawn
// and hit.
//
// Hits: the topmost Image or Text with raycastTarget set, enabled, active in the
// hierarchy, whose box holds the point and whose canvas groups all block raycasts.
// Alpha does NOT matter: a fully transparent image is still a hit area (invisible tap
// zones rely on this); a fade that should let taps through turns blocksRaycasts off.
//
// [SECTION] Screen       size in pixels
// [SECTION] Hits         hitTest
// [SECTION] Pointers     down / move / up per pointer id, tap
// [SECTION] Automation   clickObject as a finger would, tapObject directly; reasons
// [SECTION] Text input   the focused InputField
// [SECTION] Drawing      drawList

#include "core/handle.h"
#include "core/math.h"
#include "ui/canvas_group.h"
#include "ui/rect_transform.h"

#include <array>
#include <string_view>
#include <vector>

namespace kb {

class Canvas;
class Engine;
class GameObject;
class Image;
class InputField;
class Text;

// Why an automation tap did not happen.
enum class TapStatus {
    Tapped,
    NotActive,
    Hidden,
    NotInteractable,
    NoHandler,
    OffScreen, // the centre of its box is off the screen (or it is under no canvas)
    NoHitArea, // nothing takes a press at its centre (no raycast target there)
    Covered,   // another object takes the press at its centre
};

struct TapResult {
    TapStatus status = TapStatus::Tapped;
    bool ok = true;
    const char* reason = "";     // for messages: "not active", "covered by", ...
    GameObject* cover = nullptr; // Covered: the topmost hit at the centre, which covers it
};

// One graphic to draw, as the renderer needs it.
struct DrawItem {
    const GameObject* object = nullptr;
    const Image* image = nullptr; // exactly one of image and text is set
    const Text* text = nullptr;
    Rect rect;            // screen pixels, y up
    Color color;          // the graphic's colour × its selectable's tint; alpha × groups
    float pixelScale = 1; // screen pixels per canvas unit here (font sizes)
    int sortingOrder = 0; // of its canvas
};

class UiSystem {
public:
    explicit UiSystem(Engine& engine); // the engine must outlive the system
    ~UiSystem();                       // withdraws the service if it is still this one
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // [SECTION] Screen
    // Sizes that are not positive are refused with a log line. Starts at 1920 x 1080.
    void setScreenSize(int width, int height);
    Vec2 screenSize() const { return screen_; }

    // [SECTION] Hits
    // The object of the topmost raycast target under the point, or null.
    GameObject* hitTest(Vec2 screenPoint);
    // The object a press at the point reaches, as pointerDown finds it: the nearest one,
    // from the topmost hit up, with an enabled Button or pointer handler; or null.
    GameObject* pressTargetAt(Vec2 screenPoint);

    // [SECTION] Pointers
    // Each pointer id tracks the object it went down on. A Button clicks on up when the
    // pointer is over that same button and it is interactable. A second down for an id
    // that is already down releases the first press (without a click) and logs it.
    void pointerDown(int pointerId, Vec2 screenPoint);
    void pointerMove(int pointerId, Vec2 screenPoint);
    void pointerUp(int pointerId, Vec2 screenPoint);
    // Releases every pointer without clicks (focus lost, scene change).
    void cancelPointers();
    // Down and up at one point, with kAutomationPointer.
    void tap(Vec2 screenPoint);
    // Whether any pointer is down on this object (a pressed button's tint).
    bool isPressed(const GameObject& object) const;

    // [SECTION] Automation
    // Whether a finger could press `object` now: it is active in the hierarchy, shown
    // (every canvas group above has alpha > 0), it or a parent takes presses (a Button or
    // pointer handler: the press target) and that target is interactable, the centre of
    // its box is on the screen, and a press there reaches the same target (nothing else
    // covers it). On success `at` is that centre.
    TapResult reach(GameObject& object, Vec2& at);
    // Taps an object as a player's finger would, as a script's `tap PATH`: refused for the
    // reasons of reach(), else a pointer goes down and up at the centre of its box through
    // pointerDown and pointerUp, the path of a real touch.
    TapResult clickObject(GameObject& object);
    // Taps an object directly, for tests of a widget's own behaviour: refused unless it is
    // active in the hierarchy, shown and, when it is a Button, Slider, Scrollbar or
    // InputField, interactable. A Button clicks; otherwise its pointer handlers get a down
    // and an up at the centre of its box. Whether it is on screen or covered is not checked.
    TapResult tapObject(GameObject& object);

    // [SECTION] Text input
    InputField* focusedInput() const;
    // Focuses a field (ending the edit of the one before); null ends editing.
    void focus(InputField* field);
    // Keyboard text to the focused field; nothing when none is focused.
    void typeText(std::string_view utf8);
    void deleteLastCharacter();
    // Ends the edit of the focused field (the Return key).
    void submitText();

    // [SECTION] Drawing
    // The graphics to draw this frame, back to front. Graphics whose final alpha is 0
    // are left out. The list is rebuilt on each call into a buffer kept between calls.
    const std::vector<DrawItem>& drawList();

private:
    struct Pointer {
        int id = 0;
        bool down = false;
        Handle<GameObject> target; // the object whose handlers and button got the press
        Vec2 pressPosition;
        Vec2 lastPosition;
    };
    struct CanvasEntry {
        Canvas* canvas;
        int treeOrder;
    };
    struct Node; // one object met by the draw-order walk (ui_system.cpp)

    template <class Visit>
    void walk(Visit&& visit);
    template <class Visit>
    void walkChildren(const GameObject& object, const Node& parent, Visit& visit);
    void collectCanvases(GameObject& object);

    Pointer* findPointer(int pointerId);
    void release(Pointer& p, Vec2 screenPoint, bool allowClick);
    GameObject* targetFor(GameObject* hit) const;

    Engine& engine_;
    Vec2 screen_{1920, 1080};
    std::array<Pointer, 10> pointers_{};
    std::vector<CanvasEntry> canvases_;
    std::vector<DrawItem> drawItems_;
    Handle<Behaviour> focused_;
};

} // namespace kb
