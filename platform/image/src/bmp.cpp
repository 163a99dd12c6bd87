// BMP through stb_image, built here with its BMP reader alone. stb_image reads
// zeros past the end of its buffer, so the header is checked here first: the
// rows it declares must all be in the file.
#include "codecs.hpp"

#include <climits>
#include <cstring>
#include <memory>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>

namespace lumivale::image::detail {
namespace {

std::uint32_t le16(Bytes bytes, std::size_t at) { return bytes[at] | std::uint32_t{bytes[at + 1]} << 8; }
std::uint32_t le32(Bytes bytes, std::size_t at) { return le16(bytes, at) | le16(bytes, at + 2) << 16; }

struct BmpHeader {
  Size size;
  std::uint64_t pixel_end = 0;  // where the last row ends
};

std::expected<BmpHeader, Error> read_header(Bytes bytes) {
  constexpr std::size_t file_header = 14;
  if (bytes.size() < file_header + 4) return std::unexpected(truncated(Format::Bmp));
  const std::uint32_t pixel_offset = le32(bytes, 10);
  const std::uint32_t info_size = le32(bytes, file_header);
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t bits = 0;
  std::uint32_t compression = 0;
  if (info_size == 12) {  // OS/2 core header: 16-bit sizes
    if (bytes.size() < file_header + 12) return std::unexpected(truncated(Format::Bmp));
    width = le16(bytes, 18);
    height = static_cast<std::int16_t>(le16(bytes, 20));
    bits = le16(bytes, 24);
  } else if (info_size >= 40) {
    if (bytes.size() < file_header + 40) return std::unexpected(truncated(Format::Bmp));
    width = static_cast<std::int32_t>(le32(bytes, 18));
    height = static_cast<std::int32_t>(le32(bytes, 22));  // negative: rows from the top
    bits = le16(bytes, 28);
    compression = le32(bytes, 30);
  } else {
    return std::unexpected(damaged(Format::Bmp, "unknown header size"));
  }
  if (width <= 0 || height == 0) return std::unexpected(damaged(Format::Bmp, "the picture is empty"));
  if (height < 0) height = -height;
  if (width > UINT32_MAX || height > UINT32_MAX) return std::unexpected(damaged(Format::Bmp, "bad image size"));
  // stb_image reads uncompressed and bit-field rows only, and takes any other
  // compression code for uncompressed.
  if (compression != 0 && compression != 3 && compression != 6)
    return std::unexpected(damaged(Format::Bmp, "unsupported compression"));
  // Rows are padded to four bytes.
  const std::uint64_t row = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
  return BmpHeader{.size = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)},
                   .pixel_end = pixel_offset + row * static_cast<std::uint64_t>(height)};
}

struct StbFree {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

}  // namespace

std::expected<Size, Error> bmp_size(Bytes bytes) {
  auto header = read_header(bytes);
  if (!header) return std::unexpected(std::move(header.error()));
  return header->size;
}

std::expected<Image, Error> bmp_decode(Bytes bytes) {
  auto header = read_header(bytes);
  if (!header) return std::unexpected(std::move(header.error()));
  if (auto checked = checked_pixel_bytes(Format::Bmp, header->size); !checked)
    return std::unexpected(std::move(checked.error()));
  if (header->pixel_end > bytes.size()) return std::unexpected(truncated(Format::Bmp));
  if (bytes.size() > INT_MAX) return std::unexpected(damaged(Format::Bmp, "file too large"));
  int width = 0;
  int height = 0;
  int channels = 0;
  std::unique_ptr<stbi_uc, StbFree> decoded(
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4));
  if (!decoded) return std::unexpected(damaged(Format::Bmp, stbi_failure_reason() ? stbi_failure_reason() : ""));
  if (static_cast<std::uint32_t>(width) != header->size.width ||
      static_cast<std::uint32_t>(height) != header->size.height)
    return std::unexpected(damaged(Format::Bmp, "inconsistent image size"));
  auto image = allocate_image(Format::Bmp, header->size);
  if (!image) return image;
  std::memcpy(image->pixels.data(), decoded.get(), image->pixels.size());
  return image;
}

}  // namespace lumivale::image::detail
