// The CPU raster engine on a 100-slide deck: the built-in templates' sample
// slides in turn (texts, shapes, charts, tables, pictures), each picture slot
// showing a photo-like image made once outside the timings.
//
//   RasterDeck/<scale>   one slide a iteration, the deck's slides in turn
//                        (raster_slide, straight RGBA out)
//
// With --write-pdf=FILE it writes the deck as PDF through the PDF export
// instead, for raster_vs_mutool.sh.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/templates/template_capture.hpp"
#include "lumivale/core/templates/template_instantiate.hpp"
#include "lumivale/core/templates/template_library.hpp"
#include "lumivale/core/templates/template_queries.hpp"
#include "lumivale/render/cairo/raster.hpp"
#include "lumivale/render/paint/image_store.hpp"
#include "lumivale/render/pdf/document.hpp"
#include "photo_pixels.hpp"

namespace {

using namespace lumivale;

// The fonts the tests see, so that the figures do not depend on the machine's.
const bool configured = [] { return ::setenv("FONTCONFIG_FILE", LUMIVALE_FONTS_CONF, 1) == 0; }();

constexpr int deck_slides = 100;

struct BenchDeck {
  core::Deck deck = core::new_deck("Raster benchmark");
  render::ImageStore images;

  BenchDeck() {
    const core::Theme theme = core::default_theme();
    std::vector<core::Template> templates;
    for (const core::EmbeddedPack& pack : core::embedded_packs()) {
      for (core::Template& tmpl : core::pack_templates(pack)) {
        if (tmpl.size.w == 1920 && tmpl.size.h == 1080) templates.push_back(std::move(tmpl));
      }
    }
    deck.slides.clear();
    for (int s = 0; s < deck_slides; ++s) {
      const core::Template& tmpl = templates[static_cast<std::size_t>(s) % templates.size()];
      core::Slide slide = core::new_slide(1920, 1080);
      slide.background = theme.colors.background;
      auto elements = core::lay_out_template_with_labels(tmpl, core::placeholder_slot_values(tmpl), theme, 1920, 1080,
                                                         slide.id, core::default_chart_labels(tmpl, "en"));
      if (elements) slide.elements = std::move(*elements);
      for (const core::Element& element : slide.elements) {
        const auto* image = element.kind.as<core::ImageElement>();
        if (image && !render::find_image(images, image->asset)) {
          render::image_store_insert_rgba(images, image->asset, 1200, 900, bench_images::photo_pixels(1200, 900));
        }
      }
      deck.slides.push_back(std::move(slide));
    }
  }
};

const BenchDeck& bench_deck() {
  static const BenchDeck instance;
  return instance;
}

void RasterDeck(benchmark::State& state) {
  const BenchDeck& b = bench_deck();
  const double scale = double(state.range(0));
  // One context for every run, as a render thread keeps its own: its font
  // and shaping caches stay warm between slides.
  static render::TextContext text = render::new_text_context();
  std::size_t next = 0;
  for (auto _ : state) {
    auto image = render::raster_slide(b.deck.slides[next], b.images, scale, text);
    if (!image) state.SkipWithError(image.error().display().c_str());
    benchmark::DoNotOptimize(image);
    next = (next + 1) % b.deck.slides.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RasterDeck)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int write_pdf(const std::string& path) {
  const BenchDeck& b = bench_deck();
  auto exported = render::pdf::write_pdf_document(b.deck, b.images, b.deck.title);
  if (!exported) {
    std::fprintf(stderr, "raster_bench: %s\n", exported.error().display().c_str());
    return 1;
  }
  std::ofstream(path, std::ios::binary) << exported->bytes;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--write-pdf=")) return write_pdf(std::string(arg.substr(12)));
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return configured ? 0 : 1;
}
