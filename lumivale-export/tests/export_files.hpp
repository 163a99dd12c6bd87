// Scratch folders and decks written for the export tests.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "lumivale/core/bundle/bundle.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/image/encode.hpp"

namespace lumivale::exporting {

namespace stdfs = std::filesystem;

inline std::string read_text(const stdfs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A fresh folder, removed with everything in it.
class Scratch {
 public:
  Scratch() {
    std::string name = (stdfs::temp_directory_path() / "lumivale-export-XXXXXX").string();
    path_ = ::mkdtemp(name.data());
  }
  ~Scratch() { stdfs::remove_all(path_); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const stdfs::path& path() const { return path_; }
  stdfs::path operator/(std::string_view name) const { return path_ / name; }
  std::set<std::string> names(const stdfs::path& folder) const {
    std::set<std::string> found;
    for (const auto& entry : stdfs::directory_iterator(folder)) found.insert(entry.path().filename().string());
    return found;
  }

 private:
  stdfs::path path_;
};

// A deck of `slides` blank slides.
inline core::DeckBundle deck_bundle(std::size_t slides) {
  core::DeckBundle bundle;
  bundle.deck = core::new_deck("Essai");
  bundle.deck.slides.clear();
  for (std::size_t i = 0; i < slides; ++i) bundle.deck.slides.push_back(core::new_slide(1920, 1080));
  return bundle;
}

inline void save(const stdfs::path& path, const core::DeckBundle& bundle) {
  ASSERT_TRUE(core::save_bundle(path, bundle));
}

// A 2 x 1 PNG.
inline std::string png_bytes() {
  const std::vector<std::uint8_t> pixels = {255, 0, 0, 255, 0, 0, 255, 128};
  const auto png = image::encode_png(pixels, 2, 1).value();
  return {png.begin(), png.end()};
}

}  // namespace lumivale::exporting
