// Decorative motifs for the PowerPoint package, which has no such element:
// each decor element rendered alone on a transparent copy of its slide at
// twice the slide's size, kept as PNG bytes under the element's id.
//
//   std::vector<InteropWarning> warnings;
//   const DecorRasters rasters = rasterize_decor_elements(deck, images, warnings, progress);
//   // then the package writer places rasters.at(element.id) where the motif stood
//
// An element that cannot be rendered gets no picture and one warning with the
// subject "raster {id}"; the others still render. `progress` is told before
// each element, counting decor elements. A deck without decor elements creates
// no device.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "lumivale/core/model/values.hpp"
#include "lumivale/export/export_png.hpp"
#include "lumivale/export/interop_warning.hpp"
#include "lumivale/export/progress.hpp"

namespace lumivale::exporting {

struct DecorRaster {
  std::vector<std::uint8_t> png;  // a whole PNG file, RGBA 8 bits
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// By element id; a later element with the same id replaces the earlier one.
using DecorRasters = std::map<core::ElementId, DecorRaster>;

// Pictures are at most 8192 px a side, the package's limit, and at most the
// device's.
inline constexpr std::uint32_t decor_raster_side_limit = 8192;

DecorRasters rasterize_decor_elements(const core::Deck& deck, const render::ImageStore& images,
                                      std::vector<InteropWarning>& warnings, const ItemProgress& progress,
                                      const HeadlessDeviceMaker& make_device = render::headless_device);

}  // namespace lumivale::exporting
