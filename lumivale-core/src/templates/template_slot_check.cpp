#include "lumivale/core/templates/template_slot_check.hpp"

#include <fmt/format.h>
#include <algorithm>

#include "lumivale/core/model/template.hpp"
#include "lumivale/core/text/text_util.hpp"
#include "lumivale/json/error.hpp"

namespace lumivale::core {
namespace {

using namespace slot_problem;

std::string_view kind_name(const SlotValue& value) {
  if (value.text() != nullptr) return "text";
  if (value.records() != nullptr) return "list";
  return "text_list";
}

bool outside(std::uint64_t count, std::uint64_t min, std::uint64_t max) { return count < min || count > max; }

bool is_required_text_field(const SlotDef& field) {
  const auto* text = std::get_if<TextSlot>(&field);
  return text != nullptr && text->required;
}

void check_list_value(const std::string& key, const ListSlot& slot, const SlotValue* value,
                      std::vector<SlotProblem>& problems) {
  if (value == nullptr) {
    problems.push_back(MissingRequired{key});
    return;
  }
  const auto* items = value->records();
  if (items == nullptr) {
    problems.push_back(WrongKind{key, "list", std::string(kind_name(*value))});
    return;
  }
  if (outside(items->size(), slot.min, slot.max)) problems.push_back(ItemCount{items->size(), slot.min, slot.max, key});
  for (std::size_t index = 0; index < items->size(); ++index) {
    const SlotRecord& item = (*items)[index];
    for (const auto& [field, definition] : slot.item) {
      if (is_required_text_field(definition) && !item.contains(field)) {
        problems.push_back(MissingItemField{index, key, field});
      }
    }
    for (const auto& [field, text] : item) {
      if (!slot.item.contains(field)) problems.push_back(ExtraItemField{index, key, field});
    }
  }
}

void check_data_value(const std::string& key, const DataSlot& slot, const SlotValue* value,
                      std::vector<SlotProblem>& problems) {
  if (value == nullptr) {
    if (slot.required) problems.push_back(MissingRequired{key});
    return;
  }
  const auto* rows = value->records();
  if (rows == nullptr) {
    problems.push_back(WrongKind{key, "data", std::string(kind_name(*value))});
    return;
  }
  if (outside(rows->size(), slot.min, slot.max)) problems.push_back(ItemCount{rows->size(), slot.min, slot.max, key});
  for (std::size_t index = 0; index < rows->size(); ++index) {
    const SlotRecord& row = (*rows)[index];
    if (!row.contains(slot.category)) problems.push_back(MissingItemField{index, key, slot.category});
    for (const auto& column : slot.series) {
      auto cell = row.find(column);
      if (cell == row.end()) {
        problems.push_back(MissingItemField{index, key, column});
      } else if (!parse_number_text(cell->second)) {
        problems.push_back(NonNumericCell{index, key, column});
      }
    }
    for (const auto& [field, text] : row) {
      if (field != slot.category && std::find(slot.series.begin(), slot.series.end(), field) == slot.series.end()) {
        problems.push_back(ExtraItemField{index, key, field});
      }
    }
  }
}

const SlotValue* value_of(const std::map<std::string, SlotValue>& values, const std::string& key) {
  auto found = values.find(key);
  return found == values.end() ? nullptr : &found->second;
}

}  // namespace

std::string SlotProblem::display() const {
  return std::visit(
      [](const auto& p) -> std::string {
        using P = std::decay_t<decltype(p)>;
        if constexpr (std::is_same_v<P, MissingRequired>) {
          return fmt::format("required slot \"{}\" has no value", p.slot);
        } else if constexpr (std::is_same_v<P, WrongKind>) {
          return fmt::format("slot \"{}\" expects a {} value, got a {}", p.slot, p.expected, p.got);
        } else if constexpr (std::is_same_v<P, ItemCount>) {
          return fmt::format("slot \"{}\" has {} item(s), expected between {} and {}", p.slot, p.count, p.min, p.max);
        } else if constexpr (std::is_same_v<P, MissingItemField>) {
          return fmt::format("item {} of slot \"{}\": required field \"{}\" is missing", p.index, p.slot, p.field);
        } else if constexpr (std::is_same_v<P, UndefinedSlot>) {
          return fmt::format("slot \"{}\" is not defined by the template (value kept, unused)", p.slot);
        } else if constexpr (std::is_same_v<P, ExtraItemField>) {
          return fmt::format("item {} of slot \"{}\": field \"{}\" is not in the item schema (value kept, unused)",
                             p.index, p.slot, p.field);
        } else {
          static_assert(std::is_same_v<P, NonNumericCell>);
          return fmt::format("row {} of data slot \"{}\": cell \"{}\" is not a number (read as 0)", p.row, p.slot,
                             p.column);
        }
      },
      static_cast<const variant&>(*this));
}

std::string SlotProblem::debug() const {
  const auto q = [](const std::string& text) { return json::quote_for_message(text); };
  return std::visit(
      [&](const auto& p) -> std::string {
        using P = std::decay_t<decltype(p)>;
        if constexpr (std::is_same_v<P, MissingRequired>) {
          return fmt::format("MissingRequired({})", q(p.slot));
        } else if constexpr (std::is_same_v<P, WrongKind>) {
          return fmt::format("WrongKind({}, {}, {})", q(p.slot), q(p.expected), q(p.got));
        } else if constexpr (std::is_same_v<P, ItemCount>) {
          return fmt::format("ItemCount({}, {}, {}, {})", p.count, p.min, p.max, q(p.slot));
        } else if constexpr (std::is_same_v<P, MissingItemField>) {
          return fmt::format("MissingItemField({}, {}, {})", p.index, q(p.slot), q(p.field));
        } else if constexpr (std::is_same_v<P, UndefinedSlot>) {
          return fmt::format("UndefinedSlot({})", q(p.slot));
        } else if constexpr (std::is_same_v<P, ExtraItemField>) {
          return fmt::format("ExtraItemField({}, {}, {})", p.index, q(p.slot), q(p.field));
        } else {
          return fmt::format("NonNumericCell({}, {}, {})", p.row, q(p.slot), q(p.column));
        }
      },
      static_cast<const variant&>(*this));
}

namespace {

// Appends the problems of one text-list value (none: no value). An empty list
// of records counts as an empty text list.
void check_text_list_value(std::string_view slot, bool required, std::uint64_t min, std::uint64_t max,
                           const SlotValue* value, std::vector<SlotProblem>& problems) {
  if (value == nullptr) {
    if (required) problems.push_back(MissingRequired{std::string(slot)});
    return;
  }
  std::uint64_t count = 0;
  if (value->text() != nullptr) {
    problems.push_back(WrongKind{std::string(slot), "text_list", "text"});
    return;
  }
  if (const auto* items = value->records()) {
    if (!items->empty()) {
      problems.push_back(WrongKind{std::string(slot), "text_list", "list"});
      return;
    }
  } else {
    count = value->text_list()->size();
  }
  if (outside(count, min, max)) problems.push_back(ItemCount{count, min, max, std::string(slot)});
}

}  // namespace

void collect_label_slots(std::span<const TemplateElement> elements, std::map<std::string, LabelSlotUse>& uses) {
  for (const auto& element : elements) {
    if (const auto* zone = element.zone()) {
      collect_label_slots(zone->elements, uses);
      continue;
    }
    const auto* table = std::get_if<TemplateTable>(&element.item()->kind);
    if (table == nullptr) continue;
    const std::string* labels = table->labels.text();
    if (labels == nullptr || !labels->starts_with(slot_reference_prefix)) continue;
    uses.try_emplace(labels->substr(slot_reference_prefix.size()),
                     LabelSlotUse{!table->data.empty(), table->columns.size()});
  }
}

namespace {

// The problems of the text lists that table labels read, including a label
// count that differs from the columns of a table filled from a list slot.
std::vector<SlotProblem> check_table_label_values(const Template& tmpl,
                                                  const std::map<std::string, SlotValue>& values) {
  std::map<std::string, LabelSlotUse> uses;
  collect_label_slots(tmpl.elements, uses);
  std::vector<SlotProblem> problems;
  for (const auto& [key, use] : uses) {
    auto definition = tmpl.slots.find(key);
    if (definition == tmpl.slots.end()) continue;
    const auto* slot = std::get_if<TextListSlot>(&definition->second);
    if (slot == nullptr) continue;
    const SlotValue* value = value_of(values, key);
    check_text_list_value(key, slot->required, slot->min, slot->max, value, problems);
    const auto* texts = value != nullptr ? value->text_list() : nullptr;
    if (use.reads_data && texts != nullptr && !outside(texts->size(), slot->min, slot->max) &&
        texts->size() != use.column_count) {
      // A data table shows one label per column.
      problems.push_back(ItemCount{texts->size(), use.column_count, use.column_count, key});
    }
  }
  return problems;
}

}  // namespace

std::vector<SlotProblem> check_slot_values(const Template& tmpl, const std::map<std::string, SlotValue>& values) {
  std::vector<SlotProblem> problems;
  for (const auto& [key, definition] : tmpl.slots) {
    const SlotValue* value = value_of(values, key);
    std::visit(
        [&](const auto& slot) {
          using S = std::decay_t<decltype(slot)>;
          if constexpr (std::is_same_v<S, TextSlot>) {
            if (value == nullptr) {
              if (slot.required) problems.push_back(MissingRequired{key});
            } else if (value->text() == nullptr) {
              problems.push_back(WrongKind{key, "text", std::string(kind_name(*value))});
            }
          } else if constexpr (std::is_same_v<S, TextListSlot>) {
            check_text_list_value(key, slot.required, slot.min, slot.max, value, problems);
          } else if constexpr (std::is_same_v<S, ListSlot>) {
            check_list_value(key, slot, value, problems);
          } else {
            static_assert(std::is_same_v<S, DataSlot>);
            check_data_value(key, slot, value, problems);
          }
        },
        static_cast<const SlotDef::variant&>(definition));
  }
  for (const auto& [key, value] : values) {
    if (!tmpl.slots.contains(key)) problems.push_back(UndefinedSlot{key});
  }
  for (auto& problem : check_table_label_values(tmpl, values)) {
    if (std::find(problems.begin(), problems.end(), problem) == problems.end()) problems.push_back(std::move(problem));
  }
  return problems;
}

}  // namespace lumivale::core
