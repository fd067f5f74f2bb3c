#include "app/app.h"

#include "core/core.h"

namespace kb {
int runApp(int, char**) {
    Engine engine;
    engine.loadEmptyScene("Empty");
    engine.runFrame(1.0f / 60.0f);
    return 0;
}
} // namespace kb
