// render-samples: every built-in template laid out with sample slot values on
// a slide of its pack's size and the default theme's background, written as
// one PNG per template ("<pack>-<id>.png") into a folder.
//
//   render-samples OUT_DIR [--scale S]
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/templates/template_capture.hpp"
#include "lumivale/core/templates/template_instantiate.hpp"
#include "lumivale/core/templates/template_library.hpp"
#include "lumivale/core/templates/template_queries.hpp"
#include "lumivale/render/cairo/headless.hpp"
#include "lumivale/render/paint/image_store.hpp"

namespace {

using namespace lumivale;

int usage() {
  std::fputs("usage: render-samples OUT_DIR [--scale S]\n", stderr);
  return 2;
}

// The template's sample slide, or the layout's error text.
std::expected<core::Slide, std::string> sample_slide(const core::Template& tmpl, const core::Theme& theme) {
  core::Slide slide = core::new_slide(tmpl.size.w, tmpl.size.h);
  slide.background = theme.colors.background;
  auto elements = core::lay_out_template_with_labels(tmpl, core::placeholder_slot_values(tmpl), theme, tmpl.size.w,
                                                     tmpl.size.h, slide.id, core::default_chart_labels(tmpl, "en"));
  if (!elements) return std::unexpected(elements.error().display());
  slide.elements = std::move(*elements);
  return slide;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) return usage();
  const std::filesystem::path folder = argv[1];
  double scale = 1.0;
  if (argc == 4) {
    const std::string_view flag = argv[2], value = argv[3];
    if (flag != "--scale") return usage();
    if (std::from_chars(value.data(), value.data() + value.size(), scale).ptr != value.data() + value.size()) {
      return usage();
    }
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "render-samples: cannot create %s: %s\n", folder.c_str(), error.message().c_str());
    return 1;
  }

  const core::Theme theme = core::default_theme();
  render::HeadlessDevice device = render::headless_device();
  const render::ImageStore images;
  int written = 0, failed = 0;
  for (const core::EmbeddedPack& pack : core::embedded_packs()) {
    for (const core::Template& tmpl : core::pack_templates(pack)) {
      const std::string name = std::string(pack.name) + "-" + tmpl.id;
      auto slide = sample_slide(tmpl, theme);
      if (!slide) {
        ++failed;
        std::fprintf(stderr, "render-samples: %s: %s\n", name.c_str(), slide.error().c_str());
        continue;
      }
      auto size =
          render::headless_target_size(tmpl.size.w, tmpl.size.h, scale, render::headless_max_texture_side(device));
      auto done = size ? render::render_slide_to_file(device, *slide, images, size->width, size->height, scale,
                                                      folder / (name + ".png"))
                       : std::unexpected(size.error());
      if (done) {
        ++written;
      } else {
        ++failed;
        std::fprintf(stderr, "render-samples: %s: %s\n", name.c_str(), done.error().display().c_str());
      }
    }
  }
  std::printf("%d samples written to %s\n", written, folder.c_str());
  return failed == 0 ? 0 : 1;
}
