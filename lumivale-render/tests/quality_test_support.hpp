// Text elements and the text context of the measurement, fitting and report tests.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "lumivale/render/slide/quality.hpp"

namespace lumivale::render::testing {

inline constexpr double slide_w = 1920.0;
inline constexpr double slide_h = 1080.0;

// Box glyphs whose ink starts left of their origin: "A" by 0.03 em, "B" by
// 0.04 em, "C" by 0.5 em; advance 0.6 em, cap height 0.7 em, ascent 0.8 em.
inline const std::string overhang_family = "Overhang";
// "A" is a COLR version 0 glyph.
inline const std::string colour_family = "Fixture Colour";

inline std::string read_fixture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline const core::AssetMap& fixture_font_assets() {
  static const core::AssetMap assets = {
      {"assets/fonts/colour.ttf", read_fixture(std::string(LUMIVALE_TEXT_FIXTURES) + "/colr-v0.ttf")},
      {"assets/fonts/overhang.ttf", read_fixture(std::string(LUMIVALE_FIXTURES) + "/fonts/overhang.ttf")},
  };
  return assets;
}

// One context for the whole program: building one scans the system fonts.
inline TextContext& quality_context() {
  static TextContext context = [] {
    TextContext made = new_text_context();
    load_text_fonts(made, fixture_font_assets());
    return made;
  }();
  return context;
}

inline core::Element text_element(std::string content, core::Transform box, std::string family = "DejaVu Sans",
                                  float size = 20.0f) {
  core::TextElement text;
  text.content = std::move(content);
  text.font_family = std::move(family);
  text.font_size = size;
  text.color = {0, 0, 0, 255};
  core::Element element;
  element.transform = box;
  element.kind = std::move(text);
  return element;
}

inline core::TextElement& text_of(core::Element& element) { return *element.kind.as<core::TextElement>(); }

inline core::Element shape_element(core::Transform box) {
  core::Element element;
  element.transform = box;
  element.kind = core::ShapeElement{};
  return element;
}

inline core::PathData clip_square() {
  return {{core::MoveTo{0, 0}, core::LineTo{1, 0}, core::LineTo{1, 1}, core::LineTo{0, 1}, core::Close{}}};
}

}  // namespace lumivale::render::testing
