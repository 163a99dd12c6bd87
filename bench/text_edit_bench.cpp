// The text edit session on a 2,000-character text wrapped at 600 points, with
// the tests' fonts, run side by side:
//
//   FirstLayout    text_edit_layout after a keystroke: a text not laid out
//                  before (its first characters differ every time)
//   CachedLayout   text_edit_layout of an unchanged session (the cache entry)
//   CaretAndHit    text_edit_caret_rect plus a hit test on the cached layout,
//                  reported as a median over repetitions
//
// Typing latency, medians over repetitions, side by side:
//
//   TypeAndCommit  one character typed into the middle (text_edit_commit_input,
//                  text_edit_layout), then the session closed on a one-slide
//                  deck: one set_element_kind written, its update taken for
//                  the relay, the deck read back (bar: under 2 ms)
//   TypeOneKey     the per-key part alone (bar: at most 1.5 x BareLayout)
//   BareLayout     one layout_text_element of the same element
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "lumivale/editor/net/editor_sync.hpp"
#include "lumivale/editor/net/sync_observer.hpp"
#include "lumivale/editor/session/undo.hpp"
#include "lumivale/editor/text_edit/editing.hpp"
#include "lumivale/editor/text_edit/operations.hpp"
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

core::TextElement text_box() {
  core::TextElement element;
  element.content = two_thousand_characters();
  element.font_family = "DejaVu Sans";
  element.font_size = 24.0f;
  element.color = {20, 20, 20, 255};
  return element;
}

editor::TextEditSession session() {
  auto session = editor::new_text_edit_session(context(), core::ElementId{}, text_box(), 600.0);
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

constexpr std::size_t middle = 1000;

// The session with the caret in the middle, laid out as the user sees it.
editor::TextEditSession caret_in_middle() {
  auto edited = session();
  editor::text_edit_select_byte_range(edited, context(), middle, middle);
  editor::text_edit_layout(edited, context());
  return edited;
}

void TypeAndCommit(benchmark::State& state) {
  core::Element box;
  box.id = core::new_element_id();
  box.transform = {100.0, 100.0, 600.0, 2000.0, 0.0};
  box.kind = text_box();
  core::Slide slide;
  slide.id = core::new_slide_id();
  slide.elements.push_back(box);
  core::Deck deck;
  deck.slides.push_back(slide);
  editor::EditorState editor = editor::open_editor(deck, {});
  editor.sync = editor::attach_update_observer(*editor.document, false);
  for (auto _ : state) {
    state.PauseTiming();
    editor::begin_text_edit(editor, context(), box.id);
    editor::text_edit_select_byte_range(*editor.text_edit, context(), middle, middle);
    editor::text_edit_layout(*editor.text_edit, context());
    state.ResumeTiming();
    editor::open_text_commit_input(editor, context(), "x");
    editor::text_edit_layout(*editor.text_edit, context());
    editor::end_text_edit(editor);
    if (editor::take_outgoing_updates(editor).size() != 1) state.SkipWithError("no update emitted");
    state.PauseTiming();
    editor::undo(editor);  // the next key types into the same text
    (void)editor::take_outgoing_updates(editor);
    state.ResumeTiming();
  }
}
BENCHMARK(TypeAndCommit)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void TypeOneKey(benchmark::State& state) {
  const auto ready = caret_in_middle();
  for (auto _ : state) {
    state.PauseTiming();
    auto edited = ready;
    state.ResumeTiming();
    editor::text_edit_commit_input(edited, context(), "x");
    benchmark::DoNotOptimize(&editor::text_edit_layout(edited, context()));
  }
}
BENCHMARK(TypeOneKey)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BareLayout(benchmark::State& state) {
  core::TextElement typed = text_box();
  typed.content.insert(middle, "x");
  for (auto _ : state) benchmark::DoNotOptimize(render::layout_text_element(typed, 600.0, context()));
}
BENCHMARK(BareLayout)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
