// A slot value written into a template slide of the shared document store, on
// the 500-slide deck of crdt_bench.cpp (one program; this registers after its own):
//
//   BM_SlotValue500     one set_slot_value regenerating a template slide of that deck
#include <benchmark/benchmark.h>

#include <string>

#include "deck_500.hpp"
#include "lumivale/core/commands/command.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/core/templates/template_instantiate.hpp"
#include "lumivale/crdt/adapter.hpp"
#include "lumivale/crdt/tree_writer.hpp"

namespace {

using namespace lumivale;

using bench_decks::bench_deck;
using bench_decks::deck_slides;

// The bench deck with its middle slide bound to a two-slot template.
core::Deck bound_bench_deck() {
  core::Deck deck = bench_deck();
  const auto tmpl = core::parse_template_json(
      R"({"format_version":"0.19.0","id":"cover","name":"Cover","size":{"w":1920,"h":1080},"slots":{)"
      R"("title":{"type":"text"},"subtitle":{"type":"text"}},"elements":[)"
      R"({"key":"title","transform":[100,100,1000,200],"kind":{"type":"text","content":"$slots.title",)"
      R"("font_family":"Inter","font_size":40,"weight":"regular","color":"$colors.text","align":"left"}},)"
      R"({"key":"subtitle","transform":[100,400,1000,100],"kind":{"type":"text","content":"$slots.subtitle",)"
      R"("font_family":"Inter","font_size":28,"weight":"regular","color":"$colors.text","align":"left"}}]})");
  if (!tmpl) return deck;
  core::template_store_insert(deck.templates, "standard", *tmpl);
  core::Slide& slide = deck.slides[deck_slides / 2];
  core::TemplateBinding binding{"standard", "cover"};
  binding.slots.insert_or_assign("title", core::SlotValue("Quarterly review"));
  slide.template_binding = core::SlideTemplate(std::move(binding));
  if (auto made = core::instantiate_template_without_hook(slide, *tmpl, deck.theme)) slide = std::move(*made);
  return deck;
}

void BM_SlotValue500(benchmark::State& state) {
  const core::Deck deck = bound_bench_deck();
  crdt::SharedDocument document = crdt::seed_document(deck);
  const core::SlideId slide = deck.slides[deck_slides / 2].id;
  int round = 0;
  for (auto _ : state) {
    const core::Command command =
        core::cmd::SetSlotValue{slide, "subtitle", core::SlotValue("Subtitle " + std::to_string(++round))};
    if (!crdt::apply_command_to_document_plain(document, command)) state.SkipWithError("refused");
  }
}
BENCHMARK(BM_SlotValue500)->Unit(benchmark::kMillisecond);

}  // namespace
