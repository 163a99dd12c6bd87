#include "lumivale/image/error.hpp"

#include <fmt/format.h>

namespace lumivale::image {

std::string_view format_name(Format format) noexcept {
  switch (format) {
    case Format::Png:
      return "PNG";
    case Format::Jpeg:
      return "JPEG";
    case Format::WebP:
      return "WebP";
    case Format::Gif:
      return "GIF";
    case Format::Tiff:
      return "TIFF";
    case Format::Bmp:
      return "BMP";
  }
  return "image";
}

std::string_view error_kind_name(ErrorKind kind) noexcept {
  switch (kind) {
    case ErrorKind::UnknownFormat:
      return "UnknownFormat";
    case ErrorKind::Truncated:
      return "Truncated";
    case ErrorKind::Damaged:
      return "Damaged";
    case ErrorKind::TooLarge:
      return "TooLarge";
    case ErrorKind::PixelBuffer:
      return "PixelBuffer";
    case ErrorKind::Encode:
      return "Encode";
    case ErrorKind::NoWritableFormat:
      return "NoWritableFormat";
    case ErrorKind::Write:
      return "Write";
  }
  return "Unknown";
}

std::string Error::display() const {
  const std::string_view name = format ? format_name(*format) : std::string_view("image");
  switch (kind) {
    case ErrorKind::UnknownFormat:
      return "unknown image format";
    case ErrorKind::Truncated:
      return fmt::format("truncated {} data", name);
    case ErrorKind::Damaged:
      return fmt::format("damaged {} data: {}", name, detail);
    case ErrorKind::TooLarge:
      return fmt::format("{} image of {}x{} pixels exceeds the decoding limit of 512 MiB", name, width, height);
    case ErrorKind::PixelBuffer:
      return "pixel buffer did not match dimensions";
    case ErrorKind::Encode:
      return fmt::format("cannot encode {}: {}", name, detail);
    case ErrorKind::NoWritableFormat:
      return fmt::format("no writable image format for extension \"{}\"", detail);
    case ErrorKind::Write:
      return detail;
  }
  return detail;
}

std::string Error::debug() const { return fmt::format("{}: {}", error_kind_name(kind), display()); }

}  // namespace lumivale::image
