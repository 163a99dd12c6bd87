#include "lumivale/core/model/slide_background.hpp"

#include "lumivale/core/model/deck.hpp"

namespace lumivale::core {

void apply_theme_background(Slide& slide, const Theme& theme) {
  slide.background = Background(theme.colors.background);
  slide.background_image = theme.background_image;
}

}  // namespace lumivale::core
