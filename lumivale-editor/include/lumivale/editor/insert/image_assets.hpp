// Pictures entering a deck: the bundle asset name derived from a file name,
// the image element placed for a new picture, the pixel size read from an
// encoded file's header, and the picture the selection is.
//
//   const auto names = unique_image_asset_names(state.assets, {"Photo 1.JPG", "Photo 1.JPG"});
//   // "assets/Photo-1.JPG", "assets/Photo-1-2.JPG"
//   if (auto size = image_pixel_size(bytes))
//     insert_element_and_select(state, new_image_element(names[0], size->width, size->height, 1920, 1080, {}));
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/bundle/asset_map.hpp"
#include "lumivale/core/geometry/geometry.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/element.hpp"

namespace lumivale::editor {

struct EditorState;

struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// From the header alone (PNG, JPEG, WebP, GIF, TIFF, BMP, told by their first
// bytes); none for another format, a cut header, or a size the decoder would
// refuse to decode.
std::optional<PixelSize> image_pixel_size(std::string_view bytes);

// "assets/" and the file name with every character but ASCII letters, digits,
// "-", "." and "_" made "-"; "-2", "-3", ... before the extension while the
// name is taken.
std::string image_asset_name(const core::AssetMap& assets, std::string_view file_name);
// Names chosen earlier in the same call count as taken.
std::vector<std::string> unique_image_asset_names(const core::AssetMap& assets,
                                                  std::span<const std::string> file_names);

// Fitted into the slide, never enlarged; centred on the slide, or on the drop
// point and then pulled back onto the slide.
core::Element new_image_element(std::string asset, double pixel_width, double pixel_height, double slide_width,
                                double slide_height, std::optional<core::Point> drop);

// How a pasted fragment's assets joined the bundle.
struct AssetImport {
  std::map<std::string, std::string> renames;  // fragment path -> path holding its bytes here, when they differ
  std::vector<std::string> added;              // stored now, in order
  friend bool operator==(const AssetImport&, const AssetImport&) = default;
};

// Whether a picture may be stored under `path` as given: a safe path under
// "assets/", outside the program's own "assets/.lumivale/" side files
// (outline, data sources, protections).
bool is_storable_picture_path(std::string_view path);

// In path order: bytes already in the bundle are reused under their name;
// others keep their path when it is a free, safe path under "assets/" outside
// the program's own "assets/.lumivale/" files, else take a free name from
// their file name. Written into the bundle's assets at once.
AssetImport import_fragment_assets(EditorState& state, const core::AssetMap& fragment_assets);

struct SelectedImage {
  std::string asset;
  std::string bytes;
  PixelSize size;
  double aspect = 1.0;  // the frame's width / height
};

// The one selected element, when it is a picture of the current slide with a
// frame of some area whose asset is in the bundle and has a readable size.
std::optional<SelectedImage> selected_image_asset(const EditorState& state);

}  // namespace lumivale::editor
