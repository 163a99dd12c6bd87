// Feeds arbitrary bytes to one decoder (LUMIVALE_FUZZ_FORMAT names it; the
// build makes one fuzzer a format) and checks what must hold whatever the
// input: no crash, leak or hang; a decoded picture has width × height × 4
// bytes, within the limit, and the header reader agrees with it; a decoded PNG
// encodes and decodes back to the same pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "lumivale/image/decode.hpp"
#include "lumivale/image/encode.hpp"

namespace {

using lumivale::image::Format;

#define LUMIVALE_STRING(x) #x
#define LUMIVALE_NAME(x) LUMIVALE_STRING(x)
constexpr std::string_view format_name = LUMIVALE_NAME(LUMIVALE_FUZZ_FORMAT);

struct Target {
  Format format;
  std::string_view signature;
  std::size_t second_at = 0;  // WebP's second tag, after the RIFF size
  std::string_view second;
};

constexpr Target target() {
  using namespace std::string_view_literals;
  if (format_name == "png") return {Format::Png, "\x89PNG\r\n\x1a\n"sv};
  if (format_name == "jpeg") return {Format::Jpeg, "\xFF\xD8\xFF"sv};
  if (format_name == "webp") return {Format::WebP, "RIFF"sv, 8, "WEBP"sv};
  if (format_name == "gif") return {Format::Gif, "GIF89a"sv};
  if (format_name == "tiff") return {Format::Tiff, "II*\0"sv};
  return {Format::Bmp, "BM"sv};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr Target wanted = target();
  std::vector<std::uint8_t> input(data, data + size);
  // Mutations that break the signature would only reach the format sniffer.
  if (lumivale::image::sniff_format(input) != wanted.format) {
    if (input.size() < wanted.second_at + wanted.second.size() || input.size() < wanted.signature.size()) return 0;
    std::memcpy(input.data(), wanted.signature.data(), wanted.signature.size());
    if (!wanted.second.empty())
      std::memcpy(input.data() + wanted.second_at, wanted.second.data(), wanted.second.size());
  }
  auto image = lumivale::image::decode_image(input);
  auto info = lumivale::image::read_image_info(input);
  if (!image) {
    if (image.error().kind == lumivale::image::ErrorKind::TooLarge && info) std::abort();
    return 0;
  }
  if (image->pixels.size() != std::size_t{image->width} * image->height * 4) std::abort();
  if (image->pixels.size() > lumivale::image::max_decoded_bytes) std::abort();
  if (!info || info->format != wanted.format || info->width != image->width || info->height != image->height)
    std::abort();
  if (wanted.format == Format::Png && image->pixels.size() <= (std::size_t{1} << 18)) {
    auto png = lumivale::image::encode_png(image->pixels, image->width, image->height);
    if (!png) std::abort();
    auto again = lumivale::image::decode_image(*png);
    if (!again || *again != *image) std::abort();
  }
  return 0;
}
