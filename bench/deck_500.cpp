#include "deck_500.hpp"

#include <cstdio>
#include <string>

namespace lumivale::bench_decks {

namespace {

// Four kinds in turn: text, shape, icon, image.
core::ElementKind kind_of(int s, int e) {
  const core::Color ink{24, 27, 41, 255};
  switch (e % 4) {
    case 0: {
      core::TextElement text;
      text.content = "Slide " + std::to_string(s) + ", point " + std::to_string(e);
      text.font_family = "Inter";
      text.font_size = 28.0f;
      text.color = ink;
      return text;
    }
    case 1: {
      core::ShapeElement shape;
      shape.fill = core::Color{15, 98, 254, 255};
      shape.corner_radius = 8.0;
      return shape;
    }
    case 2:
      return core::IconElement{.name = "star", .color = ink, .stroke_width = 2.0};
    default: {
      core::ImageElement image;
      image.asset = "assets/photo-" + std::to_string(s) + ".png";
      return image;
    }
  }
}

}  // namespace

core::Ulid padded_id(const char* prefix, int number) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%022d", prefix, number);
  return *ulid::from_text(buffer);
}

core::Deck bench_deck() {
  core::Deck deck = core::new_deck("Benchmark deck");
  deck.id = padded_id("01HD", 1);
  deck.slides.clear();
  for (int s = 0; s < deck_slides; ++s) {
    core::Slide slide = core::new_slide(1920, 1080);
    slide.id = core::SlideId{padded_id("01HZ", s)};
    slide.notes = "Notes for slide " + std::to_string(s);
    for (int e = 0; e < deck_elements; ++e) {
      core::Element element;
      element.id = core::ElementId{padded_id("01HE", s * deck_elements + e)};
      element.transform = {40.0 * e, 30.0 * e + 0.5, 400.0, 120.0, e % 5 == 0 ? 15.0 : 0.0};
      element.kind = kind_of(s, e);
      slide.elements.push_back(std::move(element));
    }
    deck.slides.push_back(std::move(slide));
  }
  return deck;
}

}  // namespace lumivale::bench_decks
