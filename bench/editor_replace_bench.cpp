// BM_ReplaceAll500, one of editor_bench's benchmarks: replace all of a word
// found once on each slide of the 500-slide deck, every other slide bound to
// a template whose title shows the word through a slot (a slot write each),
// the others holding it in a free text (a kind change each); one batch and
// its whole-deck read back.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include <benchmark/benchmark.h>

#include "deck_500.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/core/model/template_store.hpp"
#include "lumivale/core/templates/template_instantiate.hpp"
#include "lumivale/editor/editor/state.hpp"
#include "lumivale/editor/find/find.hpp"

namespace {

using namespace lumivale;

core::Deck replace_deck() {
  core::Deck deck = bench_decks::bench_deck();
  auto title = core::parse_template_json(
      R"({"format_version":"0.19.0","id":"titled","name":"Titled","size":{"w":1920,"h":1080},)"
      R"("slots":{"title":{"type":"text"}},"elements":[{"key":"title","transform":[100,40,1200,100],)"
      R"("kind":{"type":"text","content":"$slots.title","font_family":"Inter","font_size":40,)"
      R"("weight":"regular","color":"$colors.text","align":"left"}}]})");
  if (!title) return deck;
  core::template_store_insert(deck.templates, "bench", *title);
  for (std::size_t s = 0; s < deck.slides.size(); ++s) {
    core::Slide& slide = deck.slides[s];
    const std::string word = "Milestone " + std::to_string(s);
    if (s % 2 == 1) {
      slide.elements[0].kind.as<core::TextElement>()->content = word;
      continue;
    }
    core::TemplateBinding binding{.pack = "bench", .id = "titled"};
    binding.slots["title"] = core::SlotValue(word);
    slide.template_binding = core::SlideTemplate(std::move(binding));
    if (auto made = core::instantiate_template_without_hook(slide, *title, deck.theme)) slide = std::move(*made);
  }
  return deck;
}

void BM_ReplaceAll500(benchmark::State& state) {
  editor::EditorState editor = editor::open_editor(replace_deck(), {});
  const std::string_view words[] = {"Milestone", "Checkpoint"};
  int round = 0;
  for (auto _ : state) {
    // Back and forth, so that every round finds the word on every slide.
    const auto done = editor::replace_all(editor, words[round % 2], words[(round + 1) % 2], true);
    ++round;
    if (done.replaced != bench_decks::deck_slides || done.skipped != 0) state.SkipWithError("not every slide");
  }
}
BENCHMARK(BM_ReplaceAll500)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
