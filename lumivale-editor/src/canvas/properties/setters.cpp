#include "lumivale/editor/properties/setters.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <variant>
#include <vector>

#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/commit/override_values.hpp"
#include "lumivale/editor/resolution/resolve.hpp"

namespace lumivale::editor {

namespace {

// The one selected element of the current slide when it is a table.
const core::Element* selected_table(const EditorState& state) {
  if (state.selected_ids.size() != 1) return nullptr;
  const core::Element* element = current_slide_element(state, state.selected_ids.front());
  return element && element->kind.as<core::TableElement>() ? element : nullptr;
}

const std::string& override_key(const core::Override& entry) {
  return std::visit([](const auto& o) -> const std::string& { return o.key; }, entry);
}

}  // namespace

void set_selection_opacity(EditorState& state, float opacity) {
  if (!can_edit(state) || state.selected_ids.size() != 1 || std::isnan(opacity)) return;
  const core::Slide* slide = current_slide(state);
  const core::Element* element = current_slide_element(state, state.selected_ids.front());
  if (!element) return;
  const float value = std::clamp(opacity, 0.0f, 1.0f);
  if (value == element->opacity) return;
  const core::SlideId slide_id = slide->id;
  if (auto key = resolve_element(state, state.current_slide, element->id)) {
    commit_command(state, core::cmd::SetOverride{slide_id, core::PropOverride{std::move(*key), "opacity",
                                                                              f32_to_json_value_or_null(value)}});
    return;
  }
  // Commands have no opacity of their own: the element goes back in whole, at its place.
  core::Element copy = *element;
  copy.opacity = value;
  const auto index = static_cast<std::uint64_t>(element - slide->elements.data());
  open_command_batch(state);
  commit_command(state, core::cmd::DeleteElement{slide_id, copy.id});
  commit_command(state, core::cmd::InsertElement{slide_id, index, std::move(copy)});
  close_command_batch(state);
}

void set_table_cells_text_color(EditorState& state, std::optional<core::Color> color) {
  const auto range = selected_table_cell_range(state);
  if (!range || !can_edit(state)) return;
  const core::Element* element = selected_table(state);
  if (!element) return;
  const auto& table = *element->kind.as<core::TableElement>();
  core::TableElement edited = table;
  const auto [top, bottom] = std::minmax(range->anchor.row, range->focus.row);
  const auto [left, right] = std::minmax(range->anchor.column, range->focus.column);
  for (std::size_t r = top; r <= bottom && r < edited.rows.size(); ++r) {
    auto& row = edited.rows[r];
    for (std::size_t c = left; c <= right && c < row.size(); ++c) {
      // The parts a merged cell covers keep theirs.
      if (!row[c].covered) row[c].text_color = color;
    }
  }
  if (edited == table) return;
  json::Value rows = table_rows_to_json_value_or_null(edited.rows);
  commit_element_change(state, element->id, "rows", std::move(rows), std::move(edited));
}

void set_table_header_text_color(EditorState& state, std::optional<core::Color> color) {
  if (!can_edit(state)) return;
  const core::Element* element = selected_table(state);
  if (!element) return;
  core::TableElement edited = *element->kind.as<core::TableElement>();
  if (edited.header_text_color == color) return;
  edited.header_text_color = color;
  commit_element_change(state, element->id, "header_text_color", optional_color_to_json_value_or_null(color),
                        std::move(edited));
}

void set_slide_notes(EditorState& state, std::optional<std::string> notes) {
  if (!can_edit(state)) return;
  const core::Slide* slide = current_slide(state);
  if (!slide || slide->notes == notes) return;
  commit_command(state, core::cmd::SetNotes{slide->id, std::move(notes)});
}

void set_deck_theme(EditorState& state, core::Theme theme) {
  if (!can_edit(state) || state.deck.theme == theme) return;
  commit_command(state, core::cmd::SetTheme{std::move(theme)});
}

void revert_selection_to_template(EditorState& state) {
  if (!can_edit(state)) return;
  const auto slide = current_slide_id(state);
  if (!slide) return;
  std::vector<core::Command> clears;
  for (const auto& id : state.selected_ids) {
    if (element_has_template_overrides(state, id)) clears.push_back(core::cmd::ClearOverrides{*slide, id});
  }
  // One user action, one undo step.
  if (!clears.empty()) commit_command(state, core::cmd::Batch{std::move(clears)});
}

bool element_has_template_overrides(EditorState& state, const core::ElementId& id) {
  const core::Slide* slide = current_slide(state);
  if (!slide || !current_slide_element(state, id)) return false;
  const auto key = resolve_element(state, state.current_slide, id);
  if (!key) return false;
  const auto overrides = found_template_overrides(state, *slide);
  return std::ranges::any_of(overrides, [&](const core::Override& entry) { return override_key(entry) == *key; });
}

}  // namespace lumivale::editor
