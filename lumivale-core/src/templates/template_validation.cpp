#include "lumivale/core/templates/template_validation.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "lumivale/base/overloaded.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/json/error.hpp"

namespace lumivale::core {
namespace {

// Checks one element; `zone_slot` is the slot of the enclosing repeat zone.
// `seen_keys` holds the full keys met so far.
void check_template_element(const Template& tmpl, const TemplateElement& element,
                            std::optional<std::string_view> zone_slot, std::vector<std::string>& seen_keys,
                            std::vector<TemplateProblem>& problems);

// The per-kind checks of one item, under the item's own key.
void check_element_kind(const SlotDefs& slots, const TemplateKind& kind, std::string_view key,
                        std::optional<std::string_view> zone_slot, std::vector<TemplateProblem>& problems);

namespace tp = template_problem;

using base::Overloaded;

bool starts_with(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

const SlotDef* find_slot(const SlotDefs& slots, std::string_view key) {
  auto found = slots.find(std::string(key));
  return found == slots.end() ? nullptr : &found->second;
}

bool bounds_hold(std::uint64_t min, std::uint64_t max) { return min >= 1 && max >= min; }

void check_slot(const std::string& key, const SlotDef& slot, std::vector<TemplateProblem>& problems) {
  std::visit(Overloaded{
                 [](const TextSlot&) {},
                 [&](const TextListSlot& list) {
                   if (!bounds_hold(list.min, list.max)) problems.push_back(tp::SlotBounds{key, list.min, list.max});
                 },
                 [&](const ListSlot& list) {
                   if (!bounds_hold(list.min, list.max)) problems.push_back(tp::SlotBounds{key, list.min, list.max});
                   for (const auto& [field, def] : list.item) {
                     if (!std::holds_alternative<TextSlot>(def)) problems.push_back(tp::ItemFieldNotText{key, field});
                   }
                 },
                 [&](const DataSlot& data) {
                   if (!bounds_hold(data.min, data.max)) problems.push_back(tp::SlotBounds{key, data.min, data.max});
                   if (data.category.empty()) problems.push_back(tp::DataCategoryEmpty{key});
                   if (data.series.empty()) problems.push_back(tp::DataNoSeries{key});
                 },
             },
             slot);
}

bool size_is_usable(double extent) { return std::isfinite(extent) && extent > 0.0; }

void check_optional_color(const std::optional<ColorRef>& color, std::string_view key,
                          std::vector<TemplateProblem>& problems) {
  if (color) check_color_token(*color, key, problems);
}

void check_chart(const SlotDefs& slots, const TemplateChart& chart, const std::string& key,
                 std::vector<TemplateProblem>& problems) {
  if (chart.kind == ChartKind::Scatter) problems.push_back(tp::ScatterFromData{key});
  if (!starts_with(chart.data, slot_reference_prefix)) {
    problems.push_back(tp::ReferenceNotAllowed{key, chart.data});
  } else {
    const SlotDef* slot = find_slot(slots, std::string_view(chart.data).substr(slot_reference_prefix.size()));
    if (slot == nullptr) {
      problems.push_back(tp::UnresolvedReference{key, chart.data});
    } else if (!std::holds_alternative<DataSlot>(*slot)) {
      problems.push_back(tp::ReferenceNotAllowed{key, chart.data});
    }
  }
  check_optional_color(chart.label_color, key, problems);
  check_font_token(chart.font_family, key, problems);
}

void check_table(const SlotDefs& slots, const TemplateTable& table, const std::string& key,
                 std::vector<TemplateProblem>& problems) {
  const bool has_data = !table.data.empty();
  const std::uint64_t columns = table.columns.size();
  if (has_data) {
    if (!starts_with(table.data, slot_reference_prefix)) {
      problems.push_back(tp::ReferenceNotAllowed{key, table.data});
    } else {
      const std::string slot_key = table.data.substr(slot_reference_prefix.size());
      const SlotDef* slot = find_slot(slots, slot_key);
      if (slot == nullptr) {
        problems.push_back(tp::UnresolvedReference{key, table.data});
      } else if (const auto* list = std::get_if<ListSlot>(slot); list == nullptr) {
        problems.push_back(tp::TableSlotNotList{key, table.data});
      } else if (table.columns.empty()) {
        problems.push_back(tp::TableNoColumns{key});
      } else {
        for (const auto& column : table.columns) {
          if (!list->item.contains(column)) problems.push_back(tp::TableMissingColumn{key, column, slot_key});
        }
      }
    }
  }
  if (const auto* labels = table.labels.list()) {
    if (has_data && !labels->empty() && labels->size() != columns) {
      problems.push_back(tp::TableLabelCount{key, labels->size(), columns});
    }
  } else if (const auto* reference = table.labels.text()) {
    if (!starts_with(*reference, slot_reference_prefix)) {
      problems.push_back(tp::ReferenceNotAllowed{key, *reference});
    } else {
      const SlotDef* slot = find_slot(slots, std::string_view(*reference).substr(slot_reference_prefix.size()));
      if (slot == nullptr) {
        problems.push_back(tp::UnresolvedReference{key, *reference});
      } else if (!std::holds_alternative<TextListSlot>(*slot)) {
        problems.push_back(tp::ReferenceNotAllowed{key, *reference});
      }
    }
    const std::uint64_t defaults = table.labels_default.size();
    if (has_data && defaults != 0 && defaults != columns) {
      problems.push_back(tp::TableLabelCount{key, defaults, columns});
    }
  }
  if (table.border) check_color_token(table.border->color, key, problems);
  check_optional_color(table.header_fill, key, problems);
  check_optional_color(table.body_fill, key, problems);
  check_optional_color(table.text_color, key, problems);
  check_optional_color(table.header_text_color, key, problems);
  check_font_token(table.font_family, key, problems);
}

std::string quoted(std::string_view text) { return fmt::format("\"{}\"", text); }

}  // namespace

std::vector<TemplateProblem> validate_template(const Template& tmpl) {
  std::vector<TemplateProblem> problems;
  for (const auto& [key, slot] : tmpl.slots) check_slot(key, slot, problems);
  std::vector<std::string> seen_keys;
  for (const auto& element : tmpl.elements) {
    check_template_element(tmpl, element, std::nullopt, seen_keys, problems);
  }
  if (!size_is_usable(tmpl.size.w) || !size_is_usable(tmpl.size.h)) {
    problems.push_back(tp::InvalidSize{tmpl.size.w, tmpl.size.h});
  }
  return problems;
}

namespace {

void check_template_element(const Template& tmpl, const TemplateElement& element,
                            std::optional<std::string_view> zone_slot, std::vector<std::string>& seen_keys,
                            std::vector<TemplateProblem>& problems) {
  if (const auto* zone = element.zone()) {
    if (zone_slot) {
      problems.push_back(tp::NestedRepeat{std::string(*zone_slot)});
      return;
    }
    const SlotDef* slot = find_slot(tmpl.slots, zone->slot);
    if (slot == nullptr) {
      problems.push_back(tp::RepeatUndefinedSlot{zone->slot});
    } else if (!std::holds_alternative<ListSlot>(*slot)) {
      problems.push_back(tp::RepeatNotList{zone->slot});
    }
    for (const auto& inner : zone->elements) {
      check_template_element(tmpl, inner, zone->slot, seen_keys, problems);
    }
    return;
  }
  const TemplateItem& item = *element.item();
  std::string full_key = zone_slot ? fmt::format("{}[*].{}", *zone_slot, item.key) : item.key;
  if (std::find(seen_keys.begin(), seen_keys.end(), full_key) != seen_keys.end()) {
    problems.push_back(tp::DuplicateKey{std::move(full_key)});
  } else {
    seen_keys.push_back(std::move(full_key));
  }
  if (!zone_slot && (item.transform.w.is_fill() || item.transform.h.is_fill())) {
    problems.push_back(tp::FillOutsideRepeat{item.key});
  }
  check_element_kind(tmpl.slots, item.kind, item.key, zone_slot, problems);
}

void check_element_kind(const SlotDefs& slots, const TemplateKind& kind, std::string_view key_view,
                        std::optional<std::string_view> zone_slot, std::vector<TemplateProblem>& problems) {
  const std::string key(key_view);
  std::visit(Overloaded{
                 [&](const TemplateText& text) {
                   check_text_reference(slots, text.content, key, zone_slot, problems);
                   check_font_token(text.font_family, key, problems);
                   check_color_token(text.color, key, problems);
                   check_optional_color(text.highlight, key, problems);
                   for (const auto& run : text.runs) {
                     check_text_reference(slots, run.text, key, zone_slot, problems);
                     check_optional_color(run.color, key, problems);
                     if (run.highlight.state == TemplateRunHighlight::State::Color) {
                       check_color_token(run.highlight.color, key, problems);
                     }
                   }
                 },
                 [&](const TemplateShape& shape) {
                   check_optional_color(shape.fill, key, problems);
                   if (shape.fill_gradient) {
                     for (const auto& stop : shape.fill_gradient->stops) check_color_token(stop.color, key, problems);
                   }
                   if (shape.stroke) check_color_token(shape.stroke->color, key, problems);
                   if (shape.shadow) check_color_token(shape.shadow->color, key, problems);
                 },
                 [&](const TemplateImage& image) {
                   check_text_reference(slots, image.asset, key, zone_slot, problems);
                   if (image.filter) {
                     if (const auto* duotone = std::get_if<TemplateDuotone>(&*image.filter)) {
                       check_color_token(duotone->shadow, key, problems);
                       check_color_token(duotone->highlight, key, problems);
                     }
                   }
                 },
                 [&](const TemplateChart& chart) { check_chart(slots, chart, key, problems); },
                 [&](const TemplateDecor& decor) { check_color_token(decor.color, key, problems); },
                 [&](const TemplateIcon& icon) {
                   check_text_reference(slots, icon.name, key, zone_slot, problems);
                   check_color_token(icon.color, key, problems);
                 },
                 [&](const TemplateTable& table) { check_table(slots, table, key, problems); },
             },
             kind);
}

}  // namespace

void check_color_token(const ColorRef& color, std::string_view key, std::vector<TemplateProblem>& problems) {
  const std::string* token = color.reference();
  if (token == nullptr) return;
  if (starts_with(*token, color_reference_prefix)) {
    const std::string_view rest = std::string_view(*token).substr(color_reference_prefix.size());
    static constexpr std::string_view roles[] = {"text",     "muted",    "accent",    "surface",
                                                 "positive", "negative", "background"};
    const bool role = std::find(std::begin(roles), std::end(roles), rest) != std::end(roles);
    const bool extra = rest.starts_with("extra.") && is_slug(rest.substr(6));
    if (!role && !extra) problems.push_back(tp::UnresolvedReference{std::string(key), *token});
  } else if (starts_with(*token, font_reference_prefix) || starts_with(*token, slot_reference_prefix) ||
             starts_with(*token, item_reference_prefix)) {
    problems.push_back(tp::ReferenceNotAllowed{std::string(key), *token});
  } else {
    problems.push_back(tp::NotAColor{std::string(key), *token});
  }
}

void check_font_token(std::string_view family, std::string_view key, std::vector<TemplateProblem>& problems) {
  if (family.size() < 6) return;
  if (starts_with(family, color_reference_prefix) || starts_with(family, slot_reference_prefix) ||
      starts_with(family, item_reference_prefix)) {
    problems.push_back(tp::ReferenceNotAllowed{std::string(key), std::string(family)});
  } else if (starts_with(family, font_reference_prefix)) {
    if (family != "$fonts.body" && family != "$fonts.mono" && family != "$fonts.display") {
      problems.push_back(tp::UnresolvedReference{std::string(key), std::string(family)});
    }
  }
}

void check_text_reference(const SlotDefs& slots, std::string_view text, std::string_view key,
                          std::optional<std::string_view> zone_slot, std::vector<TemplateProblem>& problems) {
  if (text.size() < 6) return;
  auto unresolved = [&] { problems.push_back(tp::UnresolvedReference{std::string(key), std::string(text)}); };
  auto not_allowed = [&] { problems.push_back(tp::ReferenceNotAllowed{std::string(key), std::string(text)}); };
  if (starts_with(text, color_reference_prefix) || starts_with(text, font_reference_prefix)) {
    not_allowed();
  } else if (starts_with(text, slot_reference_prefix)) {
    const SlotDef* slot = find_slot(slots, text.substr(slot_reference_prefix.size()));
    if (slot == nullptr) {
      unresolved();
    } else if (!std::holds_alternative<TextSlot>(*slot)) {
      not_allowed();
    }
  } else if (starts_with(text, item_reference_prefix)) {
    if (!zone_slot) {
      not_allowed();
      return;
    }
    const SlotDef* slot = find_slot(slots, *zone_slot);
    const auto* list = slot ? std::get_if<ListSlot>(slot) : nullptr;
    if (list == nullptr || !list->item.contains(std::string(text.substr(item_reference_prefix.size())))) {
      unresolved();
    }
  }
}

std::string TemplateProblem::display() const {
  return std::visit(
      Overloaded{
          [](const tp::SlotBounds& p) {
            return fmt::format("slot \"{}\": bounds must satisfy 1 <= min <= max (got min {}, max {})", p.slot, p.min,
                               p.max);
          },
          [](const tp::ItemFieldNotText& p) {
            return fmt::format("slot \"{}\": item field \"{}\" must be of type text", p.slot, p.field);
          },
          [](const tp::DataCategoryEmpty& p) {
            return fmt::format("data slot \"{}\": the category column name must not be empty", p.slot);
          },
          [](const tp::DataNoSeries& p) {
            return fmt::format("data slot \"{}\": at least one serie column is required", p.slot);
          },
          [](const tp::RepeatUndefinedSlot& p) {
            return fmt::format("repeated zone references unknown slot \"{}\"", p.slot);
          },
          [](const tp::RepeatNotList& p) {
            return fmt::format("repeated zone references slot \"{}\" which is not a list", p.slot);
          },
          [](const tp::NestedRepeat& p) {
            return fmt::format("repeated zone on slot \"{}\" contains a nested repeated zone", p.slot);
          },
          [](const tp::DuplicateKey& p) { return fmt::format("duplicate template key \"{}\"", p.key); },
          [](const tp::FillOutsideRepeat& p) {
            return fmt::format("element \"{}\": \"fill\" dimensions are only allowed inside a repeated zone", p.key);
          },
          [](const tp::UnresolvedReference& p) {
            return fmt::format(
                "element \"{}\": reference \"{}\" does not resolve: declare the slot, item field or theme role it "
                "names, or write a literal",
                p.key, p.reference);
          },
          [](const tp::ReferenceNotAllowed& p) {
            return fmt::format(
                "element \"{}\": reference \"{}\" is not allowed in this position: use a reference kind this "
                "position accepts (deck-v0.md 6.3) or write a literal",
                p.key, p.reference);
          },
          [](const tp::NotAColor& p) {
            return fmt::format("element \"{}\": {} is not a color literal or a $colors.* token", p.key,
                               json::quote_for_message(p.token));
          },
          [](const tp::ScatterFromData& p) {
            return fmt::format(
                "chart \"{}\" is a scatter plot and cannot be fed from a data slot (x,y pairs are not expressible)",
                p.key);
          },
          [](const tp::TableSlotNotList& p) {
            return fmt::format("table \"{}\" references \"{}\" which is not a list slot", p.key, p.reference);
          },
          [](const tp::TableNoColumns& p) {
            return fmt::format("table \"{}\" reads a slot but declares no column", p.key);
          },
          [](const tp::TableMissingColumn& p) {
            return fmt::format("table \"{}\" reads column \"{}\", missing from the fields of slot \"{}\"", p.key,
                               p.column, p.slot);
          },
          [](const tp::TableLabelCount& p) {
            return fmt::format("table \"{}\" declares {} labels for {} columns", p.key, p.labels, p.columns);
          },
          [](const tp::InvalidSize& p) {
            return fmt::format("template size must be finite and greater than 0 (got width {}, height {})", p.width,
                               p.height);
          },
      },
      static_cast<const variant&>(*this));
}

std::string TemplateProblem::debug() const {
  static constexpr std::array<std::string_view, std::variant_size_v<variant>> names = {
      "SlotBounds",          "ItemFieldNotText", "DataCategoryEmpty", "DataNoSeries",      "RepeatUndefinedSlot",
      "RepeatNotList",       "NestedRepeat",     "DuplicateKey",      "FillOutsideRepeat", "UnresolvedReference",
      "ReferenceNotAllowed", "NotAColor",        "ScatterFromData",   "TableSlotNotList",  "TableNoColumns",
      "TableMissingColumn",  "TableLabelCount",  "InvalidSize"};
  return fmt::format("{}({})", names[index()], display());
}

std::string TemplateError::display() const {
  auto orientation = [](bool landscape) { return landscape ? "landscape" : "portrait"; };
  return std::visit(Overloaded{
                        [](const template_error::Invalid& e) {
                          std::string text = fmt::format("template {} is invalid: ", quoted(e.template_id));
                          for (std::size_t i = 0; i < e.problems.size(); ++i) {
                            if (i > 0) text += "; ";
                            text += e.problems[i].display();
                          }
                          return text;
                        },
                        [&](const template_error::OrientationMismatch& e) {
                          return fmt::format("template {} is {} but slide is {}", quoted(e.template_id),
                                             orientation(e.template_landscape), orientation(e.slide_landscape));
                        },
                    },
                    static_cast<const variant&>(*this));
}

std::string TemplateError::debug() const {
  return std::visit(Overloaded{
                        [](const template_error::Invalid& e) {
                          return fmt::format("Invalid {{ template_id: {}, problems: {} }}",
                                             json::quote_for_message(e.template_id), e.problems.size());
                        },
                        [](const template_error::OrientationMismatch& e) {
                          return fmt::format(
                              "OrientationMismatch {{ template_id: {}, template_landscape: {}, slide_landscape: {} }}",
                              json::quote_for_message(e.template_id), e.template_landscape, e.slide_landscape);
                        },
                    },
                    *this);
}

// Out of line: comparing every alternative is a lot of code, compiled once here.
bool operator==(const TemplateProblem&, const TemplateProblem&) = default;
bool operator==(const TemplateError&, const TemplateError&) = default;

}  // namespace lumivale::core
