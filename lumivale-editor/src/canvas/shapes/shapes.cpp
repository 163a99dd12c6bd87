#include "lumivale/editor/shapes/shapes.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "lumivale/core/geometry/geometry.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/commit/override_values.hpp"
#include "lumivale/editor/selection/selection.hpp"

namespace lumivale::editor {

namespace {

// The outline of a free shape; none for any other element.
std::optional<std::vector<core::PathCommand>> free_shape_outline(const core::Element& element) {
  const auto* shape = element.kind.as<core::ShapeElement>();
  if (shape == nullptr || element.template_key) return std::nullopt;
  return core::shape_outline(*shape);
}

void select_alone(EditorState& state, const core::ElementId& id) {
  state.selected_ids = {id};
  state.table_cell_selection.reset();
}

// First matching row wins, so equal palette colours step as the first one does.
core::Color next_theme_color(const core::ThemeColors& theme, const std::optional<core::Color>& current) {
  if (current == theme.background) return theme.surface;
  if (current == theme.surface) return theme.text;
  if (current == theme.text) return theme.accent;
  if (current == theme.accent) return theme.background;
  return theme.accent;
}

}  // namespace

void combine_selected_shapes(EditorState& state, core::PathBooleanOp op) {
  const core::Slide* slide = current_slide(state);
  if (!can_edit(state) || slide == nullptr || state.selected_ids.size() < 2) return;
  const auto positions = selected_positions(state, *slide);
  if (positions.size() < 2) return;
  std::vector<core::PlacedPath> inputs;
  for (std::size_t at : positions) {
    const core::Element& element = slide->elements[at];
    auto outline = free_shape_outline(element);
    if (!outline) return;
    inputs.push_back({std::move(*outline), element.transform});
  }
  auto combined = core::combine_paths(inputs, op);
  if (!combined || !(combined->transform.w > 0.0) || !(combined->transform.h > 0.0)) return;

  const core::Element& back = slide->elements[positions.front()];
  core::ShapeElement kind = *back.kind.as<core::ShapeElement>();
  kind.shape = core::ShapeKind::of(core::ShapeKind::Known::Path);
  kind.path = core::PathData{std::move(combined->commands)};
  kind.marker_start.reset();
  kind.marker_end.reset();
  core::Element made;
  made.id = core::new_element_id();
  made.transform = combined->transform;
  made.kind = std::move(kind);

  const core::ElementId id = made.id;
  std::vector<core::Command> commands;
  commands.push_back(core::cmd::InsertElement{slide->id, positions.front(), std::move(made)});
  for (std::size_t at : positions) commands.push_back(core::cmd::DeleteElement{slide->id, slide->elements[at].id});
  commit_command(state, core::cmd::Batch{std::move(commands)});
  select_alone(state, id);
}

void mask_with_shape(EditorState& state) {
  const core::Slide* slide = current_slide(state);
  if (!can_edit(state) || slide == nullptr || state.selected_ids.size() != 2) return;
  const auto positions = selected_positions(state, *slide);
  if (positions.size() != 2) return;
  const core::Element& back = slide->elements[positions[0]];
  const core::Element& front = slide->elements[positions[1]];
  if (back.template_key) return;
  auto outline = free_shape_outline(front);
  if (!outline) return;
  core::PathData clip{core::reframe_path(*outline, front.transform, back.transform)};
  const core::ElementId kept = back.id;
  commit_command(state, core::cmd::Batch{{core::cmd::SetClip{slide->id, back.id, std::move(clip)},
                                          core::cmd::DeleteElement{slide->id, front.id}}});
  select_alone(state, kept);
}

void cycle_selection_color(EditorState& state) {
  if (!can_edit(state)) return;
  const core::ThemeColors& theme = state.deck.theme.colors;
  std::vector<core::Command> commands;
  for (const core::ElementId id : std::vector(state.selected_ids)) {
    const core::Element* found = current_slide_element(state, id);
    if (found == nullptr || found->kind.known() == nullptr) continue;
    core::KnownElementKind kind = *found->kind.known();
    std::optional<core::Command> change;
    if (auto* text = std::get_if<core::TextElement>(&kind)) {
      text->color = next_theme_color(theme, text->color);
      const json::Value value = color_to_json_value_or_null(text->color);
      change = element_change_command(state, id, "color", value, std::move(kind));
    } else if (auto* icon = std::get_if<core::IconElement>(&kind)) {
      icon->color = next_theme_color(theme, icon->color);
      const json::Value value = color_to_json_value_or_null(icon->color);
      change = element_change_command(state, id, "color", value, std::move(kind));
    } else if (auto* shape = std::get_if<core::ShapeElement>(&kind)) {
      shape->fill = next_theme_color(theme, shape->fill);
      const json::Value value = color_to_json_value_or_null(*shape->fill);
      change = element_change_command(state, id, "fill", value, std::move(kind));
    }
    if (change) commands.push_back(std::move(*change));
  }
  if (!commands.empty()) commit_command(state, core::cmd::Batch{std::move(commands)});
}

}  // namespace lumivale::editor
