// Font-size fitting and the visual quality report, with the tests' fonts:
//
//   FitFontSize    fit_font_size of a 300-character Inter text in a 600 x 300
//                  box from 72 pt, report mode (it settles near 24 pt, so about
//                  50 candidates are measured)
//   QualityReport  visual_quality_report over a 30-slide deck: a title, a body
//                  and a caption a slide, one body in three overflowing
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "lumivale/render/slide/quality.hpp"

namespace {

using namespace lumivale;

const bool configured = [] { return ::setenv("FONTCONFIG_FILE", LUMIVALE_FONTS_CONF, 1) == 0; }();

const std::string body_text =
    "Slides carry one idea each: a short title, a few lines of supporting text and a picture. When the text "
    "grows, its size shrinks until it fits the box; each try lays the paragraph out again and walks its glyphs. "
    "The search goes down one point at a time from the size the author chose, so long texts cost the most work.";

render::TextContext& context() {
  static render::TextContext shared = render::new_text_context();
  return shared;
}

core::Element text(std::string content, core::Transform box, float size) {
  core::TextElement t;
  t.content = std::move(content);
  t.font_family = "Inter";
  t.font_size = size;
  t.color = {20, 20, 20, 255};
  core::Element element;
  element.id = core::new_element_id();
  element.transform = box;
  element.kind = std::move(t);
  return element;
}

void FitFontSize(benchmark::State& state) {
  const auto element = text(body_text.substr(0, 300), {100, 100, 600, 300, 0}, 72);
  const auto fit = render::fit_font_size(element, context(), 1920, 1080, false, 0);
  if (!fit) state.SkipWithError(std::string(fit.error()).c_str());
  for (auto _ : state) benchmark::DoNotOptimize(render::fit_font_size(element, context(), 1920, 1080, false, 0));
  if (fit) state.counters["fitted_pt"] = *fit;
}
BENCHMARK(FitFontSize)->Unit(benchmark::kMillisecond);

core::Deck thirty_slides() {
  core::Deck deck;
  for (int i = 0; i < 30; ++i) {
    core::Slide slide;
    slide.id = core::new_slide_id();
    slide.size = {1920, 1080};
    slide.elements.push_back(
        text("Slide " + std::to_string(i + 1) + ": what the numbers say", {120, 80, 1680, 120, 0}, 56));
    const float body = i % 3 == 0 ? 64.0f : 28.0f;  // too large for its box on every third slide
    slide.elements.push_back(text(body_text, {120, 260, 1100, 500, 0}, body));
    slide.elements.push_back(text("Source: quarterly report", {120, 960, 800, 40, 0}, 18));
    deck.slides.push_back(std::move(slide));
  }
  return deck;
}

void QualityReport(benchmark::State& state) {
  const auto deck = thirty_slides();
  const auto first = render::visual_quality_report(deck.slides, context(), {}, "");
  for (auto _ : state) benchmark::DoNotOptimize(render::visual_quality_report(deck.slides, context(), {}, ""));
  state.counters["overflows"] = double(first.overflow_issues.size());
}
BENCHMARK(QualityReport)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
