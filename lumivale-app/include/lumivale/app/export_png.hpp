// The window's PNG export: each slide rendered headless at twice its size and
// written as "{base}-slide-01.png", "{base}-slide-02.png", ... in a folder.
//
//   auto written = export_png(deck, images, folder, "Rapport", window, french);
//   if (!written) notice(written.error());   // earlier slides' files stay
//
// The title shows "PNG export: slide n of count…" before each slide. Each file
// is replaced whole; one device serves every slide and only one slide's
// pixels are in memory at a time.
#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/app/window.hpp"
#include "lumivale/render/cairo/headless.hpp"

namespace lumivale::core {
struct Deck;
}

namespace lumivale::app {

// Where the window exports get their device; tests count or limit it.
using HeadlessDeviceMaker = std::function<render::HeadlessDevice()>;

// The paths written, in slide order (none for a deck without slides), or the
// text of the first failure: "slide 3 : 16400x200 px exceeds the device
// texture limit (16384 px per side)", a render or write error. In the base
// name, path separators and control characters become "_", so the files
// always land in `folder`; "." and ".." are refused.
std::expected<std::vector<std::filesystem::path>, std::string> export_png(
    const core::Deck& deck, const render::ImageStore& images, const std::filesystem::path& folder,
    std::string_view base_name, EditorWindow* window, bool french,
    const HeadlessDeviceMaker& make_device = render::headless_device);

}  // namespace lumivale::app
