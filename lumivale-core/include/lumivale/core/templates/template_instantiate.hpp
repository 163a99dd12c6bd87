// Making slide elements from a template. Each template item becomes one
// element (each repeat zone one element per item and record) placed in the
// slide's space, with slot, item, colour and font references resolved, sizes
// scaled by slide size / template size on each axis, and identifiers derived
// from the slide id and the element's template key, so rebuilding a slide
// keeps its identifiers.
//
// `instantiate_template` regenerates a bound slide: it lays the template out,
// lets the caller's hook adjust each element, applies the binding's chart
// labels and overrides, and merges the result with the slide's free elements.
//
//   auto rebuilt = instantiate_template(slide, *find_deck_template(store, b.pack, b.id), theme, hook);
//   if (!rebuilt) toast(rebuilt.error().display());
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lumivale/core/model/template.hpp"
#include "lumivale/core/model/values.hpp"
#include "lumivale/core/templates/template_resolve.hpp"
#include "lumivale/core/templates/template_validation.hpp"

namespace lumivale::core {

struct Slide;
struct Theme;
class ElementHook;

// What every step of one materialisation shares. The references outlive it.
struct PlacementContext {
  SlideId slide_id;
  double scale_x = 1.0;  // slide width / template width
  double scale_y = 1.0;  // slide height / template height
  const SlotValues& slot_values;
  const SlotDefs& slot_defs;
  const Theme& theme;
};

// ---- Placing and building elements ---------------------------------------------------

// A top-level item: its box scaled to the slide; nothing for a "fill" dimension.
void place_template_item(const PlacementContext& context, const TemplateItem& item, std::vector<Element>& out);

// One cell per record of the zone's list slot, side by side ("row") or stacked
// ("column"), each holding the zone's items keyed "<slot>[<i>].<key>". Nested
// zones and slots without records make nothing.
void layout_repeat_zone(const PlacementContext& context, const RepeatZone& zone, std::vector<Element>& out);

// ---- Laying out a whole template -------------------------------------------------------

// None when template and slide are both landscape (width >= height) or both portrait.
std::optional<template_error::OrientationMismatch> template_orientation_mismatch(const Template& tmpl,
                                                                                 double slide_width,
                                                                                 double slide_height);

// Validates, compares orientations, then lays every element out: a dry run of
// instantiation, for checks and previews.
[[nodiscard]] std::expected<std::vector<Element>, TemplateError> check_template_for_slide(
    const Template& tmpl, const SlotValues& slot_values, const Theme& theme, double slide_width, double slide_height,
    SlideId slide_id);

// `check_template_for_slide`, then the hook on every element made; `pack` and
// the slide size are handed to the hook.
[[nodiscard]] std::expected<std::vector<Element>, TemplateError> instantiate_template_elements(
    const Template& tmpl, const SlotValues& slot_values, const Theme& theme, double slide_width, double slide_height,
    SlideId slide_id, ElementHook& hook, std::string_view pack);

// `check_template_for_slide` with chart labels applied (previews, demo slides).
[[nodiscard]] std::expected<std::vector<Element>, TemplateError> lay_out_template_with_labels(
    const Template& tmpl, const SlotValues& slot_values, const Theme& theme, double slide_width, double slide_height,
    SlideId slide_id, const ChartLabels& labels);

// Styles every chart: label colour, font and decimal separator where the
// chart has none, and, with `theme_palette`, palette colours for series
// without one. Empty labels change nothing.
void apply_chart_labels(const ChartLabels& labels, std::vector<Element>& elements, const Theme& theme);

// ---- Regenerating a bound slide ------------------------------------------------------

// The slide's template field is absent or kept raw.
struct NoTemplateBinding {
  friend bool operator==(const NoTemplateBinding&, const NoTemplateBinding&) = default;
};

struct InstantiationError : std::variant<NoTemplateBinding, TemplateError> {
  using variant::variant;
  // "the slide has no interpretable template binding", or the template error's text.
  std::string display() const;
  std::string debug() const;
  friend bool operator==(const InstantiationError&, const InstantiationError&);
};

// A copy of the slide with its elements rebuilt from the template. Elements
// keep the ids of the slide's elements with the same template key, free
// elements keep their places, and elements whose key the template no longer
// makes disappear. The hook sees each new element before chart labels and
// overrides are applied.
[[nodiscard]] std::expected<Slide, InstantiationError> instantiate_template(const Slide& slide, const Template& tmpl,
                                                                            const Theme& theme, ElementHook& hook);
// The same without a hook: the result depends on the document alone.
[[nodiscard]] std::expected<Slide, InstantiationError> instantiate_template_without_hook(const Slide& slide,
                                                                                         const Template& tmpl,
                                                                                         const Theme& theme);

// Makes a bound slide free: no template field, no template keys; everything
// else, identifiers included, stays.
void detach_slide_template(Slide& slide);

}  // namespace lumivale::core
