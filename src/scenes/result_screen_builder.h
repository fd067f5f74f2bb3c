#pragma once
// Assembles the result screen of scene "GameOver": the win / lose panel, its texts and
// buttons wired to Win_Lose_Canvas (the wiring is described in win_lose_canvas.h), the car
// showroom with one model per garage car, and the earning table from data/earnings.json.
// The scene's camera and AudioManager are the scene owner's.

namespace kb {

class Scene;

void buildResultScreen(Scene& scene);

} // namespace kb
