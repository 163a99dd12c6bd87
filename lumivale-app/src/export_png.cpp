#include "lumivale/app/export_png.hpp"

#include <fmt/format.h>

#include "lumivale/app/export_video.hpp"
#include "lumivale/core/model/deck.hpp"

namespace lumivale::app {
namespace {

constexpr double png_scale = 2.0;

// The base name may be a deck title: a separator would lead out of the folder
// and a control character makes a name few tools can handle.
std::expected<std::string, std::string> safe_base_name(std::string_view base) {
  if (base == "." || base == "..") {
    return std::unexpected(fmt::format("\"{}\" cannot name the PNG files", base));
  }
  std::string safe(base);
  for (char& c : safe) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) c = '_';
  }
  return safe;
}

}  // namespace

std::expected<std::vector<std::filesystem::path>, std::string> export_png(
    const core::Deck& deck, const render::ImageStore& images, const std::filesystem::path& folder,
    std::string_view base_name, EditorWindow* window, bool french, const HeadlessDeviceMaker& make_device) {
  auto base = safe_base_name(base_name);
  if (!base) return std::unexpected(std::move(base.error()));
  render::HeadlessDevice device = make_device();
  const std::uint32_t limit = render::headless_max_texture_side(device);
  std::vector<std::filesystem::path> written;
  const std::size_t count = deck.slides.size();
  for (std::size_t i = 0; i < count; ++i) {
    const core::Slide& slide = deck.slides[i];
    set_export_progress_title(window, french, png_export_labels, i + 1, count);
    auto size = render::headless_target_size(slide.size.w, slide.size.h, png_scale, limit);
    if (!size) return std::unexpected(slide_error(i, size.error().display()));
    std::filesystem::path path = folder / fmt::format("{}-slide-{:02}.png", *base, i + 1);
    auto done = render::render_slide_to_file(device, slide, images, size->width, size->height, png_scale, path);
    if (!done) return std::unexpected(done.error().display());
    written.push_back(std::move(path));
  }
  return written;
}

}  // namespace lumivale::app
