// PNG through libpng. libpng reports errors by longjmp, so every call that can
// fail runs inside one of the small functions below that call setjmp and hold
// only trivially destructible locals; the C++ objects live in their callers.
#include "codecs.hpp"

#include <fmt/format.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "lumivale/image/encode.hpp"

namespace lumivale::image {
namespace detail {
namespace {

struct PngSource {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t offset = 0;
  bool past_end = false;
  char message[256] = {};
};

void keep_message(char (&message)[256], png_const_charp text) {
  std::strncpy(message, text ? text : "", sizeof message - 1);
  message[sizeof message - 1] = '\0';
}

[[noreturn]] void on_read_error(png_structp png, png_const_charp text) {
  keep_message(static_cast<PngSource*>(png_get_error_ptr(png))->message, text);
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void read_bytes(png_structp png, png_bytep out, std::size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (length > source->size - source->offset) {
    source->past_end = true;
    png_error(png, "unexpected end of data");
  }
  std::memcpy(out, source->data + source->offset, length);
  source->offset += length;
}

bool read_info(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  return true;
}

// Every colour type and depth becomes 8-bit RGBA: palettes and low depths
// expand, tRNS becomes alpha, 16-bit samples keep their high byte.
bool set_rgba8(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return true;
}

bool read_rows(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  return true;
}

class PngReader {
 public:
  explicit PngReader(Bytes bytes) : source_{.data = bytes.data(), .size = bytes.size()} {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source_, on_read_error, on_warning);
    if (png_) info_ = png_create_info_struct(png_);
    if (info_) png_set_read_fn(png_, &source_, read_bytes);
  }
  ~PngReader() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  std::expected<Size, Error> size() {
    if (!info_) return std::unexpected(damaged(Format::Png, "out of memory"));
    if (!read_info(png_, info_)) return std::unexpected(failure());
    return Size{png_get_image_width(png_, info_), png_get_image_height(png_, info_)};
  }

  std::expected<Image, Error> decode() {
    auto declared = size();
    if (!declared) return std::unexpected(std::move(declared.error()));
    if (auto checked = checked_pixel_bytes(Format::Png, *declared); !checked)
      return std::unexpected(std::move(checked.error()));
    if (!set_rgba8(png_, info_)) return std::unexpected(failure());
    if (png_get_rowbytes(png_, info_) != std::size_t{declared->width} * 4)
      return std::unexpected(damaged(Format::Png, "unexpected row layout"));
    auto image = allocate_image(Format::Png, *declared);
    if (!image) return image;
    std::vector<png_bytep> rows(image->height);
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = image->pixels.data() + y * image->width * 4;
    if (!read_rows(png_, rows.data())) return std::unexpected(failure());
    return image;
  }

 private:
  Error failure() const { return source_.past_end ? truncated(Format::Png) : damaged(Format::Png, source_.message); }

  PngSource source_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

struct PngSink {
  std::vector<std::uint8_t>* out = nullptr;
  char message[256] = {};
};

[[noreturn]] void on_write_error(png_structp png, png_const_charp text) {
  keep_message(static_cast<PngSink*>(png_get_error_ptr(png))->message, text);
  png_longjmp(png, 1);
}

void write_bytes(png_structp png, png_bytep data, std::size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  bool grown = true;
  try {
    sink->out->insert(sink->out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    grown = false;
  }
  // Outside the handler: the jump must not leave a live exception behind.
  if (!grown) png_error(png, "out of memory");
}

void flush_nothing(png_structp) {}

bool write_png(png_structp png, png_infop info, std::uint32_t width, std::uint32_t height, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

Error encode_failure(std::string_view reason) {
  return Error{.kind = ErrorKind::Encode, .format = Format::Png, .detail = std::string(reason)};
}

}  // namespace

std::expected<Size, Error> png_size(Bytes bytes) { return PngReader(bytes).size(); }

std::expected<Image, Error> png_decode(Bytes bytes) { return PngReader(bytes).decode(); }

}  // namespace detail

std::expected<std::vector<std::uint8_t>, Error> encode_png(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                                           std::uint32_t height) {
  const std::uint64_t needed = std::uint64_t{width} * height * 4;
  if (pixels.size() < needed) return std::unexpected(Error{.kind = ErrorKind::PixelBuffer, .format = Format::Png});
  if (width == 0 || height == 0)
    return std::unexpected(detail::encode_failure(fmt::format("empty image of {}x{} pixels", width, height)));
  std::vector<std::uint8_t> out;
  detail::PngSink sink{.out = &out};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, detail::on_write_error, detail::on_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return std::unexpected(detail::encode_failure("out of memory"));
  }
  png_set_write_fn(png, &sink, detail::write_bytes, detail::flush_nothing);
  std::vector<png_bytep> rows(height);
  // libpng reads the rows without changing them when it applies no transform.
  auto* first = const_cast<png_bytep>(pixels.data());
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = first + y * std::size_t{width} * 4;
  const bool written = detail::write_png(png, info, width, height, rows.data());
  png_destroy_write_struct(&png, &info);
  if (!written) return std::unexpected(detail::encode_failure(sink.message));
  return out;
}

}  // namespace lumivale::image
