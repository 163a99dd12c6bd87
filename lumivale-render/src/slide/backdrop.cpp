#include "lumivale/render/slide/backdrop.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <list>
#include <mutex>

#include "lumivale/image/decode.hpp"

namespace lumivale::render {
namespace {

constexpr std::uint32_t longest_side = 128;
constexpr std::size_t decode_cache_entries = 16;

struct DecodeEntry {
  std::uint64_t length = 0;
  std::uint64_t hash = 0;
  std::shared_ptr<const BackdropImage> image;
};

struct DecodeCache {
  std::mutex mutex;
  std::list<DecodeEntry> entries;  // least recently used first
};

DecodeCache& decode_cache() {
  static DecodeCache cache;
  return cache;
}

// Triangle-filter weights of one output sample over the input samples.
struct Taps {
  std::uint32_t first = 0;
  std::vector<float> weights;
};

std::vector<Taps> triangle_taps(std::uint32_t from, std::uint32_t to) {
  const double scale = double(from) / double(to);
  std::vector<Taps> all(to);
  for (std::uint32_t i = 0; i < to; ++i) {
    const double centre = (i + 0.5) * scale;
    const auto first = static_cast<std::uint32_t>(std::max(0.0, std::floor(centre - scale)));
    const auto last = static_cast<std::uint32_t>(std::min(double(from), std::ceil(centre + scale)));
    double total = 0.0;
    std::vector<float> weights;
    for (std::uint32_t j = first; j < last; ++j) {
      const double w = std::max(0.0, 1.0 - std::fabs(j + 0.5 - centre) / scale);
      weights.push_back(static_cast<float>(w));
      total += w;
    }
    for (auto& w : weights) w = total > 0.0 ? static_cast<float>(w / total) : 0.0f;
    all[i] = {first, std::move(weights)};
  }
  return all;
}

// Filtered premultiplied, so that transparent pixels lend no colour to their neighbours.
std::vector<std::uint8_t> reduce(const image::Image& source, std::uint32_t width, std::uint32_t height) {
  const std::uint32_t sw = source.width;
  const std::uint32_t sh = source.height;
  std::vector<float> premultiplied(std::size_t(sw) * sh * 4);
  for (std::size_t i = 0; i < std::size_t(sw) * sh; ++i) {
    const float a = source.pixels[i * 4 + 3] / 255.0f;
    for (std::size_t c = 0; c < 3; ++c) premultiplied[i * 4 + c] = source.pixels[i * 4 + c] * a;
    premultiplied[i * 4 + 3] = source.pixels[i * 4 + 3];
  }
  const auto across = triangle_taps(sw, width);
  std::vector<float> rows(std::size_t(width) * sh * 4, 0.0f);
  for (std::uint32_t y = 0; y < sh; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const auto& taps = across[x];
      for (std::size_t k = 0; k < taps.weights.size(); ++k) {
        const float* in = &premultiplied[(std::size_t(y) * sw + taps.first + k) * 4];
        float* out = &rows[(std::size_t(y) * width + x) * 4];
        for (int c = 0; c < 4; ++c) out[c] += in[c] * taps.weights[k];
      }
    }
  }
  const auto down = triangle_taps(sh, height);
  std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      float sum[4] = {0, 0, 0, 0};
      const auto& taps = down[y];
      for (std::size_t k = 0; k < taps.weights.size(); ++k) {
        const float* in = &rows[(std::size_t(taps.first + k) * width + x) * 4];
        for (int c = 0; c < 4; ++c) sum[c] += in[c] * taps.weights[k];
      }
      std::uint8_t* out = &pixels[(std::size_t(y) * width + x) * 4];
      const float alpha = std::clamp(sum[3], 0.0f, 255.0f);
      for (int c = 0; c < 3; ++c) {
        const float straight = alpha > 0.0f ? sum[c] * 255.0f / alpha : 0.0f;
        out[c] = static_cast<std::uint8_t>(std::lround(std::clamp(straight, 0.0f, 255.0f)));
      }
      out[3] = static_cast<std::uint8_t>(std::lround(alpha));
    }
  }
  return pixels;
}

std::shared_ptr<const BackdropImage> decode_uncached(std::span<const std::uint8_t> bytes) {
  auto decoded = image::decode_image(bytes);
  if (!decoded || decoded->width == 0 || decoded->height == 0) return nullptr;
  auto result = std::make_shared<BackdropImage>();
  result->full_width = decoded->width;
  result->full_height = decoded->height;
  const std::uint32_t longer = std::max(decoded->width, decoded->height);
  if (longer <= longest_side) {
    result->width = decoded->width;
    result->height = decoded->height;
    result->pixels = std::move(decoded->pixels);
    return result;
  }
  const auto scaled = [&](std::uint32_t side) {
    return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(double(side) * longest_side / longer)));
  };
  result->width = scaled(decoded->width);
  result->height = scaled(decoded->height);
  result->pixels = reduce(*decoded, result->width, result->height);
  return result;
}

// floor or ceil of a fraction of a side, saturating like an unsigned conversion.
std::uint32_t saturate(double value) {
  if (!(value > 0.0)) return 0;
  if (value >= 4294967295.0) return 4294967295u;
  return static_cast<std::uint32_t>(value);
}

std::uint8_t channel(double value) { return static_cast<std::uint8_t>(std::clamp(std::round(value), 0.0, 255.0)); }

}  // namespace

std::shared_ptr<const BackdropImage> decode_backdrop_image(std::span<const std::uint8_t> bytes) {
  auto& cache = decode_cache();
  const std::lock_guard lock(cache.mutex);
  const std::uint64_t length = bytes.size();
  const std::uint64_t hash =
      std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  for (auto at = cache.entries.begin(); at != cache.entries.end(); ++at) {
    if (at->length == length && at->hash == hash) {
      cache.entries.splice(cache.entries.end(), cache.entries, at);
      return cache.entries.back().image;
    }
  }
  // Decoded under the lock: concurrent requests for the same bytes decode once.
  auto image = decode_uncached(bytes);
  if (cache.entries.size() >= decode_cache_entries) cache.entries.pop_front();
  cache.entries.push_back({length, hash, image});
  return image;
}

core::Color backdrop_average_color(const BackdropImage& image, const core::ImageProbe::Region& region) {
  const auto range = [](double start, double extent, std::uint32_t side) {
    const std::uint32_t from = std::min(saturate(std::floor(start * side)), side - 1);
    std::uint32_t to = std::min(saturate(std::ceil((start + extent) * side)), side);
    return std::pair{from, std::max(to, from + 1)};
  };
  const auto [x0, x1] = range(region.x, region.w, image.width);
  const auto [y0, y1] = range(region.y, region.h, image.height);
  double r = 0.0, g = 0.0, b = 0.0, alpha = 0.0;
  std::uint64_t count = 0;
  for (std::uint32_t y = y0; y < y1; ++y) {
    for (std::uint32_t x = x0; x < x1; ++x, ++count) {
      const std::uint8_t* p = &image.pixels[(std::size_t(y) * image.width + x) * 4];
      const double a = p[3] / 255.0;
      r += a * p[0];
      g += a * p[1];
      b += a * p[2];
      alpha += a;
    }
  }
  if (!(alpha > 0.0)) return {0, 0, 0, 0};
  return {channel(r / alpha), channel(g / alpha), channel(b / alpha), channel(alpha / double(count) * 255.0)};
}

std::shared_ptr<const BackdropImage> ImageBackdropSampler::find(std::string_view asset) {
  if (borrowed_) {
    std::fprintf(stderr, "lumivale: internal error: backdrop sampler used from inside itself\n");
    std::abort();
  }
  borrowed_ = true;
  auto found = cache_.find(asset);
  if (found == cache_.end()) {
    std::shared_ptr<const BackdropImage> image;
    if (auto bytes = assets_.find(asset); bytes != assets_.end()) {
      const std::string& data = bytes->second;
      image = decode_backdrop_image(std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
    }
    found = cache_.emplace(std::string(asset), std::move(image)).first;
  }
  borrowed_ = false;
  return found->second;
}

std::optional<core::ImageProbe::ImageSize> ImageBackdropSampler::image_size(std::string_view asset) {
  const auto image = find(asset);
  if (!image) return std::nullopt;
  return ImageSize{image->full_width, image->full_height};
}

std::optional<core::Color> ImageBackdropSampler::region_color(std::string_view asset, const Region& region) {
  const auto image = find(asset);
  if (!image) return std::nullopt;
  return backdrop_average_color(*image, region);
}

}  // namespace lumivale::render
