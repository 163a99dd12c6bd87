// What the format readers share: one header reader and one decoder a format,
// the size check every decoder makes before it allocates, and the errors they
// build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string_view>

#include "lumivale/image/decode.hpp"
#include "lumivale/image/error.hpp"

namespace lumivale::image::detail {

using Bytes = std::span<const std::uint8_t>;

struct Size {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

Error truncated(Format format);
// `reason` is the library's own text; an empty one reads "unreadable data".
Error damaged(Format format, std::string_view reason);

// An empty picture is damaged, a huge one too large; otherwise the byte count
// of its RGBA pixels.
std::expected<std::size_t, Error> checked_pixel_bytes(Format format, Size size);

// The picture's pixels, zeroed, once its size has passed the check.
std::expected<Image, Error> allocate_image(Format format, Size size);

// Straight colour from premultiplied colour, rounding to nearest.
void unpremultiply(std::span<std::uint8_t> rgba) noexcept;

std::expected<Size, Error> png_size(Bytes bytes);
std::expected<Image, Error> png_decode(Bytes bytes);
std::expected<Size, Error> jpeg_size(Bytes bytes);
std::expected<Image, Error> jpeg_decode(Bytes bytes);
std::expected<Size, Error> webp_size(Bytes bytes);
std::expected<Image, Error> webp_decode(Bytes bytes);
std::expected<Size, Error> gif_size(Bytes bytes);
std::expected<Image, Error> gif_decode(Bytes bytes);
std::expected<Size, Error> tiff_size(Bytes bytes);
std::expected<Image, Error> tiff_decode(Bytes bytes);
std::expected<Size, Error> bmp_size(Bytes bytes);
std::expected<Image, Error> bmp_decode(Bytes bytes);

}  // namespace lumivale::image::detail
