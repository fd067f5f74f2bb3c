#pragma once
// The loading bars of the splash and of the loading panel: each physics step the bar's
// growth itself grows by a fixed amount (times the time scale), so the bar starts slowly
// and speeds up; the fill image, the slider and the percentage text follow.

namespace kb {

class Image;
class Slider;
class Text;

// One physics step of a bar; `loadingStay` is the bar's current growth per step.
// Returns true on the step the bar becomes full.
bool stepLoadingBar(float& loadingStay, float growthPerStep, Image* fill, Slider* slider,
                    Text* percentage);

} // namespace kb
