// The binding of a slide to a template: which template (pack and id), which
// theme revision it was made with, the slide's slot values, its overrides of
// the generated elements and the label style of the template's charts. A slide
// regenerates its elements from the binding; a "template" value that cannot be
// read as a binding is kept raw and written back as it was.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "lumivale/core/model/values.hpp"
#include "lumivale/json/value.hpp"

namespace lumivale::core {

// A colour of a template: a literal colour, or a reference text such as
// "$colors.accent" resolved against a theme.
struct ColorRef : std::variant<Color, std::string> {
  using variant::variant;
  const Color* literal() const { return std::get_if<Color>(this); }
  const std::string* reference() const { return std::get_if<std::string>(this); }
};

using SlotRecord = std::map<std::string, std::string>;

// A slot's value: a text, records (list and data slots), or a list of texts.
struct SlotValue : std::variant<std::string, std::vector<SlotRecord>, std::vector<std::string>> {
  using variant::variant;
  const std::string* text() const { return std::get_if<std::string>(this); }
  const std::vector<SlotRecord>* records() const { return std::get_if<std::vector<SlotRecord>>(this); }
  const std::vector<std::string>* text_list() const { return std::get_if<std::vector<std::string>>(this); }
};

// After instantiation, property `prop` of the generated element `key` takes `value`.
struct PropOverride {
  std::string key;
  std::string prop;
  json::Value value;
  friend bool operator==(const PropOverride&, const PropOverride&) = default;
};

// The generated element `key` is left off the slide.
struct DeleteOverride {
  std::string key;
  friend bool operator==(const DeleteOverride&, const DeleteOverride&) = default;
};

struct Override : std::variant<PropOverride, DeleteOverride> {
  using variant::variant;
};

PropOverride new_prop_override(std::string key, std::string prop, json::Value value);

struct ChartLabels {
  std::optional<ColorRef> label_color;
  std::string font_family;        // a family or a "$fonts." reference; empty: not set
  std::string decimal_separator;  // empty: not set
  bool theme_palette = false;     // series without a colour take the theme's palette

  bool empty() const { return !label_color && font_family.empty() && decimal_separator.empty() && !theme_palette; }
  friend bool operator==(const ChartLabels&, const ChartLabels&) = default;
};

struct TemplateBinding {
  std::string pack;
  std::string id;
  // Both absent: the deck's current theme; both present: one of its revisions.
  std::optional<std::string> theme_id;
  std::optional<std::string> theme_revision_id;
  std::map<std::string, SlotValue> slots;
  std::vector<Override> overrides;  // applied in order
  ChartLabels chart_labels;
  friend bool operator==(const TemplateBinding&, const TemplateBinding&) = default;
};

// A slide's template field: a binding, or the raw value of a form this
// version cannot interpret (commands needing a binding refuse such a slide).
struct SlideTemplate : std::variant<TemplateBinding, json::Value> {
  using variant::variant;
  const TemplateBinding* binding() const { return std::get_if<TemplateBinding>(this); }
  TemplateBinding* binding() { return std::get_if<TemplateBinding>(this); }
  const json::Value* raw() const { return std::get_if<json::Value>(this); }
};

struct BindingThemeError {
  enum class Kind {
    RevisionNotFound,     // both ids present, no such revision in the deck
    IncompleteReference,  // exactly one of the two ids present
  };
  Kind kind = Kind::IncompleteReference;
  std::optional<std::string> theme_id;
  std::optional<std::string> revision_id;

  std::string display() const;
  std::string debug() const;
  friend bool operator==(const BindingThemeError&, const BindingThemeError&) = default;
};

}  // namespace lumivale::core
