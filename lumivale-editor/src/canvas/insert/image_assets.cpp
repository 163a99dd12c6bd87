#include "lumivale/editor/insert/image_assets.hpp"

#include <algorithm>
#include <set>

#include "lumivale/base/ascii.hpp"
#include "lumivale/base/utf8.hpp"
#include "lumivale/core/model/template_store.hpp"
#include "lumivale/editor/session/state.hpp"
#include "lumivale/image/decode.hpp"

namespace lumivale::editor {
namespace {

// One "-" per character that is not kept, whatever its length in bytes.
std::string slug(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const base::Utf8Char c = base::decode_utf8(text, at);
    const bool kept = c.code_point < 0x80 && (base::is_ascii_alnum(static_cast<char>(c.code_point)) ||
                                              c.code_point == '-' || c.code_point == '.' || c.code_point == '_');
    out.push_back(kept ? static_cast<char>(c.code_point) : '-');
    at += c.length;
  }
  return out;
}

std::string_view trim_front(std::string_view text) {
  const std::size_t first = text.find_first_not_of("-.");
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

std::string_view trim_back(std::string_view text) {
  const std::size_t last = text.find_last_not_of("-.");
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

struct NameParts {
  std::string stem;
  std::string extension;  // with its dot, or empty
};

NameParts name_parts(std::string_view file_name) {
  std::string_view stem = file_name;
  std::string extension;
  const std::size_t dot = file_name.rfind('.');
  if (dot != std::string_view::npos && dot != 0 && dot + 1 != file_name.size()) {
    stem = file_name.substr(0, dot);
    extension = std::string(trim_back(slug(file_name.substr(dot + 1))));
  }
  const std::string stem_slug = slug(stem);
  std::string_view kept = trim_front(stem_slug);
  if (extension.empty()) kept = trim_back(kept);
  NameParts parts{kept.empty() ? std::string("image") : std::string(kept), std::string()};
  if (!extension.empty()) parts.extension = "." + extension;
  return parts;
}

template <typename Taken>
std::string free_name(std::string_view file_name, Taken&& taken) {
  const NameParts parts = name_parts(file_name);
  std::string candidate = "assets/" + parts.stem + parts.extension;
  for (std::uint64_t n = 2; taken(candidate); ++n)
    candidate = "assets/" + parts.stem + "-" + std::to_string(n) + parts.extension;
  return candidate;
}

}  // namespace

std::optional<PixelSize> image_pixel_size(std::string_view bytes) {
  const auto info =
      image::read_image_info(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  if (!info) return std::nullopt;
  return PixelSize{info->width, info->height};
}

std::string image_asset_name(const core::AssetMap& assets, std::string_view file_name) {
  return free_name(file_name, [&](const std::string& name) { return assets.contains(name); });
}

std::vector<std::string> unique_image_asset_names(const core::AssetMap& assets,
                                                  std::span<const std::string> file_names) {
  std::set<std::string, std::less<>> chosen;
  std::vector<std::string> names;
  names.reserve(file_names.size());
  for (const std::string& file_name : file_names) {
    std::string name =
        free_name(file_name, [&](const std::string& n) { return assets.contains(n) || chosen.contains(n); });
    chosen.insert(name);
    names.push_back(std::move(name));
  }
  return names;
}

bool is_storable_picture_path(std::string_view path) {
  constexpr std::string_view prefix = "assets/";
  return path.starts_with(prefix) && core::is_safe_asset_path(path.substr(prefix.size())) &&
         !path.starts_with("assets/.lumivale/");
}

AssetImport import_fragment_assets(EditorState& state, const core::AssetMap& fragment_assets) {
  AssetImport import;
  for (const auto& [path, bytes] : fragment_assets) {
    const auto same = std::ranges::find_if(state.assets, [&](const auto& entry) { return entry.second == bytes; });
    if (same != state.assets.end()) {
      if (same->first != path) import.renames.emplace(path, same->first);
      continue;
    }
    const bool keep = is_storable_picture_path(path) && !state.assets.contains(path);
    const std::size_t slash = path.rfind('/');
    std::string chosen =
        keep ? path : image_asset_name(state.assets, slash == std::string::npos ? path : path.substr(slash + 1));
    state.assets.emplace(chosen, bytes);
    if (chosen != path) import.renames.emplace(path, chosen);
    import.added.push_back(std::move(chosen));
  }
  return import;
}

core::Element new_image_element(std::string asset, double pixel_width, double pixel_height, double slide_width,
                                double slide_height, std::optional<core::Point> drop) {
  const double pw = pixel_width == 0.0 ? 1.0 : pixel_width;
  const double ph = pixel_height == 0.0 ? 1.0 : pixel_height;
  const double scale = std::min({slide_width / pw, slide_height / ph, 1.0});
  const double w = pw * scale;
  const double h = ph * scale;
  double x = (slide_width - w) / 2.0;
  double y = (slide_height - h) / 2.0;
  if (drop) {
    x = std::min(std::max(slide_width - w, 0.0), std::max(0.0, drop->x - w / 2.0));
    y = std::min(std::max(slide_height - h, 0.0), std::max(0.0, drop->y - h / 2.0));
  }
  core::Element element;
  element.id = core::new_element_id();
  element.transform = {x, y, w, h, 0.0};
  element.kind = core::ImageElement{.asset = std::move(asset)};
  return element;
}

std::optional<SelectedImage> selected_image_asset(const EditorState& state) {
  if (state.selected_ids.size() != 1) return std::nullopt;
  const core::Slide* slide = current_slide(state);
  if (!slide) return std::nullopt;
  const auto it = std::ranges::find(slide->elements, state.selected_ids.front(), &core::Element::id);
  if (it == slide->elements.end()) return std::nullopt;
  const auto* image = it->kind.as<core::ImageElement>();
  if (!image || !(it->transform.w > 0.0) || !(it->transform.h > 0.0)) return std::nullopt;
  const auto bytes = state.assets.find(image->asset);
  if (bytes == state.assets.end()) return std::nullopt;
  const auto size = image_pixel_size(bytes->second);
  if (!size) return std::nullopt;
  return SelectedImage{image->asset, bytes->second, *size, it->transform.w / it->transform.h};
}

}  // namespace lumivale::editor
