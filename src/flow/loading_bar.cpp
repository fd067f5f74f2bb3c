/*
 * Advances a loading bar by one physics step: the growth is raised first, then added to the fill,
 * whose clamped amount drives the percentage and the result.
 */
#include "flow/loading_bar.h"

#include "core/clock.h"
#include "text/number_format.h"
#include "ui/image.h"
#include "ui/slider.h"
#include "ui/text.h"

#include <algorithm>

namespace kb {

bool stepLoadingBar(float& loadingStay, float growthPerStep, Image* fill, Slider* slider,
                    Text* percentage) {
    loadingStay += Time::timeScale() * growthPerStep;
    // Without a fill image the bar counts as full at once.
    float amount = 1;
    if (fill) {
        fill->fillAmount = std::min(1.0f, fill->fillAmount + loadingStay);
        amount = fill->fillAmount;
    }
    if (slider) slider->setValue(slider->value + loadingStay);
    if (percentage) percentage->text = formatNumber(amount * 100, "f0") + "%";
    return amount >= 1;
}

} // namespace kb
