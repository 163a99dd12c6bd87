// A representative 1920 x 1080 slide rendered without a window: the premium
// "case-study" template with its texts and photo, a card with a shadow and a
// radial gradient holding a bar chart, and a table. Images are decoded once,
// outside the timings.
//
//   RenderSlide/<scale>   paint the slide into a scene and render it to RGBA pixels
//   ReplayScene/<scale>   render the scene painted once (the renderer alone)
//   EncodePng             the PNG bytes of the 1x pixels
//
// With --write-pdf=FILE --pages=N it writes the 1x scene as an N-page PDF
// through Cairo's PDF surface instead, for render_vs_mutool.sh.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/json/element_json_calls.hpp"
#include "lumivale/core/templates/template_capture.hpp"
#include "lumivale/core/templates/template_instantiate.hpp"
#include "lumivale/core/templates/template_library.hpp"
#include "lumivale/core/templates/template_queries.hpp"
#include "lumivale/image/decode.hpp"
#include "lumivale/image/encode.hpp"
#include "lumivale/render/cairo/headless.hpp"
#include "lumivale/render/cairo/scene_pdf.hpp"
#include "lumivale/render/paint/image_store.hpp"
#include "lumivale/render/slide/scene.hpp"
#include "photo_pixels.hpp"

namespace {

using namespace lumivale;

// The fonts the tests see, so that the figures do not depend on the machine's.
const bool configured = [] { return ::setenv("FONTCONFIG_FILE", LUMIVALE_FONTS_CONF, 1) == 0; }();

constexpr std::string_view photo_key = "assets/photo.png";

// A card with a soft shadow and a radial gradient, a bar chart on it, and a table.
constexpr std::string_view extra_elements = R"([
  {"id": "01HZX3M5K8Q2W7R9T4V6B1N0D1", "transform": {"x": 700, "y": 660, "w": 540, "h": 330},
   "kind": {"type": "shape", "shape": "rectangle", "corner_radius": 24,
            "fill_gradient": {"kind": {"type": "radial", "cx": 0.3, "cy": 0.25, "radius": 1.0},
                              "stops": [{"offset": 0.0, "color": {"r": 255, "g": 255, "b": 255, "a": 255}},
                                        {"offset": 1.0, "color": {"r": 214, "g": 226, "b": 255, "a": 255}}]},
            "shadow": {"dx": 0, "dy": 12, "blur": 32, "color": {"r": 15, "g": 30, "b": 80, "a": 70}}}},
  {"id": "01HZX3M5K8Q2W7R9T4V6B1N0D2", "transform": {"x": 724, "y": 680, "w": 492, "h": 290},
   "kind": {"type": "chart", "kind": "bars", "categories": ["Q1", "Q2", "Q3", "Q4"],
            "legend": {"position": "bottom", "visible": true}, "label_size": 16,
            "axis_x": {"grid": false, "visible": true}, "axis_y": {"grid": true, "visible": true},
            "value_labels": {"visible": true, "decimals": 0, "prefix": "", "suffix": ""},
            "series": [{"label": "Before", "values": [42, 38, 35, 31]},
                       {"label": "After", "values": [40, 27, 21, 16]}]}},
  {"id": "01HZX3M5K8Q2W7R9T4V6B1N0D3", "transform": {"x": 120, "y": 660, "w": 540, "h": 300},
   "kind": {"type": "table", "font_size": 18, "cell_padding": 10, "header_rows": 1, "header_cols": 0,
            "header_fill": {"r": 238, "g": 242, "b": 255, "a": 255},
            "text_color": {"r": 24, "g": 27, "b": 41, "a": 255},
            "columns": [{"align": "left", "weight": 2}, {"align": "right", "weight": 1},
                        {"align": "right", "weight": 1}],
            "rows": [[{"text": "Step"}, {"text": "Before"}, {"text": "After"}],
                     [{"text": "Account set-up"}, {"text": "3 d"}, {"text": "4 h"}],
                     [{"text": "First project"}, {"text": "9 d"}, {"text": "2 d"}],
                     [{"text": "Team invited"}, {"text": "14 d"}, {"text": "5 d"}],
                     [{"text": "Total", "emphasis": true}, {"text": "26 d"}, {"text": "7 d"}]]}}
])";

// A smooth photo-like picture with some grain, decoded from PNG bytes once.
void insert_photo(render::ImageStore& store) {
  constexpr std::uint32_t width = 1200, height = 1150;
  const std::vector<std::uint8_t> pixels = bench_images::photo_pixels(width, height);
  auto decoded = image::decode_image(image::encode_png(pixels, width, height).value()).value();
  render::image_store_insert_rgba(store, photo_key, decoded.width, decoded.height, std::move(decoded.pixels));
}

core::Slide make_slide() {
  const core::Theme theme = core::default_theme();
  const core::Template tmpl = core::find_library_template(std::nullopt, "premium", "case-study").value();
  core::SlotValues slots = core::placeholder_slot_values(tmpl);
  slots["title"] = std::string("Onboarding in a week instead of a month");
  slots["client"] = std::string("Northwind Logistics");
  slots["context"] = std::string("Forty new drivers a month, each waiting for accounts, training and a first route.");
  slots["challenge"] = std::string("Cut the wait without adding staff, and keep every safety check.");
  slots["result_value"] = std::string("-73 %");
  slots["image"] = std::string(photo_key);
  core::Slide slide = core::new_slide(1920, 1080);
  slide.background = theme.colors.background;
  slide.elements = core::lay_out_template_with_labels(tmpl, slots, theme, 1920, 1080, slide.id,
                                                      core::default_chart_labels(tmpl, "en"))
                       .value();
  std::vector<core::Element> extras = core::elements_from_text(extra_elements).value();
  slide.elements.insert(slide.elements.end(), std::make_move_iterator(extras.begin()),
                        std::make_move_iterator(extras.end()));
  return slide;
}

struct Fixture {
  render::ImageStore images;
  core::Slide slide = make_slide();
  render::HeadlessDevice device = render::headless_device();
  Fixture() { insert_photo(images); }
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

render::VectorScene painted(const Fixture& f, double scale) {
  render::VectorScene slide_scene;
  render::paint_slide(slide_scene, f.images, scale, f.slide);
  render::VectorScene scene;
  scene.append(slide_scene, render::Affine::scale(scale));
  return scene;
}

void RenderSlide(benchmark::State& state) {
  Fixture& f = fixture();
  const double scale = double(state.range(0));
  const auto w = static_cast<std::uint32_t>(1920 * scale), h = static_cast<std::uint32_t>(1080 * scale);
  for (auto _ : state) {
    auto pixels = render::render_slide_offscreen(f.device, f.slide, f.images, w, h, scale);
    if (!pixels) state.SkipWithError(pixels.error().display().c_str());
    benchmark::DoNotOptimize(pixels);
  }
  state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(RenderSlide)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void ReplayScene(benchmark::State& state) {
  Fixture& f = fixture();
  const double scale = double(state.range(0));
  const auto w = static_cast<std::uint32_t>(1920 * scale), h = static_cast<std::uint32_t>(1080 * scale);
  const render::VectorScene scene = painted(f, scale);
  const core::Color base = f.slide.background.color();
  for (auto _ : state) {
    auto pixels = render::render_offscreen(f.device, scene, base, w, h);
    if (!pixels) state.SkipWithError(pixels.error().display().c_str());
    benchmark::DoNotOptimize(pixels);
  }
  state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(ReplayScene)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void EncodePng(benchmark::State& state) {
  Fixture& f = fixture();
  const auto pixels = render::render_slide_offscreen(f.device, f.slide, f.images, 1920, 1080, 1.0).value();
  for (auto _ : state) benchmark::DoNotOptimize(image::encode_png(pixels, 1920, 1080));
}
BENCHMARK(EncodePng)->Unit(benchmark::kMillisecond);

// --write-pdf=FILE --pages=N: the 1x scene through Cairo's PDF surface.
int write_pdf(std::string_view path, int pages) {
  const Fixture& f = fixture();
  auto written =
      render::write_scene_pdf(painted(f, 1.0), f.slide.background.color(), 1920, 1080, pages, std::string(path));
  if (!written) {
    std::fprintf(stderr, "slide_render_bench: %s\n", written.error().display().c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view pdf;
  int pages = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--write-pdf=")) pdf = arg.substr(12);
    if (arg.starts_with("--pages=")) pages = std::atoi(argv[i] + 8);
  }
  if (!pdf.empty()) return write_pdf(pdf, pages);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return configured ? 0 : 1;
}
