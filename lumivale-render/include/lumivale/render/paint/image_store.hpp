// The images painters draw, by asset key: decoded straight-alpha RGBA8 pixels,
// the JPEG bytes of images that came from JPEG files (the PDF export embeds
// them unchanged), caches of filtered and reduced copies, and the list of
// images that were not painted or may not have been.
//
//   ImageStore store;
//   image_store_insert_rgba(store, "assets/a.png", 2, 1, std::move(pixels));
//   auto image = prepare_image_pixels(store, "assets/a.png", std::nullopt, 120, 80);
//   for (const ImageIssue& issue : take_over_budget_images(store)) warn(display(issue));
//
// Images are handed out reduced by whole halvings while they still cover the
// size they are shown at, never above 4096 pixels a side. A store serves one
// thread at a time; painters borrow it const and its caches and issue list
// change behind that (they are `mutable`).
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/blob/blob.hpp"
#include "lumivale/core/model/style.hpp"
#include "lumivale/image/error.hpp"
#include "lumivale/render/paint/image_data.hpp"
#include "lumivale/render/paint/painter.hpp"

namespace lumivale::render {

enum class ImageIssueKind : std::uint8_t {
  Missing,     // the asset is not in the store or was not decoded
  OverBudget,  // drawing it took the scene's image pixels past the budget
};

struct ImageIssue {
  std::string key;
  ImageIssueKind kind = ImageIssueKind::Missing;
  friend bool operator==(const ImageIssue&, const ImageIssue&) = default;
};

// image "assets/a.png" not painted (asset missing or not decoded)
std::string display(const ImageIssue& issue);

// The largest side of a prepared image.
inline constexpr std::uint32_t max_prepared_image_side = 4096;
// Reduced copies kept per key.
inline constexpr std::size_t image_variants_per_key = 3;

struct ImageVariant {
  std::uint32_t level = 0;  // halvings
  std::optional<core::ImageFilter> filter;
  ImageData image;
};

struct FilteredImage {
  core::ImageFilter filter;
  ImageData image;
};

struct ImageStore {
  std::map<std::string, ImageData, std::less<>> images;
  std::map<std::string, blob::Blob, std::less<>> sources;  // JPEG file bytes
  mutable std::map<std::string, std::vector<FilteredImage>, std::less<>> filtered_cache;
  // Least recently used first.
  mutable std::map<std::string, std::vector<ImageVariant>, std::less<>> variant_cache;
  mutable std::vector<ImageIssue> issues;  // unique per (key, kind)
};

const ImageData* find_image(const ImageStore& store, std::string_view key);
const blob::Blob* image_source_bytes(const ImageStore& store, std::string_view key);
// Drops the key's reduced copies.
void invalidate_image_cache(const ImageStore& store, std::string_view key);
void record_image_issue(const ImageStore& store, std::string_view key, ImageIssueKind kind);
// The whole issue list, Missing and OverBudget alike; the list is left empty.
std::vector<ImageIssue> take_over_budget_images(const ImageStore& store);

// Raw pixels: width x height x 4 bytes, RGBA, rows top to bottom, taken as
// they are. Replaces the key's image with new pixels under a new id, drops its
// JPEG source and everything derived from the old pixels.
void image_store_insert_rgba(ImageStore& store, std::string_view key, std::uint32_t width, std::uint32_t height,
                             std::vector<std::uint8_t> pixels);
void image_store_insert_rgba_owned_key(ImageStore& store, std::string&& key, std::uint32_t width, std::uint32_t height,
                                       std::vector<std::uint8_t> pixels);

// Pixels a decoder made of an encoded file.
struct DecodedPixels {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // straight alpha
};

// The bundle's own data files (under "assets/.lumivale/") are never images.
bool is_bundle_data_key(std::string_view key);
// Registers what a decoder made of `encoded`: like the raw form, but the
// encoded bytes are kept as the JPEG source when they begin FF D8 FF. Keys of
// the bundle's data files change nothing.
void image_store_insert_decoded(ImageStore& store, std::string key, DecodedPixels pixels,
                                std::span<const std::uint8_t> encoded);

// An encoded asset the decoder refused; the store was left as it was.
struct ImageAssetDecodeError {
  std::string key;
  image::Error error;
  // "failed to decode image asset assets/a.png: truncated PNG data"
  std::string display() const;
  friend bool operator==(const ImageAssetDecodeError&, const ImageAssetDecodeError&) = default;
};

// Decodes an encoded file (PNG, JPEG, WebP, GIF, TIFF or BMP, told apart by
// its first bytes; pixel counts bounded before anything is allocated) to RGBA8
// and registers it as `image_store_insert_decoded` does. Keys of the bundle's
// data files succeed without decoding. On failure nothing changes, an earlier
// image of the key included.
[[nodiscard]] std::expected<void, ImageAssetDecodeError> image_store_insert_encoded_owned_key(
    ImageStore& store, std::string&& key, std::span<const std::uint8_t> encoded);
[[nodiscard]] std::expected<void, ImageAssetDecodeError> image_store_insert_encoded(
    ImageStore& store, std::string_view key, std::span<const std::uint8_t> encoded);

// Where an image request lands for an image of W x H pixels.
struct ImagePlacement {
  Shape clip;              // RoundedRectShape or EllipseShape
  Affine image_transform;  // image pixels to the request's space: [kx, 0, 0, ky, tx, ty]
  Affine rotation;         // about the centre of the request's transform
  friend bool operator==(const ImagePlacement&, const ImagePlacement&) = default;
};

// None when W, H, rect.w or rect.h is not above 0.
std::optional<ImagePlacement> image_placement(const ImageDraw& image, double width, double height);

// The pixels to draw for a wanted size: the image itself, or a reduced and/or
// filtered copy from the caches. None when the key is not in the store, or
// when a copy is needed and the image holds fewer bytes than its size says.
std::optional<ImageData> prepare_image_pixels(const ImageStore& store, std::string_view key,
                                              const std::optional<core::ImageFilter>& filter, double wanted_width,
                                              double wanted_height);
// The filtered image at full size, built once per (key, filter).
std::optional<ImageData> cached_image_pixels(const ImageStore& store, std::string_view key,
                                             const core::ImageFilter& filter);
// A filtered copy of straight RGBA8 pixels; alpha is kept.
std::vector<std::uint8_t> apply_image_filter(std::span<const std::uint8_t> pixels, const core::ImageFilter& filter);

// Straight RGBA8 of premultiplied pixels; a pixel of alpha 0 becomes all zero.
std::vector<std::uint8_t> straight_rgba(std::span<const std::uint8_t> premultiplied);

// One halving: each side halved, rounding up; alpha-weighted 2 x 2 means.
std::vector<std::uint8_t> halve_pixels(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height);
// Linear (triangle) resampling to a smaller size, through premultiplied
// colours when any pixel is not opaque.
std::vector<std::uint8_t> resample_pixels(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                          std::uint32_t height, std::uint32_t new_width, std::uint32_t new_height);

}  // namespace lumivale::render
