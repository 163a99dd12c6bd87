#include "lumivale/editor/insert/images.hpp"

#include <utility>

#include "lumivale/core/templates/template_library.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/insert/image_assets.hpp"

namespace lumivale::editor {

std::vector<std::string> insert_image_assets(EditorState& state, std::vector<ImageFile> files,
                                             std::optional<core::Point> anchor) {
  const core::Slide* slide = interaction_busy(state) ? nullptr : current_slide(state);
  if (slide == nullptr || files.empty()) return {};
  const core::SlideId slide_id = slide->id;
  const core::Size size = slide->size;
  std::vector<std::string> names;
  names.reserve(files.size());
  for (const ImageFile& file : files) names.push_back(file.name);
  std::vector<std::string> paths = unique_image_asset_names(state.assets, names);
  const core::Point base = anchor.value_or(core::Point{size.w / 2.0, size.h / 2.0});

  std::vector<core::Command> inserts;
  std::vector<core::ElementId> ids;
  for (std::size_t i = 0; i < files.size(); ++i) {
    ImageFile& file = files[i];
    // Stored before the commit: the elements name it, and it stays should the commit fail.
    core::asset_map_insert(state.assets, paths[i], std::move(file.bytes));
    const double step = 24.0 * static_cast<double>(i);
    core::Element element =
        new_image_element(paths[i], file.width, file.height, size.w, size.h, core::Point{base.x + step, base.y + step});
    ids.push_back(element.id);
    inserts.emplace_back(core::cmd::InsertElement{slide_id, std::nullopt, std::move(element)});
  }
  if (inserts.size() == 1) {
    commit_command(state, std::move(inserts.front()));
  } else {
    commit_command(state, core::cmd::Batch{std::move(inserts)});
  }
  state.selected_ids = std::move(ids);
  return paths;
}

std::optional<std::string> insert_image_bytes(EditorState& state, std::string name, std::string bytes,
                                              std::uint32_t width, std::uint32_t height) {
  std::vector<ImageFile> files;
  files.push_back(ImageFile{std::move(name), std::move(bytes), width, height});
  std::vector<std::string> paths = insert_image_assets(state, std::move(files), std::nullopt);
  if (paths.empty()) return std::nullopt;
  return std::move(paths.front());
}

}  // namespace lumivale::editor
