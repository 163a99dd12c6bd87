// The shared document store on the editor's main road: a 500-slide deck (20
// elements each) written into a new document and read back whole. The same
// work runs in the real yjs in bench/crdt/yjs_deck_bench.mjs (same layout, the
// same JSON texts); bench/crdt_vs_yjs.sh puts the two medians side by side.
//
//   BM_SeedAndRead500   seed_document + read_document of the deck
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace {

using namespace lumivale;

constexpr int deck_slides = 500;
constexpr int deck_elements = 20;

core::Ulid padded_id(const char* prefix, int number) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%022d", prefix, number);
  return *ulid::from_text(buffer);
}

// Four kinds in turn: text, shape, icon, image.
core::ElementKind kind_of(int s, int e) {
  const core::Color ink{24, 27, 41, 255};
  switch (e % 4) {
    case 0: {
      core::TextElement text;
      text.content = "Slide " + std::to_string(s) + ", point " + std::to_string(e);
      text.font_family = "Inter";
      text.font_size = 28.0f;
      text.color = ink;
      return text;
    }
    case 1: {
      core::ShapeElement shape;
      shape.fill = core::Color{15, 98, 254, 255};
      shape.corner_radius = 8.0;
      return shape;
    }
    case 2:
      return core::IconElement{.name = "star", .color = ink, .stroke_width = 2.0};
    default: {
      core::ImageElement image;
      image.asset = "assets/photo-" + std::to_string(s) + ".png";
      return image;
    }
  }
}

core::Deck bench_deck() {
  core::Deck deck = core::new_deck("Benchmark deck");
  deck.id = padded_id("01HD", 1);
  deck.slides.clear();
  for (int s = 0; s < deck_slides; ++s) {
    core::Slide slide = core::new_slide(1920, 1080);
    slide.id = core::SlideId{padded_id("01HZ", s)};
    slide.notes = "Notes for slide " + std::to_string(s);
    for (int e = 0; e < deck_elements; ++e) {
      core::Element element;
      element.id = core::ElementId{padded_id("01HE", s * deck_elements + e)};
      element.transform = {40.0 * e, 30.0 * e + 0.5, 400.0, 120.0, e % 5 == 0 ? 15.0 : 0.0};
      element.kind = kind_of(s, e);
      slide.elements.push_back(std::move(element));
    }
    deck.slides.push_back(std::move(slide));
  }
  return deck;
}

void BM_SeedAndRead500(benchmark::State& state) {
  const core::Deck deck = bench_deck();
  std::size_t doc_bytes = 0;
  for (auto _ : state) {
    crdt::SharedDocument document = crdt::seed_document(deck);
    const core::Deck back = crdt::read_document(document);
    if (back.slides.size() != deck.slides.size() || back.slides.back().elements.size() != deck_elements) {
      state.SkipWithError("the deck did not read back whole");
    }
    state.PauseTiming();
    doc_bytes = document.doc().read()->encode_state_as_update_v1().size();
    state.ResumeTiming();
  }
  state.counters["doc_bytes"] = static_cast<double>(doc_bytes);
}
BENCHMARK(BM_SeedAndRead500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
