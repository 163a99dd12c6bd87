// The element controls of the inspector: each setter changes one property of
// the selected element (or the colour of every selected element), clamped to
// its range, as one undo step; a template element gets a property override.
// A setter that is not accepted (busy, wrong selection or kind, value
// unchanged, NaN) commits nothing.
//
//   set_text_font_size(state, 1000.0f);   // stored as 400
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/model/element.hpp"
#include "lumivale/editor/session/state.hpp"
#include "lumivale/json/value.hpp"

namespace lumivale::editor {

enum class LineEnd { Start, End };

// One element's part of a change made to several elements at once.
struct ElementChange {
  core::ElementId id;
  core::KnownElementKind kind;  // with the new value
  json::Value value;            // the new value, as an override carries it
};

// 6..400.
void set_text_font_size(EditorState& state, float size);
void set_text_font_family(EditorState& state, const std::string& family);
void set_text_weight(EditorState& state, core::FontWeight weight);
// 0 left, 1 center, 2 right, 3 justified (left). Closes an open text edit first.
void set_text_align(EditorState& state, int code);
void set_icon_name(EditorState& state, const std::string& name);
void set_icon_color(EditorState& state, core::Color color);
// 0.5..40.
void set_icon_stroke_width(EditorState& state, double width);
void set_image_fit(EditorState& state, core::ImageFit fit);
void set_image_mask(EditorState& state, bool circle);
// 0..400 on an image or a shape; 0 removes an image's radius.
void set_corner_radius(EditorState& state, double radius);
// 0..40; 0 removes the stroke, a new stroke takes the theme's text colour.
void set_stroke_width(EditorState& state, double width);
// On a line or path shape; the scale is held to 0.25..4.
void set_line_marker(EditorState& state, LineEnd end, std::optional<core::Marker> marker);
void set_shadow(EditorState& state, std::optional<core::Shadow> shadow);
// Keeps the shadow's geometry (a new one: blur 24, dy 8); an opaque colour
// keeps the shadow's alpha (a new one: 64).
void set_shadow_color(EditorState& state, core::Color color);

// Every selected element must be a shape (text element for the text colour).
void set_fill_color(EditorState& state, core::Color color);
void set_stroke_color(EditorState& state, core::Color color);
void set_element_colors(EditorState& state, core::Color color);

// One property of several elements as one undo step: free elements get their
// kind records, template elements overrides (a "fill" also clears "fill_gradient").
void commit_property_for_elements(EditorState& state, std::string_view prop, std::vector<ElementChange> changes);

}  // namespace lumivale::editor
