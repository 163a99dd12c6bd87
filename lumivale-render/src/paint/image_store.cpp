#include "lumivale/render/paint/image_store.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "lumivale/image/decode.hpp"

namespace lumivale::render {

std::string display(const ImageIssue& issue) {
  std::string text = "image \"" + issue.key + "\" ";
  switch (issue.kind) {
    case ImageIssueKind::Missing:
      return text + "not painted (asset missing or not decoded)";
    case ImageIssueKind::OverBudget:
      return text + "may not be painted (the images of the slide exceed the GPU image atlas)";
  }
  return text;
}

const ImageData* find_image(const ImageStore& store, std::string_view key) {
  const auto it = store.images.find(key);
  return it == store.images.end() ? nullptr : &it->second;
}

const blob::Blob* image_source_bytes(const ImageStore& store, std::string_view key) {
  const auto it = store.sources.find(key);
  return it == store.sources.end() ? nullptr : &it->second;
}

void invalidate_image_cache(const ImageStore& store, std::string_view key) {
  if (const auto it = store.variant_cache.find(key); it != store.variant_cache.end()) store.variant_cache.erase(it);
}

void record_image_issue(const ImageStore& store, std::string_view key, ImageIssueKind kind) {
  for (const auto& issue : store.issues) {
    if (issue.kind == kind && issue.key == key) return;
  }
  store.issues.push_back({std::string(key), kind});
}

std::vector<ImageIssue> take_over_budget_images(const ImageStore& store) { return std::exchange(store.issues, {}); }

// ---- Registration ----

namespace {

// What replacing a key's pixels makes stale.
void forget_derived(ImageStore& store, std::string_view key) {
  invalidate_image_cache(store, key);
  if (const auto it = store.filtered_cache.find(key); it != store.filtered_cache.end()) store.filtered_cache.erase(it);
}

ImageData wrap_pixels(std::vector<std::uint8_t> pixels, std::uint32_t width, std::uint32_t height) {
  pixels.shrink_to_fit();
  return ImageData::rgba(blob::Blob::from_bytes(std::move(pixels)), width, height);
}

}  // namespace

void image_store_insert_rgba(ImageStore& store, std::string_view key, std::uint32_t width, std::uint32_t height,
                             std::vector<std::uint8_t> pixels) {
  image_store_insert_rgba_owned_key(store, std::string(key), width, height, std::move(pixels));
}

void image_store_insert_rgba_owned_key(ImageStore& store, std::string&& key, std::uint32_t width, std::uint32_t height,
                                       std::vector<std::uint8_t> pixels) {
  ImageData image = wrap_pixels(std::move(pixels), width, height);
  if (const auto it = store.sources.find(key); it != store.sources.end()) store.sources.erase(it);
  forget_derived(store, key);
  store.images.insert_or_assign(std::move(key), std::move(image));
}

bool is_bundle_data_key(std::string_view key) { return key.starts_with("assets/.lumivale/"); }

void image_store_insert_decoded(ImageStore& store, std::string key, DecodedPixels pixels,
                                std::span<const std::uint8_t> encoded) {
  if (is_bundle_data_key(key)) return;
  ImageData image = wrap_pixels(std::move(pixels.rgba), pixels.width, pixels.height);
  forget_derived(store, key);
  if (image::is_jpeg_stream(encoded)) {
    store.sources.insert_or_assign(key, blob::Blob::copy_of(encoded));
  } else if (const auto it = store.sources.find(key); it != store.sources.end()) {
    store.sources.erase(it);
  }
  store.images.insert_or_assign(std::move(key), std::move(image));
}

std::string ImageAssetDecodeError::display() const {
  return fmt::format("failed to decode image asset {}: {}", key, error.display());
}

std::expected<void, ImageAssetDecodeError> image_store_insert_encoded_owned_key(ImageStore& store, std::string&& key,
                                                                                std::span<const std::uint8_t> encoded) {
  if (is_bundle_data_key(key)) return {};
  auto decoded = image::decode_image(encoded);
  if (!decoded) return std::unexpected(ImageAssetDecodeError{std::move(key), std::move(decoded.error())});
  image_store_insert_decoded(store, std::move(key), {decoded->width, decoded->height, std::move(decoded->pixels)},
                             encoded);
  return {};
}

std::expected<void, ImageAssetDecodeError> image_store_insert_encoded(ImageStore& store, std::string_view key,
                                                                      std::span<const std::uint8_t> encoded) {
  return image_store_insert_encoded_owned_key(store, std::string(key), encoded);
}

// ---- Placement ----

std::optional<ImagePlacement> image_placement(const ImageDraw& image, double width, double height) {
  const core::Rect& dest = image.rect;
  if (!(width > 0.0) || !(height > 0.0) || !(dest.w > 0.0) || !(dest.h > 0.0)) return std::nullopt;
  double sx = 0.0, sy = 0.0, sw = width, sh = height;
  if (image.crop) {
    sx = image.crop->x * width;
    sy = image.crop->y * height;
    sw = std::max(image.crop->w * width, 1.0);
    sh = std::max(image.crop->h * height, 1.0);
  }
  double kx = dest.w / sw;
  double ky = dest.h / sh;
  double ox = dest.x;
  double oy = dest.y;
  core::Rect box = dest;
  if (image.fit != core::ImageFit::Fill) {
    const double k = image.fit == core::ImageFit::Cover ? std::max(kx, ky) : std::min(kx, ky);
    kx = ky = k;
    ox = dest.x + (dest.w - k * sw) / 2.0;
    oy = dest.y + (dest.h - k * sh) / 2.0;
    if (image.fit == core::ImageFit::Contain) box = {ox, oy, k * sw, k * sh};
  }
  ImagePlacement placement;
  if (image.ellipse) {
    placement.clip = inscribed_ellipse(box);
  } else {
    placement.clip = rounded_rect_shape(box, image.corner_radius);
  }
  placement.image_transform = {kx, 0.0, 0.0, ky, ox - kx * sx, oy - ky * sy};
  placement.rotation = rect_rotation_transform(image.transform);
  return placement;
}

// ---- Pixel processing ----

std::vector<std::uint8_t> apply_image_filter(std::span<const std::uint8_t> pixels, const core::ImageFilter& filter) {
  std::vector<std::uint8_t> out(pixels.begin(), pixels.end());
  const auto* duotone = std::get_if<core::Duotone>(&filter);
  auto channel = [](float v) { return static_cast<std::uint8_t>(std::clamp(std::round(v), 0.0f, 255.0f)); };
  for (std::size_t i = 0; i + 3 < out.size(); i += 4) {
    const float luma =
        std::clamp(std::round(0.2126f * static_cast<float>(out[i]) + 0.7152f * static_cast<float>(out[i + 1]) +
                              0.0722f * static_cast<float>(out[i + 2])),
                   0.0f, 255.0f);
    if (!duotone) {
      out[i] = out[i + 1] = out[i + 2] = static_cast<std::uint8_t>(luma);
      continue;
    }
    const float t = luma / 255.0f;
    auto mix = [&](std::uint8_t s, std::uint8_t l) {
      return channel(static_cast<float>(s) + (static_cast<float>(l) - static_cast<float>(s)) * t);
    };
    out[i] = mix(duotone->shadow.r, duotone->highlight.r);
    out[i + 1] = mix(duotone->shadow.g, duotone->highlight.g);
    out[i + 2] = mix(duotone->shadow.b, duotone->highlight.b);
  }
  return out;
}

std::vector<std::uint8_t> straight_rgba(std::span<const std::uint8_t> premultiplied) {
  std::vector<std::uint8_t> out(premultiplied.begin(), premultiplied.end());
  for (std::size_t i = 0; i + 3 < out.size(); i += 4) {
    for (std::size_t c = 0; c < 3; ++c) out[i + c] = unpremultiply_byte(out[i + c], out[i + 3]);
  }
  return out;
}

std::vector<std::uint8_t> halve_pixels(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                       std::uint32_t height) {
  const std::size_t w = width, h = height;
  const std::size_t ow = (w + 1) / 2, oh = (h + 1) / 2;
  std::vector<std::uint8_t> out(ow * oh * 4);
  for (std::size_t j = 0; j < oh; ++j) {
    const std::size_t rows[2] = {2 * j, std::min(2 * j + 1, h - 1)};
    for (std::size_t i = 0; i < ow; ++i) {
      const std::size_t cols[2] = {2 * i, std::min(2 * i + 1, w - 1)};
      const std::uint8_t* block[4] = {&pixels[(rows[0] * w + cols[0]) * 4], &pixels[(rows[0] * w + cols[1]) * 4],
                                      &pixels[(rows[1] * w + cols[0]) * 4], &pixels[(rows[1] * w + cols[1]) * 4]};
      std::uint32_t alpha = 0;
      for (const auto* p : block) alpha += p[3];
      std::uint8_t* o = &out[(j * ow + i) * 4];
      if (alpha == 0) continue;  // already (0, 0, 0, 0)
      for (int c = 0; c < 3; ++c) {
        std::uint32_t value = 0;
        if (alpha == 1020) {
          for (const auto* p : block) value += p[c];
          value = (value + 2) / 4;
        } else {
          for (const auto* p : block) value += std::uint32_t{p[c]} * p[3];
          value = (value + alpha / 2) / alpha;
        }
        o[c] = static_cast<std::uint8_t>(value);
      }
      o[3] = static_cast<std::uint8_t>((alpha + 2) / 4);
    }
  }
  return out;
}

namespace {

// Source pixels and weights of one output pixel along an axis.
struct Taps {
  std::size_t first = 0;
  std::vector<float> weights;
};

// Triangle filter as wide as the reduction, over pixel centres.
std::vector<Taps> triangle_taps(std::size_t from, std::size_t to) {
  const double ratio = static_cast<double>(from) / static_cast<double>(to);
  const double support = std::max(ratio, 1.0);
  std::vector<Taps> taps(to);
  for (std::size_t i = 0; i < to; ++i) {
    const double centre = (static_cast<double>(i) + 0.5) * ratio;
    const auto lo = static_cast<std::ptrdiff_t>(std::floor(centre - support));
    const auto hi = static_cast<std::ptrdiff_t>(std::ceil(centre + support));
    Taps& t = taps[i];
    t.first = static_cast<std::size_t>(std::max<std::ptrdiff_t>(lo, 0));
    double total = 0.0;
    std::vector<double> weights;
    for (auto j = static_cast<std::ptrdiff_t>(t.first); j <= hi && j < static_cast<std::ptrdiff_t>(from); ++j) {
      const double distance = std::abs(static_cast<double>(j) + 0.5 - centre);
      const double weight = std::max(0.0, 1.0 - distance / support);
      weights.push_back(weight);
      total += weight;
    }
    for (double weight : weights) t.weights.push_back(static_cast<float>(total > 0.0 ? weight / total : 0.0));
  }
  return taps;
}

}  // namespace

std::vector<std::uint8_t> resample_pixels(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                          std::uint32_t height, std::uint32_t new_width, std::uint32_t new_height) {
  const std::size_t w = width, nw = new_width, nh = new_height;
  bool translucent = false;
  for (std::size_t i = 3; i < pixels.size(); i += 4) {
    if (pixels[i] != 255) {
      translucent = true;
      break;
    }
  }
  // Colours are averaged premultiplied so that transparent pixels lend no colour.
  auto sample = [&](std::size_t index, int c) -> float {
    const std::uint32_t v = pixels[index + static_cast<std::size_t>(c)];
    if (!translucent || c == 3) return static_cast<float>(v);
    return static_cast<float>((v * pixels[index + 3] + 127) / 255);
  };
  const auto columns = triangle_taps(width, new_width);
  const auto rows = triangle_taps(height, new_height);
  std::vector<float> line(w * 4);
  std::vector<std::uint8_t> out(nw * nh * 4);
  for (std::size_t j = 0; j < nh; ++j) {
    std::fill(line.begin(), line.end(), 0.0f);
    const Taps& row = rows[j];
    for (std::size_t k = 0; k < row.weights.size(); ++k) {
      const std::size_t base = (row.first + k) * w * 4;
      for (std::size_t x = 0; x < w * 4; ++x) {
        line[x] += row.weights[k] * sample(base + (x & ~std::size_t{3}), static_cast<int>(x & 3));
      }
    }
    for (std::size_t i = 0; i < nw; ++i) {
      const Taps& column = columns[i];
      float acc[4] = {0, 0, 0, 0};
      for (std::size_t k = 0; k < column.weights.size(); ++k) {
        for (int c = 0; c < 4; ++c) {
          acc[c] += column.weights[k] * line[(column.first + k) * 4 + static_cast<std::size_t>(c)];
        }
      }
      std::uint8_t* o = &out[(j * nw + i) * 4];
      for (int c = 0; c < 4; ++c) o[c] = static_cast<std::uint8_t>(std::clamp(std::round(acc[c]), 0.0f, 255.0f));
      if (!translucent) continue;
      const std::uint32_t a = o[3];
      if (a == 0) {
        o[0] = o[1] = o[2] = 0;
        continue;
      }
      for (int c = 0; c < 3; ++c)
        o[c] = static_cast<std::uint8_t>(std::min<std::uint32_t>((o[c] * 255u + a / 2) / a, 255));
    }
  }
  return out;
}

// ---- Preparation ----

namespace {

// Registration takes pixels unchecked; a short buffer is never processed.
bool holds_every_pixel(const ImageData& image) {
  return image.pixels.size() >= std::size_t{image.width} * image.height * 4;
}

}  // namespace

std::optional<ImageData> cached_image_pixels(const ImageStore& store, std::string_view key,
                                             const core::ImageFilter& filter) {
  auto cached = store.filtered_cache.find(key);
  if (cached != store.filtered_cache.end()) {
    for (const auto& entry : cached->second) {
      if (entry.filter == filter) return entry.image;
    }
  }
  const ImageData* image = find_image(store, key);
  if (!image || !holds_every_pixel(*image)) return std::nullopt;
  ImageData filtered = wrap_pixels(apply_image_filter(image->pixels.bytes(), filter), image->width, image->height);
  if (cached == store.filtered_cache.end())
    cached = store.filtered_cache.emplace(std::string(key), std::vector<FilteredImage>{}).first;
  cached->second.push_back({filter, filtered});
  return filtered;
}

namespace {

// Halvings after which the image still covers the wanted size both ways.
std::uint32_t halving_level(std::uint32_t width, std::uint32_t height, double wanted_width, double wanted_height) {
  std::uint32_t level = 0;
  if (std::max(width, height) < 2) return level;
  std::uint64_t w = width, h = height;
  while (true) {
    const std::uint64_t half_w = (w + 1) / 2;
    if (wanted_width > static_cast<double>(half_w)) break;
    const std::uint64_t half_h = (h + 1) / 2;
    if (wanted_height > static_cast<double>(half_h)) break;
    ++level;
    w = half_w;
    h = half_h;
    if (std::max(w, h) <= 1) break;
  }
  return level;
}

ImageData reduced_copy(const ImageData& image, std::uint32_t level, const std::optional<core::ImageFilter>& filter) {
  std::vector<std::uint8_t> pixels(image.pixels.bytes().begin(), image.pixels.bytes().end());
  std::uint32_t w = image.width, h = image.height;
  for (std::uint32_t i = 0; i < level; ++i) {
    pixels = halve_pixels(pixels, w, h);
    w = (w + 1) / 2;
    h = (h + 1) / 2;
  }
  if (const std::uint32_t m = std::max(w, h); m > max_prepared_image_side) {
    auto side = [m](std::uint32_t v) {
      const double scaled = std::round(static_cast<double>(v) * max_prepared_image_side / static_cast<double>(m));
      return static_cast<std::uint32_t>(std::clamp(scaled, 1.0, static_cast<double>(max_prepared_image_side)));
    };
    const std::uint32_t nw = side(w), nh = side(h);
    pixels = resample_pixels(pixels, w, h, nw, nh);
    w = nw;
    h = nh;
  }
  if (filter) pixels = apply_image_filter(pixels, *filter);
  return wrap_pixels(std::move(pixels), w, h);
}

}  // namespace

std::optional<ImageData> prepare_image_pixels(const ImageStore& store, std::string_view key,
                                              const std::optional<core::ImageFilter>& filter, double wanted_width,
                                              double wanted_height) {
  const ImageData* image = find_image(store, key);
  if (!image) return std::nullopt;
  const std::uint32_t level = halving_level(image->width, image->height, wanted_width, wanted_height);
  if (level == 0 && std::max(image->width, image->height) <= max_prepared_image_side) {
    if (!filter) return *image;
    return cached_image_pixels(store, key, *filter);
  }
  if (!holds_every_pixel(*image)) return std::nullopt;
  auto cached = store.variant_cache.find(key);
  if (cached == store.variant_cache.end())
    cached = store.variant_cache.emplace(std::string(key), std::vector<ImageVariant>{}).first;
  auto& variants = cached->second;
  const auto hit = std::find_if(variants.begin(), variants.end(),
                                [&](const ImageVariant& v) { return v.level == level && v.filter == filter; });
  if (hit != variants.end()) {
    std::rotate(hit, hit + 1, variants.end());
    return variants.back().image;
  }
  ImageData reduced = reduced_copy(*image, level, filter);
  variants.push_back({level, filter, reduced});
  if (variants.size() > image_variants_per_key) variants.erase(variants.begin());
  return reduced;
}

}  // namespace lumivale::render
