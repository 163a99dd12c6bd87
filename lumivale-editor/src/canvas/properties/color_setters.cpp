#include <utility>
#include <vector>

#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/commit/override_values.hpp"
#include "lumivale/editor/properties/properties.hpp"
#include "lumivale/editor/selection/selection.hpp"

namespace lumivale::editor {

namespace {

// Every selected element must be of kind K; `change` gives the new record, or
// none for an element that already shows the value.
template <class K, class Select, class Change>
void set_color_of_selection(EditorState& state, std::string_view prop, Select&& select, const json::Value& value,
                            Change&& change) {
  if (!can_edit(state)) return;
  const auto selected = select(state);
  if (!selected) return;
  std::vector<ElementChange> changes;
  for (const auto& [id, kind] : *selected) {
    if (std::optional<K> changed = change(*kind)) changes.push_back({id, std::move(*changed), value});
  }
  commit_property_for_elements(state, prop, std::move(changes));
}

}  // namespace

void set_fill_color(EditorState& state, core::Color color) {
  set_color_of_selection<core::ShapeElement>(state, "fill", selected_shape_elements, color_to_json_value_or_null(color),
                                             [&](const core::ShapeElement& shape) -> std::optional<core::ShapeElement> {
                                               if (shape.fill == color && !shape.fill_gradient) return std::nullopt;
                                               core::ShapeElement changed = shape;
                                               changed.fill = color;
                                               changed.fill_gradient.reset();
                                               return changed;
                                             });
}

void set_stroke_color(EditorState& state, core::Color color) {
  // The JSON value carries the width too, which may differ between shapes:
  // each change gets its own.
  if (!can_edit(state)) return;
  const auto selected = selected_shape_elements(state);
  if (!selected) return;
  std::vector<ElementChange> changes;
  for (const auto& [id, shape] : *selected) {
    if (shape->stroke && shape->stroke->color == color) continue;
    core::ShapeElement changed = *shape;
    changed.stroke = core::Stroke{color, shape->stroke ? shape->stroke->width : 2.0};
    json::Value value = stroke_to_json_value_or_null(changed.stroke);
    changes.push_back({id, std::move(changed), std::move(value)});
  }
  commit_property_for_elements(state, "stroke", std::move(changes));
}

void set_element_colors(EditorState& state, core::Color color) {
  set_color_of_selection<core::TextElement>(state, "color", selected_text_elements, color_to_json_value_or_null(color),
                                            [&](const core::TextElement& text) -> std::optional<core::TextElement> {
                                              if (text.color == color) return std::nullopt;
                                              core::TextElement changed = text;
                                              changed.color = color;
                                              return changed;
                                            });
}

}  // namespace lumivale::editor
