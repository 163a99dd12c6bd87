// Probes arbitrary bytes as a JPEG file header and checks what must hold of
// any answer: no crash or read past the end, a size above 0 with 1 or 3
// components, and the same answer once more bytes follow (the probe stops at
// the frame header and never looks beyond it).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "lumivale/render/pdf/images.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using lumivale::render::pdf::probe_jpeg;
  const std::span<const std::uint8_t> bytes(data, size);
  const auto info = probe_jpeg(bytes);
  if (!info) return 0;
  if (info->width == 0 || info->height == 0 || info->width > 65535 || info->height > 65535) std::abort();
  if (info->components != 1 && info->components != 3) std::abort();
  if (size < 2 || data[0] != 0xFF || data[1] != 0xD8) std::abort();
  std::vector<std::uint8_t> longer(bytes.begin(), bytes.end());
  longer.insert(longer.end(), {0xFF, 0xD9, 0x00, 0x17});
  if (probe_jpeg(longer) != info) std::abort();
  return 0;
}
