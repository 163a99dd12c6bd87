#include "lumivale/editor/resolution/resolve.hpp"

#include <algorithm>

#include "lumivale/core/model/template_store.hpp"
#include "lumivale/editor/fitting/fitted.hpp"

namespace lumivale::editor {

std::optional<std::string> resolve_element(EditorState& state, std::size_t slide_index, const core::ElementId& id) {
  if (slide_index >= state.deck.slides.size()) return std::nullopt;
  const core::Slide& slide = state.deck.slides[slide_index];
  const core::TemplateBinding* binding = slide.template_binding ? slide.template_binding->binding() : nullptr;
  if (!binding) return std::nullopt;
  const core::Template* tmpl = core::find_deck_template(state.deck.templates, binding->pack, binding->id);
  if (!tmpl) return std::nullopt;
  auto element = std::ranges::find(slide.elements, id, &core::Element::id);
  if (element == slide.elements.end() || !element->template_key) return std::nullopt;
  const auto made = fitted_template_elements(state.text_measurer, state.assets, *tmpl, slide, state.deck);
  if (!made) return std::nullopt;
  const bool still_made =
      std::ranges::any_of(*made, [&](const core::Element& e) { return e.template_key == element->template_key; });
  if (!still_made) return std::nullopt;
  return *element->template_key;
}

bool cell_range_contains(const TableCellSelection& range, std::size_t row, std::size_t column) {
  const auto [top, bottom] = std::minmax(range.anchor.row, range.focus.row);
  const auto [left, right] = std::minmax(range.anchor.column, range.focus.column);
  return row >= top && row <= bottom && column >= left && column <= right;
}

}  // namespace lumivale::editor
