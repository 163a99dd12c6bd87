// Decor elements as transparent pictures for the PowerPoint package.
#include <gtest/gtest.h>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/export/decor_raster.hpp"
#include "lumivale/image/decode.hpp"
#include "lumivale/render/paint/image_store.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::exporting {
namespace {

core::Element decor_at(double x, double y, core::DecorMotif motif) {
  core::Element element;
  element.id = core::new_element_id();
  element.transform = {x, y, 400, 300, 0};
  core::DecorElement decor;
  decor.motif = motif;
  decor.color = {20, 40, 200, 255};
  decor.stroke_width = 6;
  element.kind = decor;
  return element;
}

core::Element plain_shape() {
  core::Element element;
  element.id = core::new_element_id();
  element.transform = {0, 0, 100, 100, 0};
  element.kind = core::ShapeElement{};
  return element;
}

std::uint8_t alpha_at(const image::Image& image, std::uint32_t x, std::uint32_t y) {
  return image.pixels.at((std::size_t{y} * image.width + x) * 4 + 3);
}

// The progress calls an export made: (number, count) each.
struct ProgressLog {
  std::vector<std::pair<std::size_t, std::size_t>> calls;
  ItemProgress hook() {
    return [this](std::size_t number, std::size_t count) { calls.emplace_back(number, count); };
  }
};

// Whether any pixel of the box is not fully transparent.
bool inked(const image::Image& image, std::uint32_t x0, std::uint32_t y0, std::uint32_t x1, std::uint32_t y1) {
  for (std::uint32_t y = y0; y < y1; ++y) {
    for (std::uint32_t x = x0; x < x1; ++x) {
      if (alpha_at(image, x, y) != 0) return true;
    }
  }
  return false;
}

TEST(DecorRasters, each_decor_element_alone_on_a_transparent_slide_at_twice_its_size) {
  core::Deck deck = core::new_deck("Deck");
  deck.slides = {core::new_slide(1920, 1080), core::new_slide(1920, 1080), core::new_slide(1920, 1080)};
  const core::Element left = decor_at(100, 100, core::DecorMotif::Grid);
  const core::Element right = decor_at(1200, 600, core::DecorMotif::Hatch);
  deck.slides[2].elements = {plain_shape(), left, right};
  ProgressLog progress;
  std::vector<InteropWarning> warnings;
  const DecorRasters rasters = rasterize_decor_elements(deck, render::ImageStore{}, warnings, progress.hook());
  EXPECT_TRUE(warnings.empty());
  // The window shows these as "PowerPoint export: element 1 of 2…".
  EXPECT_EQ(progress.calls, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 2}, {2, 2}}));
  ASSERT_EQ(rasters.size(), 2U);
  for (const core::Element* element : {&left, &right}) {
    const DecorRaster& raster = rasters.at(element->id);
    EXPECT_EQ(raster.width, 3840U);
    EXPECT_EQ(raster.height, 2160U);
    const auto image = image::decode_image(raster.png);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 3840U);
    ASSERT_EQ(image->height, 2160U);
    for (const auto& [x, y] : {std::pair{0U, 0U}, {3839U, 0U}, {0U, 2159U}, {3839U, 2159U}}) {
      EXPECT_EQ(alpha_at(*image, x, y), 0) << x << "," << y;
    }
    // The motif stands in its own box (doubled) and nowhere else: the shape
    // in the top-left corner and the other motif are not drawn.
    const auto& box = element->transform;
    const auto px = [](double points) { return static_cast<std::uint32_t>(points * 2); };
    EXPECT_TRUE(inked(*image, px(box.x), px(box.y), px(box.x + box.w), px(box.y + box.h)));
    EXPECT_FALSE(inked(*image, 0, 0, 150, 150));
    const auto& other = (element == &left ? right : left).transform;
    EXPECT_FALSE(
        inked(*image, px(other.x) + 20, px(other.y) + 20, px(other.x + other.w) - 20, px(other.y + other.h) - 20));
  }
}

TEST(DecorRasters, an_oversized_slide_becomes_a_warning_and_the_others_still_render) {
  core::Deck deck = core::new_deck("Deck");
  deck.slides = {core::new_slide(5000, 3000), core::new_slide(40, 30)};
  deck.slides[0].elements = {decor_at(10, 10, core::DecorMotif::Dots)};
  deck.slides[1].elements = {decor_at(0, 0, core::DecorMotif::Rule), decor_at(5, 5, core::DecorMotif::Orbit)};
  // A second element with the same id replaces the first one's picture.
  deck.slides[1].elements[1].id = deck.slides[1].elements[0].id;
  std::vector<InteropWarning> warnings{{std::nullopt, "earlier", "kept"}};
  const DecorRasters rasters = rasterize_decor_elements(deck, render::ImageStore{}, warnings, {});
  const core::ElementId big = deck.slides[0].elements[0].id;
  EXPECT_EQ(warnings,
            (std::vector<InteropWarning>{{std::nullopt, "earlier", "kept"},
                                         {1, "raster " + ulid::to_text(big.value),
                                          "10000x6000 px exceeds the device texture limit (8192 px per side)"}}));
  ASSERT_EQ(rasters.size(), 1U);
  const DecorRaster& small = rasters.at(deck.slides[1].elements[0].id);
  EXPECT_EQ(small.width, 80U);
  EXPECT_EQ(small.height, 60U);
  ASSERT_TRUE(image::decode_image(small.png));
}

TEST(DecorRasters, a_deck_without_decor_makes_no_device) {
  core::Deck deck = core::new_deck("Deck");
  deck.slides.front().elements = {plain_shape()};
  int devices = 0;
  ProgressLog progress;
  std::vector<InteropWarning> warnings;
  const DecorRasters rasters = rasterize_decor_elements(deck, render::ImageStore{}, warnings, progress.hook(), [&] {
    ++devices;
    return render::headless_device();
  });
  EXPECT_TRUE(rasters.empty());
  EXPECT_TRUE(warnings.empty());
  EXPECT_TRUE(progress.calls.empty());
  EXPECT_EQ(devices, 0);
}

}  // namespace
}  // namespace lumivale::exporting
