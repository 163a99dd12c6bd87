// A slide taking a theme's background: its colour, and its picture or none.
#pragma once

namespace lumivale::core {

struct Slide;
struct Theme;

// Whatever background colour and picture the slide had are replaced.
void apply_theme_background(Slide& slide, const Theme& theme);

}  // namespace lumivale::core
