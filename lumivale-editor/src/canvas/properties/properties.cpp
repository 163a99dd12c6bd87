#include "lumivale/editor/properties/properties.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "lumivale/core/model/json/element_json.hpp"
#include "lumivale/core/model/json/style_json.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/commit/override_values.hpp"
#include "lumivale/editor/linked/template_aware.hpp"
#include "lumivale/editor/resolution/resolve.hpp"
#include "lumivale/editor/text_edit/editing.hpp"
#include "lumivale/json/codec.hpp"

namespace lumivale::editor {

namespace {

// The one selected element of the current slide with its kind record of type K.
template <class K>
struct Selected {
  core::ElementId id;
  const K* kind = nullptr;
  explicit operator bool() const { return kind != nullptr; }
};

template <class K>
Selected<K> selected_of_kind(const EditorState& state) {
  if (state.selected_ids.size() != 1) return {};
  const core::Element* element = current_slide_element(state, state.selected_ids.front());
  if (!element) return {};
  return {element->id, element->kind.as<K>()};
}

// The shared steps: editable, one selected element of kind K, the change
// applied to a copy, committed unless `change` reports it unchanged.
template <class K, class Change, class ToJson>
void set_property(EditorState& state, std::string_view prop, Change&& change, ToJson&& to_json) {
  if (!can_edit(state)) return;
  const auto selected = selected_of_kind<K>(state);
  if (!selected) return;
  K copy = *selected.kind;
  if (!change(copy)) return;
  json::Value value = to_json(copy);
  commit_element_change(state, selected.id, prop, std::move(value), std::move(copy));
}

bool same_color(const core::Color& a, const core::Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

void set_text_font_size(EditorState& state, float size) {
  if (std::isnan(size)) return;
  const float clamped = std::min(std::max(size, 6.0f), 400.0f);
  set_property<core::TextElement>(
      state, "font_size", [&](core::TextElement& text) { return std::exchange(text.font_size, clamped) != clamped; },
      [](const core::TextElement& text) { return f32_to_json_value_or_null(text.font_size); });
}

void set_text_font_family(EditorState& state, const std::string& family) {
  set_property<core::TextElement>(
      state, "font_family", [&](core::TextElement& text) { return std::exchange(text.font_family, family) != family; },
      [](const core::TextElement& text) { return json::Value(text.font_family); });
}

void set_text_weight(EditorState& state, core::FontWeight weight) {
  set_property<core::TextElement>(
      state, "weight", [&](core::TextElement& text) { return std::exchange(text.weight, weight) != weight; },
      [](const core::TextElement& text) { return font_weight_to_json_value_or_null(text.weight); });
}

void set_text_align(EditorState& state, int code) {
  if (pointer_interaction_active(state)) return;
  end_text_edit(state);
  const auto selected = selected_of_kind<core::TextElement>(state);
  if (!selected) return;
  const core::TextAlign align = code == 1   ? core::TextAlign::Center
                                : code == 2 ? core::TextAlign::Right
                                            : core::TextAlign::Left;
  const bool justify = code == 3;
  if (selected.kind->align == align && selected.kind->justify == justify) return;
  const core::SlideId slide_id = current_slide(state)->id;
  if (auto key = resolve_element(state, state.current_slide, selected.id)) {
    std::vector<core::Command> overrides;
    overrides.push_back(core::cmd::SetOverride{slide_id, core::PropOverride{*key, "align", json::to_value(align)}});
    overrides.push_back(core::cmd::SetOverride{slide_id, core::PropOverride{*key, "justify", json::Value(justify)}});
    commit_command(state, core::cmd::Batch{std::move(overrides)});
    return;
  }
  core::TextElement text = *selected.kind;
  text.align = align;
  text.justify = justify;
  commit_command(state, core::cmd::SetElementKind{slide_id, selected.id, core::ElementKind(std::move(text))});
}

void set_icon_name(EditorState& state, const std::string& name) {
  if (!can_edit(state)) return;
  const auto selected = selected_of_kind<core::IconElement>(state);
  if (!selected || selected.kind->name == name) return;
  core::IconElement icon = *selected.kind;
  icon.name = name;
  const core::SlideId slide_id = current_slide(state)->id;
  commit_command(state, template_aware_command(state, core::cmd::SetElementKind{slide_id, selected.id,
                                                                                core::ElementKind(std::move(icon))}));
}

void set_icon_color(EditorState& state, core::Color color) {
  set_property<core::IconElement>(
      state, "color", [&](core::IconElement& icon) { return !same_color(std::exchange(icon.color, color), color); },
      [](const core::IconElement& icon) { return color_to_json_value_or_null(icon.color); });
}

void set_icon_stroke_width(EditorState& state, double width) {
  if (std::isnan(width)) return;
  const double clamped = std::min(std::max(width, 0.5), 40.0);
  set_property<core::IconElement>(
      state, "stroke_width",
      [&](core::IconElement& icon) { return std::exchange(icon.stroke_width, clamped) != clamped; },
      [](const core::IconElement& icon) { return f64_to_json_value_or_null(icon.stroke_width); });
}

void set_image_fit(EditorState& state, core::ImageFit fit) {
  set_property<core::ImageElement>(
      state, "fit", [&](core::ImageElement& image) { return std::exchange(image.fit, fit) != fit; },
      [](const core::ImageElement& image) { return json::to_value(image.fit); });
}

void set_image_mask(EditorState& state, bool circle) {
  const core::ImageMask mask = circle ? core::ImageMask::Circle : core::ImageMask::None;
  set_property<core::ImageElement>(
      state, "mask", [&](core::ImageElement& image) { return std::exchange(image.mask, mask) != mask; },
      [](const core::ImageElement& image) {
        return json::Value(image.mask == core::ImageMask::Circle ? "circle" : "none");
      });
}

void set_corner_radius(EditorState& state, double radius) {
  if (!std::isfinite(radius)) return;
  const double clamped = std::min(std::max(radius, 0.0), 400.0);
  if (selected_of_kind<core::ImageElement>(state)) {
    const std::optional<double> stored = clamped > 0.0 ? std::optional<double>(clamped) : std::nullopt;
    set_property<core::ImageElement>(
        state, "corner_radius",
        [&](core::ImageElement& image) { return std::exchange(image.corner_radius, stored) != stored; },
        [](const core::ImageElement& image) {
          return image.corner_radius ? f64_to_json_value_or_null(*image.corner_radius) : json::Value();
        });
    return;
  }
  set_property<core::ShapeElement>(
      state, "corner_radius",
      [&](core::ShapeElement& shape) { return std::exchange(shape.corner_radius, clamped) != clamped; },
      [](const core::ShapeElement& shape) { return f64_to_json_value_or_null(shape.corner_radius); });
}

void set_stroke_width(EditorState& state, double width) {
  if (std::isnan(width)) return;
  const double clamped = std::min(std::max(width, 0.0), 40.0);
  const core::Color text_color = state.deck.theme.colors.text;
  set_property<core::ShapeElement>(
      state, "stroke",
      [&](core::ShapeElement& shape) {
        if (clamped <= 0.0) return std::exchange(shape.stroke, std::nullopt).has_value();
        if (shape.stroke && shape.stroke->width == clamped) return false;
        shape.stroke = core::Stroke{shape.stroke ? shape.stroke->color : text_color, clamped};
        return true;
      },
      [](const core::ShapeElement& shape) { return stroke_to_json_value_or_null(shape.stroke); });
}

void set_line_marker(EditorState& state, LineEnd end, std::optional<core::Marker> marker) {
  if (!can_edit(state)) return;
  if (marker) {
    if (!std::isfinite(marker->scale)) return;
    marker->scale = std::min(std::max(marker->scale, 0.25), 4.0);
  }
  const auto selected = selected_of_kind<core::ShapeElement>(state);
  if (!selected) return;
  const auto& kind = selected.kind->shape;
  if (!kind.is(core::ShapeKind::Known::Line) && !kind.is(core::ShapeKind::Known::Path)) return;
  const bool start = end == LineEnd::Start;
  set_property<core::ShapeElement>(
      state, start ? "marker_start" : "marker_end",
      [&](core::ShapeElement& shape) {
        auto& field = start ? shape.marker_start : shape.marker_end;
        return std::exchange(field, marker) != marker;
      },
      [&](const core::ShapeElement& shape) { return json::to_value(start ? shape.marker_start : shape.marker_end); });
}

void set_shadow(EditorState& state, std::optional<core::Shadow> shadow) {
  set_property<core::ShapeElement>(
      state, "shadow", [&](core::ShapeElement& shape) { return std::exchange(shape.shadow, shadow) != shadow; },
      [](const core::ShapeElement& shape) { return json::to_value(shape.shadow); });
}

void set_shadow_color(EditorState& state, core::Color color) {
  const auto selected = selected_of_kind<core::ShapeElement>(state);
  if (!selected) return;
  const auto& old = selected.kind->shadow;
  core::Shadow shadow = old ? *old : core::Shadow{{}, 24.0, 0.0, 8.0};
  const std::uint8_t alpha = color.a < 255 ? color.a : old ? old->color.a : std::uint8_t{64};
  shadow.color = core::Color{color.r, color.g, color.b, alpha};
  set_shadow(state, shadow);
}

void commit_property_for_elements(EditorState& state, std::string_view prop, std::vector<ElementChange> changes) {
  if (changes.empty()) return;
  if (changes.size() == 1 && prop != "fill") {
    ElementChange& change = changes.front();
    commit_element_change(state, change.id, prop, std::move(change.value), std::move(change.kind));
    return;
  }
  const core::Slide* slide = current_slide(state);
  if (!slide) return;
  const core::SlideId slide_id = slide->id;
  std::vector<core::Override> overrides = found_template_overrides(state, *slide);
  bool overrides_changed = false;
  std::vector<core::Command> commands;
  for (ElementChange& change : changes) {
    const auto key = resolve_element(state, state.current_slide, change.id);
    if (!key) {
      commands.push_back(core::cmd::SetElementKind{slide_id, change.id, core::ElementKind(std::move(change.kind))});
      continue;
    }
    upsert_override(overrides, core::PropOverride{*key, std::string(prop), std::move(change.value)});
    // A fill replaces any gradient, which would otherwise still be drawn over it.
    if (prop == "fill") upsert_override(overrides, core::PropOverride{*key, "fill_gradient", json::Value()});
    overrides_changed = true;
  }
  if (overrides_changed) commands.push_back(core::cmd::SetOverrides{slide_id, std::move(overrides)});
  if (commands.empty()) return;
  commit_command(state, core::cmd::Batch{std::move(commands)});
}

}  // namespace lumivale::editor
