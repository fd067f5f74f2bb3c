#pragma once
// The "Self Creative Mode" scene. Its course builder (start area, roadside props, road
// pieces) comes with a later version of the game; until then the scene says plainly that
// the builder is not ready and offers the way back to the garage.

namespace kb {

class Scene;

// The notice text the scene shows.
inline constexpr const char* kCourseBuilderNotReady = "THE COURSE BUILDER IS NOT READY YET";

void buildSelfCreativeScene(Scene& scene);

} // namespace kb
