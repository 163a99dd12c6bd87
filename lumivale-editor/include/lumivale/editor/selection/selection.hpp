// Read-only questions about the selection that the inspector, the canvas and
// the multi-element setters ask: the one selected element, the bounds, the
// elements of one kind and the colour they share; the override count of a
// template element; and the defaults of a new text box.
//
// The selected elements are those of the current slide whose ids are
// selected, in slide order (back to front); selected ids of other slides
// do not count.
//
//   if (auto colour = common_fill_color(state); colour.state == ColorAgreement::Common) swatch(colour.color);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/element.hpp"
#include "lumivale/editor/session/state.hpp"

namespace lumivale::editor {

// Never empty; in slide order.
template <typename Kind>
using KindSelection = std::vector<std::pair<core::ElementId, const Kind*>>;

enum class ColorAgreement : std::uint8_t {
  Differs = 0,        // no colour common to all; `color` means nothing
  Common = 1,         // every selected element has `color`
  NotApplicable = 2,  // nothing selected, or not all of the queried kind
};

struct CommonColor {
  ColorAgreement state = ColorAgreement::NotApplicable;
  core::Color color;
  friend bool operator==(const CommonColor&, const CommonColor&) = default;
};

bool is_selected(const EditorState& state, const core::ElementId& id);
// Ascending positions of the slide's selected elements.
std::vector<std::size_t> selected_positions(const EditorState& state, const core::Slide& slide);

// Only when exactly one id is selected and it is on the current slide.
const core::Element* selected_element(const EditorState& state);
// The box around the rotated frames of the selected elements.
std::optional<core::Rect> selected_elements_bounds(const EditorState& state);
// None when a selected element is of another kind or none is selected.
std::optional<KindSelection<core::TextElement>> selected_text_elements(const EditorState& state);
std::optional<KindSelection<core::ShapeElement>> selected_shape_elements(const EditorState& state);

// The first element decides; colours compare on all four channels. A first
// shape without a fill (or stroke) gives Differs.
CommonColor common_fill_color(const EditorState& state);
CommonColor common_text_color(const EditorState& state);
CommonColor common_stroke_color(const EditorState& state);

// The name of the current slide's template when the deck's store holds it.
std::optional<std::string> current_slide_template_name(const EditorState& state);
// Entries of the current slide's overrides for the element's template key
// (property and deletion alike); 0 for a free element.
std::size_t element_override_count(EditorState& state, const core::ElementId& id);

// "Texte" in the theme's body font and text colour, 420 × 44.8 in the
// middle of a W × H slide, under a fresh id.
core::Element default_text_element(const core::Theme& theme, double slide_width, double slide_height);
// The text in a box 60 % of the slide wide (at least 420, at most the
// slide), at least `minimum_height` (44.8 when that is not a number) high,
// in the middle of the slide.
core::Element default_text_box(const core::Theme& theme, double slide_width, double slide_height, std::string text,
                               double minimum_height);

}  // namespace lumivale::editor
