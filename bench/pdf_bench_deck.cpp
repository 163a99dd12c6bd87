// Writes the PDF benchmark's deck into a folder: bench-100.deck, and for the
// PowerPoint twin bench-100.json with the assets it names under assets/.
//
//   build/bench/pdf_bench_deck /tmp/pdf-bench
//   node bench/pptx/make_pptx.mjs /tmp/pdf-bench/bench-100.json /tmp/pdf-bench/bench-100.pptx
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "deck_100.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pdf_bench_deck <folder>\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path folder = argv[1];
  fs::create_directories(folder / "assets");
  const auto bundle = lumivale::bench_decks::pdf_bench_deck();
  if (auto saved = lumivale::core::save_bundle(folder / "bench-100.deck", bundle); !saved) {
    std::fprintf(stderr, "pdf_bench_deck: %s\n", saved.error().display().c_str());
    return 1;
  }
  for (const auto& [name, bytes] : bundle.assets) {
    std::ofstream(folder / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::ofstream(folder / "bench-100.json") << lumivale::bench_decks::pdf_bench_description();
  std::printf("%s\n", (folder / "bench-100.deck").c_str());
  return 0;
}
