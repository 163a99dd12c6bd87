// Pictures put on the current slide: each one stored among the bundle assets
// under a free name derived from its file name (at once, whatever the commit
// does), then placed as an image element fitted into the slide.
//
//   const auto paths = insert_image_assets(state, std::move(dropped), drop_point);
//   for (const auto& path : paths) image_store.add(path, state.assets.at(path));
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumivale/core/geometry/geometry.hpp"
#include "lumivale/editor/session/state.hpp"

namespace lumivale::editor {

struct ImageFile {
  std::string name;         // the file name it came with
  std::string bytes;        // encoded
  std::uint32_t width = 0;  // pixels; 0 counts as 1
  std::uint32_t height = 0;
};

// Placed around the anchor (the slide's centre without one), each next picture
// 24 units further down and right, each in front of the one before; one change
// for the lot, and the new pictures become the selection. The asset paths in
// list order; none (and nothing stored) while the editor is busy or has no slide.
std::vector<std::string> insert_image_assets(EditorState& state, std::vector<ImageFile> files,
                                             std::optional<core::Point> anchor);
// One picture in the middle of the slide; its asset path, none when refused.
std::optional<std::string> insert_image_bytes(EditorState& state, std::string name, std::string bytes,
                                              std::uint32_t width, std::uint32_t height);

}  // namespace lumivale::editor
