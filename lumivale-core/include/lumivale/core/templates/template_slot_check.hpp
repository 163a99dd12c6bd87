// Advisory checks of the values a bound slide gives its template's slots.
// Every mismatch is listed, in a fixed order, with a fixed English text; the
// values are never changed, and instantiation still runs with them (the texts
// say what it makes of an odd value). Callers show the texts joined by "; ".
//
//   auto problems = check_slot_values(tmpl, binding.slots);
//   for (const auto& p : problems) lines.push_back(p.display());
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lumivale/core/model/template_binding.hpp"

namespace lumivale::core {

struct Template;
struct TemplateElement;

// Kind names used in the texts: "text", "text_list", "list" and, for the
// expected kind of a data slot, "data".
namespace slot_problem {

// A required slot, or any list slot, has no value.
struct MissingRequired {
  std::string slot;
  friend bool operator==(const MissingRequired&, const MissingRequired&) = default;
};
// The value is of another kind than the slot takes.
struct WrongKind {
  std::string slot;
  std::string expected;
  std::string got;
  friend bool operator==(const WrongKind&, const WrongKind&) = default;
};
// The number of items (or texts, or rows) lies outside min..max.
struct ItemCount {
  std::uint64_t count = 0;
  std::uint64_t min = 0;
  std::uint64_t max = 0;
  std::string slot;
  friend bool operator==(const ItemCount&, const ItemCount&) = default;
};
// An item lacks a required field, or a data row its category or a series.
struct MissingItemField {
  std::uint64_t index = 0;
  std::string slot;
  std::string field;
  friend bool operator==(const MissingItemField&, const MissingItemField&) = default;
};
// The slide gives a value to a slot the template does not declare.
struct UndefinedSlot {
  std::string slot;
  friend bool operator==(const UndefinedSlot&, const UndefinedSlot&) = default;
};
// An item or data row has a field its schema does not declare.
struct ExtraItemField {
  std::uint64_t index = 0;
  std::string slot;
  std::string field;
  friend bool operator==(const ExtraItemField&, const ExtraItemField&) = default;
};
// A series cell of a data row does not read as a number.
struct NonNumericCell {
  std::uint64_t row = 0;
  std::string slot;
  std::string column;
  friend bool operator==(const NonNumericCell&, const NonNumericCell&) = default;
};

}  // namespace slot_problem

struct SlotProblem : std::variant<slot_problem::MissingRequired, slot_problem::WrongKind, slot_problem::ItemCount,
                                  slot_problem::MissingItemField, slot_problem::UndefinedSlot,
                                  slot_problem::ExtraItemField, slot_problem::NonNumericCell> {
  using variant::variant;
  // The user's text of a problem.
  std::string display() const;
  // The case and its fields, for logs and test failures.
  std::string debug() const;
};

// Every problem of the slide's values against the template's slot
// definitions: per slot in key order, then undeclared values, then the text
// lists that table labels read.
std::vector<SlotProblem> check_slot_values(const Template& tmpl, const std::map<std::string, SlotValue>& values);

// What a table whose labels name a slot needs of that slot's texts.
struct LabelSlotUse {
  bool reads_data = false;         // the table's rows come from a list slot
  std::uint64_t column_count = 0;  // its `columns`
  friend bool operator==(const LabelSlotUse&, const LabelSlotUse&) = default;
};

// Adds, per slot that a table's labels name ("$slots." + key), the use of the
// first such table in element order (repeat zones entered at any depth).
// Slots already in `uses` keep their entry.
void collect_label_slots(std::span<const TemplateElement> elements, std::map<std::string, LabelSlotUse>& uses);

}  // namespace lumivale::core
