// The text edit session on a 2,000-character text wrapped at 600 points, with
// the tests' fonts, run side by side:
//
//   FirstLayout    text_edit_layout after a keystroke: a text not laid out
//                  before (its first characters differ every time)
//   CachedLayout   text_edit_layout of an unchanged session (the cache entry)
//   CaretAndHit    text_edit_caret_rect plus a hit test on the cached layout,
//                  reported as a median over repetitions
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "lumivale/editor/text_edit/session.hpp"

namespace {

using namespace lumivale;

const bool configured = [] { return ::setenv("FONTCONFIG_FILE", LUMIVALE_FONTS_CONF, 1) == 0; }();

render::TextContext& context() {
  static render::TextContext shared = render::new_text_context();
  return shared;
}

std::string two_thousand_characters() {
  const std::string sentence = "Each slide carries one idea, a short title and a few lines of text. ";
  std::string text;
  while (text.size() + sentence.size() <= 1999) text += sentence;
  text.append(1999 - text.size(), 'x');
  return text;
}

editor::TextEditSession session() {
  core::TextElement element;
  element.content = two_thousand_characters();
  element.font_family = "DejaVu Sans";
  element.font_size = 24.0f;
  element.color = {20, 20, 20, 255};
  auto session = editor::new_text_edit_session(context(), core::ElementId{}, element, 600.0);
  session.frame = editor::ElementFrame{0.0, 0.0, 600.0, 2000.0, 0.0};
  return session;
}

void FirstLayout(benchmark::State& state) {
  auto edited = session();
  const std::string base(edited.editor.text());
  std::size_t typed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string text = base;
    const std::string tag = std::to_string(typed++);  // never a text seen before
    text.replace(0, tag.size(), tag);
    edited.editor.set_text(text);
    state.ResumeTiming();
    benchmark::DoNotOptimize(&editor::text_edit_layout(edited, context()));
  }
}
BENCHMARK(FirstLayout)->Unit(benchmark::kMicrosecond);

void CachedLayout(benchmark::State& state) {
  auto edited = session();
  editor::text_edit_layout(edited, context());
  for (auto _ : state) benchmark::DoNotOptimize(&editor::text_edit_layout(edited, context()));
}
BENCHMARK(CachedLayout)->Unit(benchmark::kMicrosecond);

void CaretAndHit(benchmark::State& state) {
  auto edited = session();
  edited.editor.select_byte_range(1000, 1000);
  const auto& laid = editor::text_edit_layout(edited, context());
  const double y = laid.layout.height * 0.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(editor::text_edit_caret_rect(edited, context()));
    benchmark::DoNotOptimize(editor::text_edit_hit_test(laid, 300.0, y));
  }
}
BENCHMARK(CaretAndHit)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
