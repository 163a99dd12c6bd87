#include "lumivale/editor/selection/selection.hpp"

#include <algorithm>
#include <cmath>
#include <ranges>
#include <variant>

#include "lumivale/core/geometry/geometry.hpp"
#include "lumivale/core/model/template_store.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/resolution/resolve.hpp"

namespace lumivale::editor {

namespace {

constexpr double default_text_width = 420.0;
constexpr double default_text_height = 44.8;

template <typename Kind>
std::optional<KindSelection<Kind>> selected_of_kind(const EditorState& state) {
  const core::Slide* slide = current_slide(state);
  if (slide == nullptr) return std::nullopt;
  KindSelection<Kind> found;
  for (const auto& element : slide->elements) {
    if (!is_selected(state, element.id)) continue;
    const Kind* kind = element.kind.as<Kind>();
    if (kind == nullptr) return std::nullopt;
    found.emplace_back(element.id, kind);
  }
  if (found.empty()) return std::nullopt;
  return found;
}

// State 1 when every record gives the first one's colour, 0 when one differs
// or the first has none.
template <typename Kind, typename ColorOf>
CommonColor agreement(const std::optional<KindSelection<Kind>>& selection, ColorOf color_of) {
  if (!selection) return {};
  const std::optional<core::Color> first = color_of(*selection->front().second);
  const bool common =
      first && std::ranges::all_of(*selection, [&](const auto& entry) { return color_of(*entry.second) == first; });
  if (!common) return {.state = ColorAgreement::Differs, .color = {}};
  return {.state = ColorAgreement::Common, .color = *first};
}

}  // namespace

bool is_selected(const EditorState& state, const core::ElementId& id) {
  return std::ranges::find(state.selected_ids, id) != state.selected_ids.end();
}

std::vector<std::size_t> selected_positions(const EditorState& state, const core::Slide& slide) {
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < slide.elements.size(); ++i) {
    if (is_selected(state, slide.elements[i].id)) positions.push_back(i);
  }
  return positions;
}

const core::Element* selected_element(const EditorState& state) {
  if (state.selected_ids.size() != 1) return nullptr;
  return current_slide_element(state, state.selected_ids.front());
}

std::optional<core::Rect> selected_elements_bounds(const EditorState& state) {
  const core::Slide* slide = current_slide(state);
  if (slide == nullptr) return std::nullopt;
  std::vector<core::Transform> frames;
  for (const auto& element : slide->elements) {
    if (is_selected(state, element.id)) frames.push_back(element.transform);
  }
  if (frames.empty()) return std::nullopt;
  return core::union_rotated_bounds(frames);
}

std::optional<KindSelection<core::TextElement>> selected_text_elements(const EditorState& state) {
  return selected_of_kind<core::TextElement>(state);
}

std::optional<KindSelection<core::ShapeElement>> selected_shape_elements(const EditorState& state) {
  return selected_of_kind<core::ShapeElement>(state);
}

CommonColor common_fill_color(const EditorState& state) {
  return agreement(selected_shape_elements(state), [](const core::ShapeElement& shape) { return shape.fill; });
}

CommonColor common_text_color(const EditorState& state) {
  return agreement(selected_text_elements(state),
                   [](const core::TextElement& text) { return std::optional(text.color); });
}

CommonColor common_stroke_color(const EditorState& state) {
  return agreement(selected_shape_elements(state), [](const core::ShapeElement& shape) {
    return shape.stroke ? std::optional(shape.stroke->color) : std::nullopt;
  });
}

std::optional<std::string> current_slide_template_name(const EditorState& state) {
  const core::Slide* slide = current_slide(state);
  const core::TemplateBinding* binding =
      slide != nullptr && slide->template_binding ? slide->template_binding->binding() : nullptr;
  if (binding == nullptr) return std::nullopt;
  const core::Template* found = core::find_deck_template(state.deck.templates, binding->pack, binding->id);
  if (found == nullptr) return std::nullopt;
  return found->name;
}

std::size_t element_override_count(EditorState& state, const core::ElementId& id) {
  const std::optional<std::string> key = resolve_element(state, state.current_slide, id);
  const core::Slide* slide = current_slide(state);
  if (!key || slide == nullptr || !slide->template_binding) return 0;
  const core::TemplateBinding* binding = slide->template_binding->binding();
  if (binding == nullptr) return 0;
  return static_cast<std::size_t>(std::ranges::count_if(binding->overrides, [&](const core::Override& entry) {
    const auto* prop = std::get_if<core::PropOverride>(&entry);
    return (prop != nullptr ? prop->key : std::get<core::DeleteOverride>(entry).key) == *key;
  }));
}

core::Element default_text_element(const core::Theme& theme, double slide_width, double slide_height) {
  core::Element element;
  element.id = core::new_element_id();
  element.kind = core::TextElement{
      .content = "Texte", .font_family = theme.fonts.body, .font_size = 32.0f, .color = theme.colors.text};
  element.transform = {(slide_width - default_text_width) / 2.0, (slide_height - default_text_height) / 2.0,
                       default_text_width, default_text_height, 0.0};
  return element;
}

core::Element default_text_box(const core::Theme& theme, double slide_width, double slide_height, std::string text,
                               double minimum_height) {
  core::Element element = default_text_element(theme, slide_width, slide_height);
  const double w = std::min(slide_width, std::max(0.6 * slide_width, default_text_width));
  const double h = std::isnan(minimum_height) ? default_text_height : std::max(minimum_height, default_text_height);
  element.transform = {(slide_width - w) / 2.0, (slide_height - h) / 2.0, w, h, 0.0};
  element.kind.as<core::TextElement>()->content = std::move(text);
  return element;
}

}  // namespace lumivale::editor
