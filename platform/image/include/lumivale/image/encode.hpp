// RGBA pixels to PNG bytes and image files.
//
//   auto png = image::encode_png(pixels, width, height);     // the file's bytes
//   auto written = image::write_image_file("slide-1.png", pixels, width, height);
//
// `pixels` are 8-bit red, green, blue, alpha, not premultiplied, rows from the
// top with no padding; bytes past width × height × 4 are ignored, fewer are an
// error ("pixel buffer did not match dimensions"). PNGs are written as colour
// type RGBA, 8 bits per channel, with libpng's default compression and filters
// and no time stamp, so the same pixels always give the same bytes.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <vector>

#include "lumivale/image/error.hpp"

namespace lumivale::image {

[[nodiscard]] std::expected<std::vector<std::uint8_t>, Error> encode_png(std::span<const std::uint8_t> pixels,
                                                                         std::uint32_t width, std::uint32_t height);

// Writes the pixels in the format the path's extension names (".png" only, in
// any case) through a temporary sibling renamed over the target, so a failure
// leaves an earlier file as it was. Another extension is refused before
// anything is written: `no writable image format for extension "bmp"`.
[[nodiscard]] std::expected<void, Error> write_image_file(const std::filesystem::path& path,
                                                          std::span<const std::uint8_t> pixels, std::uint32_t width,
                                                          std::uint32_t height);

}  // namespace lumivale::image
