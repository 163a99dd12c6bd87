// Feeds arbitrary bytes to the header readers alone, every format at once (the
// signature is left to the mutations, so the format sniffer is fuzzed too), and
// checks what must hold whatever the input: no crash, read past the input, leak
// or hang; a size that is read is the format the bytes start with, not empty,
// and within the decoding limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "lumivale/image/decode.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An exact-size copy, so that reading one byte past the end is caught.
  const auto copy = std::make_unique<std::uint8_t[]>(size);
  for (std::size_t i = 0; i < size; ++i) copy[i] = data[i];
  const std::span<const std::uint8_t> input(copy.get(), size);
  const auto info = lumivale::image::read_image_info(input);
  if (!info) return 0;
  if (lumivale::image::sniff_format(input) != info->format) std::abort();
  if (info->width == 0 || info->height == 0) std::abort();
  if (std::uint64_t{info->width} * info->height * 4 > lumivale::image::max_decoded_bytes) std::abort();
  return 0;
}
