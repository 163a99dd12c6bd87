// Opening a large .deck: 500 slides with text and shapes and 50 images.
// bench/bundle_vs_unzip.sh runs this beside `unzip -p` on the same file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "lumivale/core/bundle/bundle.hpp"
#include "lumivale/core/model/deck.hpp"

namespace {

using namespace lumivale;

std::filesystem::path bench_bundle_path() {
  if (const char* given = std::getenv("LUMIVALE_BENCH_BUNDLE")) return given;
  return std::filesystem::temp_directory_path() / "lumivale-bench-500.deck";
}

core::Element text_element(std::mt19937& random, int index) {
  core::Element element;
  element.id = core::new_element_id();
  element.transform = {double(random() % 1600), double(random() % 900), 400, 120, 0};
  core::TextElement text;
  text.content = "Slide text number " + std::to_string(index) + " with a few more words to read";
  text.font_family = "Inter";
  text.font_size = 28;
  text.color = {24, 27, 41, 255};
  element.kind = std::move(text);
  return element;
}

// Writes the bundle once per process and gives its path.
const std::filesystem::path& generated_bundle() {
  static const std::filesystem::path path = [] {
    std::mt19937 random(42);
    core::DeckBundle bundle;
    bundle.deck = core::new_deck("Benchmark deck");
    bundle.deck.slides.clear();
    for (int s = 0; s < 500; ++s) {
      core::Slide slide = core::new_slide(1920, 1080);
      for (int e = 0; e < 6; ++e) slide.elements.push_back(text_element(random, s * 6 + e));
      bundle.deck.slides.push_back(std::move(slide));
    }
    for (int i = 0; i < 50; ++i) {
      // Photographs barely compress: fill with noise.
      std::string bytes(200 * 1024, '\0');
      for (auto& byte : bytes) byte = static_cast<char>(random());
      bundle.assets["assets/image-" + std::to_string(i) + ".jpg"] = std::move(bytes);
    }
    auto target = bench_bundle_path();
    if (auto saved = core::save_bundle(target, bundle); !saved) {
      std::fprintf(stderr, "cannot write the benchmark bundle: %s\n", saved.error().display().c_str());
      std::abort();
    }
    return target;
  }();
  return path;
}

void BM_OpenBundle(benchmark::State& state) {
  const auto& path = generated_bundle();
  for (auto _ : state) {
    auto opened = core::open_bundle(path);
    if (!opened) state.SkipWithError(opened.error().display().c_str());
    benchmark::DoNotOptimize(opened);
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_OpenBundle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
