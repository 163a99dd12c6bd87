// The PDF object writer on a deck-sized file: 100 pages, each with a few
// hundred painting operations in a deflated content stream, plus the page
// tree and the cross-reference table. A deck's export must stay well under a
// second; this is the writer's share of it.
//
// WritePdfDocument: the whole export of the 100-slide benchmark deck
// (deck_100.hpp) by write_pdf_document, pictures decoded beforehand; its
// ms_per_slide counter is what pdf_vs_libreoffice.sh reports.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "deck_100.hpp"
#include "lumivale/pdf/content.hpp"
#include "lumivale/pdf/writer.hpp"
#include "lumivale/render/paint/image_store.hpp"
#include "lumivale/render/pdf/document.hpp"
#include "lumivale/render/slide/scene.hpp"

namespace {

// The fonts the tests see, so that the figures do not depend on the machine's.
const bool configured = [] { return ::setenv("FONTCONFIG_FILE", LUMIVALE_FONTS_CONF, 1) == 0; }();

void WritePdfDocument(benchmark::State& state) {
  const auto bundle = lumivale::bench_decks::pdf_bench_deck();
  lumivale::render::load_scene_text_fonts(bundle.assets);
  lumivale::render::ImageStore images;
  for (const auto& [key, bytes] : bundle.assets) {
    const std::span<const std::uint8_t> encoded(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (!lumivale::render::image_store_insert_encoded(images, key, encoded)) state.SkipWithError("asset");
  }
  std::size_t file_bytes = 0;
  for (auto _ : state) {
    auto exported = lumivale::render::pdf::write_pdf_document(bundle.deck, images, bundle.deck.title);
    if (!exported) state.SkipWithError("export failed");
    file_bytes = exported->bytes.size();
    benchmark::DoNotOptimize(exported->bytes.data());
  }
  state.counters["file_bytes"] = static_cast<double>(file_bytes);
  state.counters["ms_per_slide"] =
      benchmark::Counter(static_cast<double>(bundle.deck.slides.size()) / 1e3,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(WritePdfDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

using namespace lumivale::pdf;

// Roughly what a busy slide paints: filled rounded boxes with a transform.
std::string page_content(int page) {
  Content content;
  content.op("cm", 1, 0, 0, -1, 0, 1080.0f);
  for (int shape = 0; shape < 60; ++shape) {
    const float x = static_cast<float>(shape * 31 % 1920) + 0.25f, y = static_cast<float>(shape * 17 % 1080) + 0.5f;
    content.save();
    content.op("gs", Name{"Gs0"});
    content.op("cm", 0.8660254f, 0.5f, -0.5f, 0.8660254f, x * 0.1f, y * 0.3f);
    content.op("rg", static_cast<float>(page % 255) / 255.0f, 0.5019608f, 0.2f);
    content.op("m", x, y + 10.0f);
    content.op("c", x, y + 4.477f, x + 4.477f, y, x + 10.0f, y);
    content.op("l", x + 190.0f, y);
    content.op("c", x + 195.523f, y, x + 200.0f, y + 4.477f, x + 200.0f, y + 10.0f);
    content.op("l", x + 200.0f, y + 90.0f);
    content.op("h");
    content.op("f");
    content.restore();
  }
  return std::move(content).take();
}

void write_hundred_page_file(benchmark::State& state) {
  std::vector<std::string> contents;
  for (int page = 0; page < 100; ++page) contents.push_back(page_content(page));
  std::size_t bytes = 0;
  for (auto _ : state) {
    Writer pdf;
    const Ref catalog = *pdf.allocate(), pages = *pdf.allocate(), info = *pdf.allocate();
    std::vector<Ref> page_refs;
    for (int page = 0; page < 100; ++page) page_refs.push_back(*pdf.allocate());
    pdf.begin_object(catalog).begin_dict().key("Type").name("Catalog").key("Pages").reference(pages);
    pdf.end_dict().end_object();
    pdf.begin_object(info).begin_dict().key("Title").text_string("D\xC3\xA9mo").key("Producer").text_string("Lumivale");
    pdf.end_dict().end_object();
    pdf.begin_object(pages).begin_dict().key("Type").name("Pages").key("Kids").begin_array();
    for (Ref page : page_refs) pdf.reference(page);
    pdf.end_array().key("Count").integer(page_refs.size()).end_dict().end_object();
    for (std::size_t page = 0; page < page_refs.size(); ++page) {
      const Ref content = *pdf.allocate();
      pdf.begin_object(page_refs[page]).begin_dict().key("Type").name("Page").key("Parent").reference(pages);
      pdf.key("MediaBox").begin_array().real(0).real(0).real(1920).real(1080).end_array();
      pdf.key("Contents").reference(content).end_dict().end_object();
      pdf.begin_stream(content, contents[page], StreamFilter::Deflate).end_stream();
    }
    const std::string file = std::move(pdf).finish(catalog, info);
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(write_hundred_page_file)->Unit(benchmark::kMillisecond);

// The painter's side alone: formatting operations into a content stream.
void write_page_contents(benchmark::State& state) {
  for (auto _ : state) {
    std::string bytes = page_content(7);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(write_page_contents)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
