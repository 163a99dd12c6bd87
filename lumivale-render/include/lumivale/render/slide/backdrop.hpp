// What the design checks see of an image behind a text: its full size and the
// average colour of a region, read from small copies of the deck's images
// (at most 128 pixels a side). Decoded copies are shared by every sampler
// through a process-wide cache of the last 16 contents.
//
//   render::ImageBackdropSampler sampler(bundle.assets);   // one per run of the checks
//   auto issues = core::check_deck_design(deck, sampler);
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/bundle/asset_map.hpp"
#include "lumivale/core/geometry/color_math.hpp"
#include "lumivale/core/model/deck.hpp"

namespace lumivale::render {

// Straight RGBA8 pixels, rows from the top, reduced to at most 128 a side.
struct BackdropImage {
  std::vector<std::uint8_t> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t full_width = 0;  // as decoded, before the reduction
  std::uint32_t full_height = 0;
};

// Nothing when no decoder recognises the bytes, decoding fails or the image
// has no area. Answers, failures included, are shared by content.
std::shared_ptr<const BackdropImage> decode_backdrop_image(std::span<const std::uint8_t> bytes);

// The average of a region given as fractions of the image, weighted by alpha;
// transparent (0, 0, 0, 0) when the region holds no ink. At least one pixel
// is always read, whatever the region.
core::Color backdrop_average_color(const BackdropImage& image, const core::ImageProbe::Region& region);

// Answers the design checks from a deck's assets, each asset looked at once.
// Belongs to one thread; the assets must outlive it.
class ImageBackdropSampler final : public core::ImageProbe {
 public:
  explicit ImageBackdropSampler(const core::AssetMap& assets) : assets_(assets) {}

  std::optional<ImageSize> image_size(std::string_view asset) override;
  std::optional<core::Color> region_color(std::string_view asset, const Region& region) override;

 private:
  std::shared_ptr<const BackdropImage> find(std::string_view asset);

  const core::AssetMap& assets_;
  std::map<std::string, std::shared_ptr<const BackdropImage>, std::less<>> cache_;
  bool borrowed_ = false;
};

}  // namespace lumivale::render
