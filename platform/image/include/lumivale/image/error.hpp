// The error value of every image operation that can fail.
//
// Decoding, encoding and writing return `std::expected<T, Error>`; nothing in
// this library throws. `display()` is the text for people ("truncated PNG
// data"), `debug()` adds the kind's name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumivale::image {

enum class Format : std::uint8_t { Png, Jpeg, WebP, Gif, Tiff, Bmp };

// "PNG", "JPEG", "WebP", "GIF", "TIFF", "BMP".
std::string_view format_name(Format format) noexcept;

enum class ErrorKind : std::uint8_t {
  UnknownFormat,     ///< the bytes start with no signature of a readable format
  Truncated,         ///< the data ends before the picture does
  Damaged,           ///< the decoder refused the data; `detail` holds its reason
  TooLarge,          ///< `width` × `height` × 4 bytes would pass `max_decoded_bytes`
  PixelBuffer,       ///< fewer pixel bytes than width × height × 4 were given to an encoder
  Encode,            ///< the PNG encoder failed; `detail` holds its reason
  NoWritableFormat,  ///< a file name whose extension (`detail`) names no format we write
  Write,             ///< the file could not be written; `detail` is the system's text
};

struct Error {
  ErrorKind kind = ErrorKind::UnknownFormat;
  std::optional<Format> format;  ///< the format being read or written, when known
  std::string detail;            ///< the library's reason, the extension, or the write failure
  std::uint32_t width = 0;       ///< the declared size, for TooLarge
  std::uint32_t height = 0;

  /// "PNG image of 65535x65535 pixels exceeds the decoding limit of 512 MiB".
  std::string display() const;
  /// "TooLarge: PNG image of 65535x65535 pixels exceeds the decoding limit of 512 MiB".
  std::string debug() const;

  friend bool operator==(const Error&, const Error&) = default;
};

std::string_view error_kind_name(ErrorKind kind) noexcept;

}  // namespace lumivale::image
