#include "lumivale/image/decode.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "codecs.hpp"

namespace lumivale::image {
namespace detail {

Error truncated(Format format) { return Error{.kind = ErrorKind::Truncated, .format = format}; }

Error damaged(Format format, std::string_view reason) {
  return Error{.kind = ErrorKind::Damaged,
               .format = format,
               .detail = reason.empty() ? std::string("unreadable data") : std::string(reason)};
}

std::expected<std::size_t, Error> checked_pixel_bytes(Format format, Size size) {
  if (size.width == 0 || size.height == 0) return std::unexpected(damaged(format, "the picture is empty"));
  const std::uint64_t bytes = std::uint64_t{size.width} * size.height * 4;
  if (bytes > max_decoded_bytes || bytes > std::numeric_limits<std::size_t>::max())
    return std::unexpected(
        Error{.kind = ErrorKind::TooLarge, .format = format, .width = size.width, .height = size.height});
  return static_cast<std::size_t>(bytes);
}

std::expected<Image, Error> allocate_image(Format format, Size size) {
  auto bytes = checked_pixel_bytes(format, size);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  return Image{.width = size.width, .height = size.height, .pixels = std::vector<std::uint8_t>(*bytes)};
}

void unpremultiply(std::span<std::uint8_t> rgba) noexcept {
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const unsigned alpha = rgba[i + 3];
    if (alpha == 255) continue;
    for (std::size_t c = 0; c < 3; ++c) {
      const unsigned value = alpha == 0 ? 0 : (rgba[i + c] * 255u + alpha / 2) / alpha;
      rgba[i + c] = static_cast<std::uint8_t>(std::min(value, 255u));
    }
  }
}

}  // namespace detail

namespace {

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view signature, std::size_t at = 0) {
  return bytes.size() >= at + signature.size() &&
         std::memcmp(bytes.data() + at, signature.data(), signature.size()) == 0;
}

}  // namespace

std::optional<Format> sniff_format(std::span<const std::uint8_t> bytes) noexcept {
  using namespace std::string_view_literals;
  if (starts_with(bytes, "\x89PNG\r\n\x1a\n"sv)) return Format::Png;
  if (is_jpeg_stream(bytes)) return Format::Jpeg;
  if (starts_with(bytes, "RIFF"sv) && starts_with(bytes, "WEBP"sv, 8)) return Format::WebP;
  if (starts_with(bytes, "GIF87a"sv) || starts_with(bytes, "GIF89a"sv)) return Format::Gif;
  // Classic TIFF (42) and BigTIFF (43), in either byte order.
  if (starts_with(bytes, "II*\0"sv) || starts_with(bytes, "MM\0*"sv) || starts_with(bytes, "II+\0"sv) ||
      starts_with(bytes, "MM\0+"sv))
    return Format::Tiff;
  if (starts_with(bytes, "BM"sv)) return Format::Bmp;
  return std::nullopt;
}

bool is_jpeg_stream(std::span<const std::uint8_t> bytes) noexcept {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::expected<ImageInfo, Error> read_image_info(std::span<const std::uint8_t> bytes) {
  const auto format = sniff_format(bytes);
  if (!format) return std::unexpected(Error{.kind = ErrorKind::UnknownFormat});
  std::expected<detail::Size, Error> size;
  switch (*format) {
    case Format::Png:
      size = detail::png_size(bytes);
      break;
    case Format::Jpeg:
      size = detail::jpeg_size(bytes);
      break;
    case Format::WebP:
      size = detail::webp_size(bytes);
      break;
    case Format::Gif:
      size = detail::gif_size(bytes);
      break;
    case Format::Tiff:
      size = detail::tiff_size(bytes);
      break;
    case Format::Bmp:
      size = detail::bmp_size(bytes);
      break;
  }
  if (!size) return std::unexpected(std::move(size.error()));
  if (auto checked = detail::checked_pixel_bytes(*format, *size); !checked)
    return std::unexpected(std::move(checked.error()));
  return ImageInfo{.format = *format, .width = size->width, .height = size->height};
}

std::expected<Image, Error> decode_image(std::span<const std::uint8_t> bytes) {
  const auto format = sniff_format(bytes);
  if (!format) return std::unexpected(Error{.kind = ErrorKind::UnknownFormat});
  switch (*format) {
    case Format::Png:
      return detail::png_decode(bytes);
    case Format::Jpeg:
      return detail::jpeg_decode(bytes);
    case Format::WebP:
      return detail::webp_decode(bytes);
    case Format::Gif:
      return detail::gif_decode(bytes);
    case Format::Tiff:
      return detail::tiff_decode(bytes);
    case Format::Bmp:
      return detail::bmp_decode(bytes);
  }
  return std::unexpected(Error{.kind = ErrorKind::UnknownFormat});
}

}  // namespace lumivale::image
