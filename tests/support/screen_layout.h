#pragma once
// Checks of a screen as the player sees it, for the layout tests: boxes and the widget tree
// (inside, overlap, under, the buttons and texts of a subtree), and what the interface pass
// draws this frame: each text laid out in the game's font as the renderer lays it out, so
// that a text fits its box and lies on no other element; what an opaque panel hides; and
// which buttons overlap among those a player can see.

#include "core/core.h"
#include "render/glyph_atlas.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"
#include "ui/ui_system.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kb::test {

inline bool inside(const Rect& a, const Rect& outer) {
    constexpr float e = 0.5f;
    return a.x >= outer.x - e && a.y >= outer.y - e && a.x + a.width <= outer.x + outer.width + e &&
           a.y + a.height <= outer.y + outer.height + e;
}

inline bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

inline bool under(const GameObject& o, const GameObject& ancestor) {
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

inline Rect rectOf(const GameObject& o) {
    return o.getComponent<RectTransform>()->screenRect();
}

// The active buttons and the active, non-empty texts of a subtree.
inline void collect(GameObject& o, std::vector<GameObject*>& buttons,
                    std::vector<GameObject*>& texts) {
    if (!o.activeInHierarchy()) return;
    if (o.getComponent<Button>()) buttons.push_back(&o);
    if (const Text* t = o.getComponent<Text>(); t && !t->text.empty()) texts.push_back(&o);
    for (GameObject* c : o.children())
        collect(*c, buttons, texts);
}

// One frame's drawing, back to front, with what each graphic covers on screen: an image
// its box, a text the glyphs it lays out (empty for a text with no glyphs).
struct DrawnScreen {
    struct Item {
        const DrawItem* draw;
        Rect ink;
        bool hasInk;
    };
    std::vector<Item> items;
    Rect screen;

    DrawnScreen(UiSystem& ui, const GlyphAtlas& font) {
        const Vec2 size = ui.screenSize();
        screen = {0, 0, size.x, size.y};
        std::vector<GlyphQuad> glyphs;
        for (const DrawItem& d : ui.drawList()) {
            Item item{&d, d.rect, true};
            if (d.text) {
                font.layout(d.text->text, float(d.text->fontSize) * d.pixelScale, d.rect,
                            d.text->alignment, glyphs);
                item.hasInk = !glyphs.empty();
                if (item.hasInk) {
                    float x0 = glyphs[0].x0, y0 = glyphs[0].y0, x1 = x0, y1 = y0;
                    for (const GlyphQuad& g : glyphs) {
                        x0 = std::min({x0, g.x0, g.x1});
                        x1 = std::max({x1, g.x0, g.x1});
                        y0 = std::min({y0, g.y0, g.y1});
                        y1 = std::max({y1, g.y0, g.y1});
                    }
                    item.ink = {x0, y0, x1 - x0, y1 - y0};
                }
            }
            items.push_back(item);
        }
    }

    // As good as opaque: an untextured or plain image that lets less than 5% through.
    static bool opaque(const DrawItem& d) {
        return d.image && d.color.a >= 0.95f &&
               (d.image->sprite.empty() || d.image->sprite == "white");
    }
    bool coversScreen(const DrawItem& d) const { return inside(screen, d.rect); }

    // Whether item i is hidden by an opaque image drawn after it over its whole box.
    bool hidden(std::size_t i) const {
        for (std::size_t j = i + 1; j < items.size(); ++j)
            if (opaque(*items[j].draw) && inside(items[i].ink, items[j].draw->rect)) return true;
        return false;
    }
    bool seen(std::size_t i) const { return items[i].hasInk && !hidden(i); }

    // The objects drawn and not hidden, in drawing order.
    std::vector<const GameObject*> seenObjects() const {
        std::vector<const GameObject*> out;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (seen(i)) out.push_back(items[i].draw->object);
        return out;
    }

    // Whether a dimmer over the whole screen is drawn between items i and j: the lower one
    // is then part of the dimmed screen behind a dialogue.
    bool dimmerBetween(std::size_t i, std::size_t j) const {
        for (std::size_t k = std::min(i, j) + 1; k < std::max(i, j); ++k)
            if (items[k].draw->image && coversScreen(*items[k].draw)) return true;
        return false;
    }

    // Every problem with the texts a player sees: glyphs outside the text's box or the
    // screen, glyphs on another seen text, or on an image that is neither under the text
    // (its button or plate, drawn before it and holding it whole), nor a dimmer over the
    // whole screen, nor on the other side of one.
    std::vector<std::string> textProblems() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Item& t = items[i];
            if (!t.draw->text || !seen(i)) continue;
            const GameObject& to = *t.draw->object;
            const std::string name = to.path() + " \"" + t.draw->text->text + "\"";
            if (!inside(t.ink, t.draw->rect)) out.push_back(name + " overflows its box");
            if (!inside(t.ink, screen)) out.push_back(name + " runs off the screen");
            for (std::size_t j = 0; j < items.size(); ++j) {
                const Item& o = items[j];
                if (j == i || !seen(j) || !overlap(t.ink, o.ink)) continue;
                const GameObject& other = *o.draw->object;
                if (o.draw->image) {
                    if (under(to, other) || &to == &other) continue;
                    if (j < i && inside(t.ink, o.ink)) continue; // a plate under the text
                    if (coversScreen(*o.draw) || dimmerBetween(i, j)) continue;
                }
                out.push_back(name + " lies on " + other.path());
            }
        }
        return out;
    }
};

// The buttons of a subtree that a player can see and tap: active, with a graphic of their
// own or of a child that no opaque panel hides, drawn over the last image that covers the
// whole screen (a dimmer or backdrop takes the taps on what lies under it).
inline std::vector<GameObject*> seenButtons(GameObject& root, const DrawnScreen& drawn) {
    std::vector<GameObject*> buttons, texts;
    collect(root, buttons, texts);
    std::size_t top = 0;
    for (std::size_t k = 0; k < drawn.items.size(); ++k)
        if (drawn.items[k].draw->image && drawn.coversScreen(*drawn.items[k].draw)) top = k;
    std::vector<GameObject*> out;
    for (GameObject* b : buttons)
        for (std::size_t k = top; k < drawn.items.size(); ++k) {
            const GameObject* o = drawn.items[k].draw->object;
            if ((o == b || under(*o, *b)) && drawn.seen(k)) {
                out.push_back(b);
                break;
            }
        }
    return out;
}

} // namespace kb::test
