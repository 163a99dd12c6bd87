#include "lumivale/export/export_png.hpp"

#include <fmt/format.h>

#include "export_texts.hpp"
#include "lumivale/base/overloaded.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/export/export_video.hpp"

namespace lumivale::exporting {
namespace {

constexpr double png_scale = 2.0;

// The base name may be a deck title: a separator would lead out of the folder
// and a control character makes a name few tools can handle.
std::expected<std::string, PngExportError> safe_base_name(std::string_view base) {
  if (base == "." || base == "..") return std::unexpected(png_export_error::UnusableBaseName{std::string(base)});
  std::string safe(base);
  for (char& c : safe) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) c = '_';
  }
  return safe;
}

}  // namespace

std::string PngExportError::display() const {
  return std::visit(
      base::Overloaded{
          [](const png_export_error::UnusableBaseName& error) {
            return fmt::format(fmt::runtime(texts::unusable_png_base), error.base);
          },
          [](const png_export_error::SlideSize& error) { return slide_error(error.index, error.error.display()); },
          [](const render::HeadlessError& error) { return error.display(); },
      },
      static_cast<const variant&>(*this));
}

std::string PngExportError::debug() const {
  static constexpr std::string_view names[] = {"UnusableBaseName", "SlideSize", "Headless"};
  static_assert(std::size(names) == std::variant_size_v<variant>);
  return std::string(names[index()]);
}

std::expected<std::vector<std::filesystem::path>, PngExportError> export_png(
    const core::Deck& deck, const render::ImageStore& images, const std::filesystem::path& folder,
    std::string_view base_name, const ItemProgress& progress, const HeadlessDeviceMaker& make_device) {
  auto base = safe_base_name(base_name);
  if (!base) return std::unexpected(std::move(base.error()));
  render::HeadlessDevice device = make_device();
  const std::uint32_t limit = render::headless_max_texture_side(device);
  std::vector<std::filesystem::path> written;
  const std::size_t count = deck.slides.size();
  for (std::size_t i = 0; i < count; ++i) {
    const core::Slide& slide = deck.slides[i];
    if (progress) progress(i + 1, count);
    auto size = render::headless_target_size(slide.size.w, slide.size.h, png_scale, limit);
    if (!size) return std::unexpected(png_export_error::SlideSize{i, std::move(size.error())});
    std::filesystem::path path = folder / fmt::format("{}-slide-{:02}.png", *base, i + 1);
    auto done = render::render_slide_to_file(device, slide, images, size->width, size->height, png_scale, path);
    if (!done) return std::unexpected(std::move(done.error()));
    written.push_back(std::move(path));
  }
  return written;
}

}  // namespace lumivale::exporting
