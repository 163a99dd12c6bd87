// The PNG export: each slide rendered headless at twice its size and written
// as "{base}-slide-01.png", "{base}-slide-02.png", ... in a folder.
//
//   auto written = export_png(deck, images, folder, "Rapport", progress);
//   if (!written) notice(written.error().display());   // earlier slides' files stay
//
// `progress` is told before each slide. Each file is replaced whole; one
// device serves every slide and only one slide's pixels are in memory at a
// time.
#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lumivale/export/progress.hpp"
#include "lumivale/render/cairo/headless.hpp"

namespace lumivale::core {
struct Deck;
}

namespace lumivale::exporting {

// Where the exports get their device; tests count or limit it.
using HeadlessDeviceMaker = std::function<render::HeadlessDevice()>;

namespace png_export_error {
// "." or "..": no file name can be made of it.
struct UnusableBaseName {
  std::string base;
};
// A slide's picture at twice its size is refused by the device.
struct SlideSize {
  std::size_t index = 0;  // from 0
  render::HeadlessError error;
};
}  // namespace png_export_error

// The first failure; a render or write error is the renderer's own.
struct PngExportError
    : std::variant<png_export_error::UnusableBaseName, png_export_error::SlideSize, render::HeadlessError> {
  using variant::variant;
  // "\".\" cannot name the PNG files", "slide 3 : 16400x200 px exceeds the
  // device texture limit (16384 px per side)", or the renderer's text.
  std::string display() const;
  std::string debug() const;  // the alternative's name: "SlideSize"
};

// The paths written, in slide order (none for a deck without slides). In the
// base name, path separators and control characters become "_", so the files
// always land in `folder`.
[[nodiscard]] std::expected<std::vector<std::filesystem::path>, PngExportError> export_png(
    const core::Deck& deck, const render::ImageStore& images, const std::filesystem::path& folder,
    std::string_view base_name, const ItemProgress& progress,
    const HeadlessDeviceMaker& make_device = render::headless_device);

}  // namespace lumivale::exporting
