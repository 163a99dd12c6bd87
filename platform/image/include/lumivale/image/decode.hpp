// Encoded pictures (PNG, JPEG, WebP, GIF, TIFF, BMP) to straight RGBA pixels.
//
//   auto image = image::decode_image(bytes);
//   if (!image) return fail(image.error().display());
//   use(image->width, image->height, std::move(image->pixels));
//
// The format is recognised from the first bytes, never from a file name. The
// size is read from the header first and a picture whose pixels would take more
// than `max_decoded_bytes` is refused before anything is allocated for it, so
// a small file declaring 65535 × 65535 pixels costs nothing. Damaged or cut
// data is an error value; so is a file that ends before its last byte (a PNG
// without its IEND chunk, a JPEG without its end marker, a GIF without its
// trailer). Animated GIF and WebP give their first frame on their full canvas.
// JPEG orientation tags are not applied and no colour profile is read: the
// stored samples come back as they are.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <vector>

#include "lumivale/image/error.hpp"

namespace lumivale::image {

// Decoded pixels may take at most this many bytes (width × height × 4).
inline constexpr std::uint64_t max_decoded_bytes = std::uint64_t{512} << 20;

// Pixels as 8-bit red, green, blue, alpha, not premultiplied, rows from the
// top, width × 4 bytes a row with no padding.
struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;

  friend bool operator==(const Image&, const Image&) = default;
};

struct ImageInfo {
  Format format = Format::Png;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  friend bool operator==(const ImageInfo&, const ImageInfo&) = default;
};

// The format whose signature the bytes start with, if any.
std::optional<Format> sniff_format(std::span<const std::uint8_t> bytes) noexcept;

// True for bytes starting FF D8 FF, the start of every JPEG stream.
bool is_jpeg_stream(std::span<const std::uint8_t> bytes) noexcept;

// The format and size read from the header alone; refuses what `decode_image`
// would refuse for its size, but not damage further on.
[[nodiscard]] std::expected<ImageInfo, Error> read_image_info(std::span<const std::uint8_t> bytes);

// The whole picture (the first frame of an animation) as straight RGBA8.
[[nodiscard]] std::expected<Image, Error> decode_image(std::span<const std::uint8_t> bytes);

}  // namespace lumivale::image
