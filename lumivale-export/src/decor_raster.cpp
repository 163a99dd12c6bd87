#include "lumivale/export/decor_raster.hpp"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "export_texts.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::exporting {
namespace {

// Twice the slide: the package warns below that resolution.
constexpr double decor_scale = 2.0;

struct DecorWork {
  const core::Element* element = nullptr;
  std::size_t slide_index = 0;
  core::Size slide_size;
};

std::vector<DecorWork> decor_work(const core::Deck& deck) {
  std::vector<DecorWork> work;
  for (std::size_t i = 0; i < deck.slides.size(); ++i) {
    for (const core::Element& element : deck.slides[i].elements) {
      if (element.kind.as<core::DecorElement>() != nullptr) work.push_back({&element, i, deck.slides[i].size});
    }
  }
  return work;
}

// The element alone, where it stands, over nothing.
core::Slide lone_element_slide(const DecorWork& item) {
  core::Slide slide = core::new_slide(item.slide_size.w, item.slide_size.h);
  slide.background = core::Color{0, 0, 0, 0};
  slide.elements.push_back(*item.element);
  return slide;
}

}  // namespace

DecorRasters rasterize_decor_elements(const core::Deck& deck, const render::ImageStore& images,
                                      std::vector<InteropWarning>& warnings, const ItemProgress& progress,
                                      const HeadlessDeviceMaker& make_device) {
  DecorRasters rasters;
  const std::vector<DecorWork> work = decor_work(deck);
  if (work.empty()) return rasters;
  render::HeadlessDevice device = make_device();
  const std::uint32_t limit = std::min(render::headless_max_texture_side(device), decor_raster_side_limit);
  for (std::size_t n = 1; const DecorWork& item : work) {
    if (progress) progress(n, work.size());
    ++n;
    const auto warn = [&](const render::HeadlessError& error) {
      warnings.push_back(
          {static_cast<std::uint32_t>(item.slide_index + 1),
           fmt::format(fmt::runtime(texts::decor_warning_subject), ulid::to_text(item.element->id.value)),
           error.display()});
    };
    const auto size = render::headless_target_size(item.slide_size.w, item.slide_size.h, decor_scale, limit);
    if (!size) {
      warn(size.error());
      continue;
    }
    auto png =
        render::render_slide_checked(device, lone_element_slide(item), images, size->width, size->height, decor_scale);
    if (!png) {
      warn(png.error());
      continue;
    }
    rasters.insert_or_assign(item.element->id, DecorRaster{std::move(*png), size->width, size->height});
  }
  return rasters;
}

}  // namespace lumivale::exporting
