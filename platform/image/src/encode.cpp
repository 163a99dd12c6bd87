#include "lumivale/image/encode.hpp"

#include <string>
#include <string_view>

#include "lumivale/base/ascii.hpp"
#include "lumivale/fs/write.hpp"

namespace lumivale::image {

std::expected<void, Error> write_image_file(const std::filesystem::path& path, std::span<const std::uint8_t> pixels,
                                            std::uint32_t width, std::uint32_t height) {
  std::string extension = path.extension().string();
  if (!extension.empty()) extension.erase(0, 1);
  if (!base::equals_ignoring_ascii_case(extension, "png"))
    return std::unexpected(Error{.kind = ErrorKind::NoWritableFormat, .detail = std::move(extension)});
  auto png = encode_png(pixels, width, height);
  if (!png) return std::unexpected(std::move(png.error()));
  auto written =
      fs::write_file_atomically(path, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
  if (!written)
    return std::unexpected(Error{.kind = ErrorKind::Write, .format = Format::Png, .detail = written.error().display()});
  return {};
}

}  // namespace lumivale::image
