// Text layout as font-size fitting uses it, on a 188-character paragraph in
// DejaVu Sans (the tests' fonts.conf), broken at 400 pt:
//
//   BuildAndBreakCold   a new builder: nothing shaped yet
//   BuildAndBreakWarm   a builder that has shaped the paragraph before
//   RebreakAt72Sizes    72 layouts, 72 pt down to 1 pt, each built and broken
//   Rebreak             breaking an existing layout again at another width
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string_view>

#include "lumivale/text/layout.hpp"

namespace {

using namespace lumivale::text;

const bool configured = [] { return ::setenv("FONTCONFIG_FILE", LUMIVALE_FONTS_CONF, 1) == 0; }();

constexpr std::string_view paragraph =
    "Slides carry one idea each: a short title, a few lines of supporting text and a picture. When the text "
    "grows, its size shrinks until it fits the box; each try lays the paragraph out again.";
static_assert(paragraph.size() == 188);
constexpr float width = 400;

const FontCollection& fonts() {
  static const FontCollection collection(FontCollection::Options{.system_fonts = true});
  return collection;
}

Layout build(LayoutBuilder& builder, float size) {
  builder.push_default(FontFamilies{{std::string("DejaVu Sans"), GenericFamily::SansSerif}});
  builder.push_default(FontSize{size});
  Layout layout = builder.build(fonts(), paragraph);
  layout.break_lines(width);
  layout.align(Alignment::Left);
  return layout;
}

void BuildAndBreakCold(benchmark::State& state) {
  for (auto _ : state) {
    LayoutBuilder builder;
    benchmark::DoNotOptimize(build(builder, 24));
  }
}
BENCHMARK(BuildAndBreakCold)->Unit(benchmark::kMicrosecond);

void BuildAndBreakWarm(benchmark::State& state) {
  LayoutBuilder builder;
  build(builder, 24);
  for (auto _ : state) benchmark::DoNotOptimize(build(builder, 24));
}
BENCHMARK(BuildAndBreakWarm)->Unit(benchmark::kMicrosecond);

void RebreakAt72Sizes(benchmark::State& state) {
  LayoutBuilder builder;
  build(builder, 72);
  for (auto _ : state) {
    for (int size = 72; size >= 1; --size) benchmark::DoNotOptimize(build(builder, float(size)));
  }
  state.SetItemsProcessed(state.iterations() * 72);
}
BENCHMARK(RebreakAt72Sizes)->Unit(benchmark::kMicrosecond);

void Rebreak(benchmark::State& state) {
  LayoutBuilder builder;
  Layout layout = build(builder, 24);
  float next = width;
  for (auto _ : state) {
    layout.break_lines(next);
    benchmark::DoNotOptimize(layout.lines().data());
    next = next == width ? width - 50 : width;
  }
}
BENCHMARK(Rebreak);

}  // namespace

BENCHMARK_MAIN();
