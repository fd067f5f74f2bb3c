// The data error scene: its camera and click sound, and one canvas with the panel that says
// which file was refused, where and why, and leads back to the garage.

#include "scenes/data_error_scene.h"

#include "core/core.h"
#include "menus/audio_manager.h"
#include "render/camera.h"
#include "scenes/ui_build.h"
#include "state/scene_names.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

#include <algorithm>

namespace kb {

namespace {

constexpr Color kBackground{0.05f, 0.06f, 0.09f, 1};
constexpr Color kPanel{0.11f, 0.07f, 0.08f, 0.97f};
constexpr Color kTitle{1.0f, 0.42f, 0.36f, 1};
constexpr Color kGreen{0.16f, 0.62f, 0.3f, 1};
constexpr Color kCaption{0.62f, 0.64f, 0.7f, 1};

// The panel's text boxes, in canvas units of a 1080-unit-high canvas. A line of the body
// font is about 43 units high and, for the paths and messages shown, a character is at
// most about 19 units wide: kColumns characters fit the box width with room to spare.
constexpr int kBodyFont = 36;
constexpr float kTextWidth = 1480;
constexpr std::size_t kColumns = 70;
constexpr std::size_t kFileLines = 3;
constexpr std::size_t kReasonLines = 6;

std::size_t lineCount(const std::string& text) {
    return std::size_t(std::count(text.begin(), text.end(), '\n')) + 1;
}

// A reason wrapped into at most `maxLines` lines: a longer one keeps its beginning and
// ends with a line that says the log holds all of it.
std::string reasonLines(const std::string& text, std::size_t maxLines) {
    const std::string wrapped = wrapText(text, kColumns);
    if (lineCount(wrapped) <= maxLines) return wrapped;
    std::size_t at = 0;
    for (std::size_t kept = 0; kept + 1 < maxLines; ++kept)
        at = wrapped.find('\n', at) + 1;
    return wrapped.substr(0, at) + "(the rest is in the log)";
}

// A file path wrapped into at most `maxLines` lines: a longer one loses folders from its
// front, so that the file's name and the place in it stay.
std::string pathLines(const std::string& path, std::size_t maxLines) {
    std::string wrapped = wrapText(path, kColumns);
    for (std::size_t from = 1; lineCount(wrapped) > maxLines && from < path.size(); ++from)
        if (path[from] == '/') wrapped = wrapText(std::string("...").append(path, from), kColumns);
    return wrapped;
}

std::string placeOf(const DataError& e) {
    if (e.file.empty()) return "no data file was named";
    std::string out = e.file;
    if (e.line > 0) {
        out += ':';
        out += std::to_string(e.line);
        if (e.column > 0) {
            out += ':';
            out += std::to_string(e.column);
        }
    }
    return out;
}

std::string reasonOf(const DataError& e) {
    return e.field.empty() ? e.reason : e.field + ": " + e.reason;
}

} // namespace

std::string wrapText(std::string_view text, std::size_t columns) {
    if (columns == 0) return std::string(text);
    std::string out;
    std::size_t lineStart = 0; // index in `text` where the current line begins
    while (text.size() - lineStart > columns) {
        const std::string_view line = text.substr(lineStart, columns);
        // Break after the last space, else after the last '/', else at the column.
        std::size_t cut = line.rfind(' ');
        if (cut == std::string_view::npos || cut == 0) cut = line.rfind('/');
        const std::size_t length = cut == std::string_view::npos || cut == 0 ? columns : cut + 1;
        out.append(text.substr(lineStart, length));
        out += '\n';
        lineStart += length;
    }
    out.append(text.substr(lineStart));
    return out;
}

void buildDataErrorScene(Scene& s, std::string_view scene, const DataError& error) {
    using ui_build::label;
    using ui_build::widget;

    s.createObject("Camera").addComponent<Camera>().backgroundColor = kBackground;
    ui_build::audioManager(s, "music_menu");

    GameObject& canvasObject = s.createObject("Canvas");
    canvasObject.addComponent<RectTransform>();
    // Laid out by height: every screen shape keeps the panel's 1080 units.
    canvasObject.addComponent<Canvas>().matchWidthOrHeight = 1;
    GameObject& dim = ui_build::fullScreen(s, &canvasObject, "Background");
    ui_build::image(dim, kBackground);

    GameObject& panel = widget(s, &canvasObject, "DataErrorPanel", {0, 0}, {1640, 900});
    ui_build::image(panel, kPanel);
    label(s, &panel, "Title", {0, 365}, {1560, 90}, std::string(kDataErrorTitle), 60).color =
        kTitle;
    label(s, &panel, "Scene", {0, 285}, {kTextWidth, 56},
          scene.empty() ? std::string("The level could not be started")
                        : std::string("'").append(scene).append("' cannot be played"),
          40);

    // Each text box sits under its caption, left-aligned, kFileLines / kReasonLines high.
    const auto caption = [&](const char* name, float y, const char* text) {
        Text& t = label(s, &panel, name, {0, y}, {kTextWidth, 40}, text, 28);
        t.alignment = TextAnchor::MiddleLeft;
        t.color = kCaption;
    };
    caption("FileCaption", 215, "FILE");
    Text& file = label(s, &panel, "File", {0, 125}, {kTextWidth, 130},
                       pathLines(placeOf(error), kFileLines), kBodyFont);
    file.alignment = TextAnchor::UpperLeft;
    caption("ReasonCaption", 15, "REASON");
    Text& reason = label(s, &panel, "Reason", {0, -140}, {kTextWidth, 260},
                         reasonLines(reasonOf(error), kReasonLines), kBodyFont);
    reason.alignment = TextAnchor::UpperLeft;

    Button& back = ui_build::button(s, &panel, "Back", {0, -345}, {380, 110}, "BACK", kGreen,
                                    "rounded", 48, Color::white());
    const Handle<GameObject> self(&back.gameObject());
    back.onClick.addListener([self] {
        if (!self) return;
        AudioManager::playClick();
        self->engine().loadScene(sceneNames::Garage);
    });
}

} // namespace kb
