// Template validation: every problem of a template (slot bounds, repeat zones,
// duplicate keys, references a position cannot take) in one list, so that a
// template is refused as a whole with one message naming all of them; and the
// errors that refuse a template for a slide.
//
//   if (auto problems = validate_template(t); !problems.empty())
//     show(TemplateError(template_error::Invalid{t.id, problems}).display());
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lumivale::core {

struct Template;
struct TemplateElement;
struct TemplateKind;
struct SlotDef;
struct ColorRef;

using SlotDefs = std::map<std::string, SlotDef>;

namespace template_problem {
// A text_list, list or data slot whose bounds break 1 <= min <= max.
struct SlotBounds {
  std::string slot;
  std::uint64_t min = 0;
  std::uint64_t max = 0;
  friend bool operator==(const SlotBounds&, const SlotBounds&) = default;
};
// A field of a list slot's item schema that is not a text slot.
struct ItemFieldNotText {
  std::string slot;
  std::string field;
  friend bool operator==(const ItemFieldNotText&, const ItemFieldNotText&) = default;
};
struct DataCategoryEmpty {
  std::string slot;
  friend bool operator==(const DataCategoryEmpty&, const DataCategoryEmpty&) = default;
};
struct DataNoSeries {
  std::string slot;
  friend bool operator==(const DataNoSeries&, const DataNoSeries&) = default;
};
struct RepeatUndefinedSlot {
  std::string slot;
  friend bool operator==(const RepeatUndefinedSlot&, const RepeatUndefinedSlot&) = default;
};
struct RepeatNotList {
  std::string slot;
  friend bool operator==(const RepeatNotList&, const RepeatNotList&) = default;
};
// `slot` is the outer zone's.
struct NestedRepeat {
  std::string slot;
  friend bool operator==(const NestedRepeat&, const NestedRepeat&) = default;
};
// `key` is the full key: "cards[*].title" inside a zone on slot cards.
struct DuplicateKey {
  std::string key;
  friend bool operator==(const DuplicateKey&, const DuplicateKey&) = default;
};
struct FillOutsideRepeat {
  std::string key;
  friend bool operator==(const FillOutsideRepeat&, const FillOutsideRepeat&) = default;
};
struct UnresolvedReference {
  std::string key;
  std::string reference;
  friend bool operator==(const UnresolvedReference&, const UnresolvedReference&) = default;
};
struct ReferenceNotAllowed {
  std::string key;
  std::string reference;
  friend bool operator==(const ReferenceNotAllowed&, const ReferenceNotAllowed&) = default;
};
// A colour text that is neither a theme colour reference nor a literal.
struct NotAColor {
  std::string key;
  std::string token;
  friend bool operator==(const NotAColor&, const NotAColor&) = default;
};
struct ScatterFromData {
  std::string key;
  friend bool operator==(const ScatterFromData&, const ScatterFromData&) = default;
};
struct TableSlotNotList {
  std::string key;
  std::string reference;
  friend bool operator==(const TableSlotNotList&, const TableSlotNotList&) = default;
};
struct TableNoColumns {
  std::string key;
  friend bool operator==(const TableNoColumns&, const TableNoColumns&) = default;
};
struct TableMissingColumn {
  std::string key;
  std::string column;
  std::string slot;
  friend bool operator==(const TableMissingColumn&, const TableMissingColumn&) = default;
};
struct TableLabelCount {
  std::string key;
  std::uint64_t labels = 0;
  std::uint64_t columns = 0;
  friend bool operator==(const TableLabelCount&, const TableLabelCount&) = default;
};
// The template's own width or height is not a finite number above 0: every
// scale factor to a slide would be infinite or meaningless.
struct InvalidSize {
  double width = 0.0;
  double height = 0.0;
  friend bool operator==(const InvalidSize&, const InvalidSize&) = default;
};
}  // namespace template_problem

struct TemplateProblem
    : std::variant<
          template_problem::SlotBounds, template_problem::ItemFieldNotText, template_problem::DataCategoryEmpty,
          template_problem::DataNoSeries, template_problem::RepeatUndefinedSlot, template_problem::RepeatNotList,
          template_problem::NestedRepeat, template_problem::DuplicateKey, template_problem::FillOutsideRepeat,
          template_problem::UnresolvedReference, template_problem::ReferenceNotAllowed, template_problem::NotAColor,
          template_problem::ScatterFromData, template_problem::TableSlotNotList, template_problem::TableNoColumns,
          template_problem::TableMissingColumn, template_problem::TableLabelCount, template_problem::InvalidSize> {
  using variant::variant;
  std::string display() const;
  // The case and the display text: "DuplicateKey(duplicate template key \"a\")".
  std::string debug() const;
  friend bool operator==(const TemplateProblem&, const TemplateProblem&);
};

namespace template_error {
struct Invalid {
  std::string template_id;
  std::vector<TemplateProblem> problems;  // never empty
  friend bool operator==(const Invalid&, const Invalid&) = default;
};
// A size is landscape when its width is not less than its height.
struct OrientationMismatch {
  std::string template_id;
  bool template_landscape = true;
  bool slide_landscape = true;
  friend bool operator==(const OrientationMismatch&, const OrientationMismatch&) = default;
};
}  // namespace template_error

// Why a template cannot be laid out on a slide. Texts quote the template's id.
struct TemplateError : std::variant<template_error::Invalid, template_error::OrientationMismatch> {
  using variant::variant;
  // "template "{id}" is invalid: {problems joined by "; "}" or
  // "template "{id}" is portrait but slide is landscape".
  std::string display() const;
  std::string debug() const;
  friend bool operator==(const TemplateError&, const TemplateError&);
};

// Every problem of the template, in a fixed order; empty when it is valid.
std::vector<TemplateProblem> validate_template(const Template& tmpl);

// The three position checks: a colour field, a font family, a text position.
void check_color_token(const ColorRef& color, std::string_view key, std::vector<TemplateProblem>& problems);
void check_font_token(std::string_view family, std::string_view key, std::vector<TemplateProblem>& problems);
void check_text_reference(const SlotDefs& slots, std::string_view text, std::string_view key,
                          std::optional<std::string_view> zone_slot, std::vector<TemplateProblem>& problems);

}  // namespace lumivale::core
