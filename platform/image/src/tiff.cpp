// TIFF through libtiff, read from memory, first directory only, through its
// RGBA interface, which handles every photometric kind and depth it knows.
#include "codecs.hpp"

#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <tiffio.h>

namespace lumivale::image::detail {
namespace {

struct TiffSource {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::uint64_t offset = 0;
  bool past_end = false;
  char message[512] = {};
};

TiffSource& source_of(thandle_t handle) { return *static_cast<TiffSource*>(handle); }

tmsize_t read_proc(thandle_t handle, void* out, tmsize_t length) {
  TiffSource& source = source_of(handle);
  const std::uint64_t wanted = length > 0 ? static_cast<std::uint64_t>(length) : 0;
  const std::uint64_t left = source.offset < source.size ? source.size - source.offset : 0;
  const std::uint64_t count = wanted < left ? wanted : left;
  if (count < wanted) source.past_end = true;
  std::memcpy(out, source.data + source.offset, static_cast<std::size_t>(count));
  source.offset += count;
  return static_cast<tmsize_t>(count);
}

tmsize_t write_proc(thandle_t, void*, tmsize_t) { return 0; }

toff_t seek_proc(thandle_t handle, toff_t offset, int whence) {
  TiffSource& source = source_of(handle);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = source.offset;
  if (whence == SEEK_END) base = source.size;
  source.offset = base + offset;
  return source.offset;
}

int close_proc(thandle_t) { return 0; }
toff_t size_proc(thandle_t handle) { return source_of(handle).size; }
int map_proc(thandle_t, void**, toff_t*) { return 0; }
void unmap_proc(thandle_t, void*, toff_t) {}

int on_error(TIFF*, void* user_data, const char*, const char* format, va_list arguments) {
  auto& source = *static_cast<TiffSource*>(user_data);
  std::vsnprintf(source.message, sizeof source.message, format, arguments);
  return 1;
}

int on_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

class TiffReader {
 public:
  explicit TiffReader(Bytes bytes) : source_{.data = bytes.data(), .size = bytes.size()} {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(max_decoded_bytes));
    TIFFOpenOptionsSetErrorHandlerExtR(options, on_error, &source_);
    TIFFOpenOptionsSetWarningHandlerExtR(options, on_warning, nullptr);
    // "m": no memory mapping, every read goes through read_proc.
    tiff_ = TIFFClientOpenExt("memory", "rm", &source_, read_proc, write_proc, seek_proc, close_proc, size_proc,
                              map_proc, unmap_proc, options);
    TIFFOpenOptionsFree(options);
  }
  ~TiffReader() {
    if (tiff_) TIFFClose(tiff_);
  }
  TiffReader(const TiffReader&) = delete;
  TiffReader& operator=(const TiffReader&) = delete;

  std::expected<Size, Error> size() {
    if (!tiff_) return std::unexpected(failure());
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (!TIFFGetField(tiff_, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff_, TIFFTAG_IMAGELENGTH, &height))
      return std::unexpected(damaged(Format::Tiff, "no image size"));
    return Size{width, height};
  }

  std::expected<Image, Error> decode() {
    auto declared = size();
    if (!declared) return std::unexpected(std::move(declared.error()));
    if (auto checked = checked_pixel_bytes(Format::Tiff, *declared); !checked)
      return std::unexpected(std::move(checked.error()));
    char reason[1024] = {};
    TIFFRGBAImage rgba{};
    if (!TIFFRGBAImageOK(tiff_, reason) || !TIFFRGBAImageBegin(&rgba, tiff_, 1, reason))
      return std::unexpected(damaged(Format::Tiff, reason));
    rgba.req_orientation = ORIENTATION_TOPLEFT;
    auto image = allocate_image(Format::Tiff, *declared);
    bool read = false;
    if (image && rgba.width == image->width && rgba.height == image->height)
      read =
          TIFFRGBAImageGet(&rgba, reinterpret_cast<std::uint32_t*>(image->pixels.data()), rgba.width, rgba.height) != 0;
    const int alpha = rgba.alpha;
    const int photometric = rgba.photometric;
    TIFFRGBAImageEnd(&rgba);
    if (!image) return image;
    if (!read) return std::unexpected(source_.message[0] || source_.past_end ? failure() : damaged(Format::Tiff, ""));
    to_bytes(image->pixels);
    // The RGBA interface premultiplies colour samples, and hands grey samples
    // over as stored.
    const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    if (alpha == EXTRASAMPLE_ASSOCALPHA || (alpha == EXTRASAMPLE_UNASSALPHA && !grey)) unpremultiply(image->pixels);
    return image;
  }

 private:
  Error failure() const { return source_.past_end ? truncated(Format::Tiff) : damaged(Format::Tiff, source_.message); }

  // libtiff packs each pixel in a 32-bit word, red in the low byte.
  static void to_bytes(std::span<std::uint8_t> pixels) {
    if constexpr (std::endian::native == std::endian::little) return;
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
      std::uint32_t word = 0;
      std::memcpy(&word, pixels.data() + i, 4);
      for (std::size_t c = 0; c < 4; ++c) pixels[i + c] = static_cast<std::uint8_t>(word >> (8 * c));
    }
  }

  TiffSource source_;
  TIFF* tiff_ = nullptr;
};

}  // namespace

std::expected<Size, Error> tiff_size(Bytes bytes) { return TiffReader(bytes).size(); }

std::expected<Image, Error> tiff_decode(Bytes bytes) { return TiffReader(bytes).decode(); }

}  // namespace lumivale::image::detail
