#pragma once
// The windowed edition's loop and the GL renderers of a run. A window run opens the
// game's window (render/render_module.h: the render module loads then) with an OpenGL
// ES 3 context, gives the
// game a GL renderer drawing into it, and runs frames in real time, handing the window's
// events on: pointers to the UI, driving keys to the keyboard controls, typed text to
// the focused input field. Closing the window commits the store and ends the run.
// `--headless --render` gets the same renderer drawing offscreen, so scripts can take
// screenshots.

#include "render/window_events.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace kb {

class Game;
class Scene;
class WindowRenderer;

// Frame figures of a run, printed when it is destroyed: game logic time per frame
// (everything in a frame but drawing), drawing time and draw calls, from the GL
// renderer the game draws with (zeros for drawing with the null renderer). While it
// lives, each frame waits for its drawing to finish, so the drawing time is whole.
class FrameFigures {
public:
    explicit FrameFigures(Game& game);
    ~FrameFigures();
    FrameFigures(const FrameFigures&) = delete;
    FrameFigures& operator=(const FrameFigures&) = delete;

private:
    struct Recorder;
    std::unique_ptr<Recorder> recorder_;
};

// The night look on a scene that was built for the day (--night): the night light, and
// a street lamp beside each active checkpoint of the level, as a night level would stand
// them along its roads.
void previewNightLook(Scene& scene);

// Gives the game an offscreen GL renderer of width x height. On failure returns false
// with the reason, and the game keeps the renderer it had.
bool useOffscreenRenderer(Game& game, int width, int height, std::string& error);

class WindowLoop {
public:
    // Whether a window can be opened here (a video driver and a display); false with the
    // reason.
    static bool displayAvailable(std::string& error);

    // Opens the window and gives the game its renderer, or returns null with the reason
    // (no display, no GLES 3); the game is then unchanged.
    static std::unique_ptr<WindowLoop> open(Game& game, int width, int height, std::string& error);

    // Runs frames until the window is closed or `stop` is set, then commits the store.
    // Returns the exit status (0, or 1 when the commit failed).
    int run(const std::atomic<bool>& stop);

private:
    WindowLoop(Game& game, WindowRenderer& surface) : game_(game), surface_(surface) {}
    void handleEvents(bool& quit);
    void syncScreenSize();

    Game& game_;
    WindowRenderer& surface_; // the game's renderer
    int width_ = 0, height_ = 0;
    std::vector<WindowEvent> events_; // kept so steady frames do not allocate
};

} // namespace kb
