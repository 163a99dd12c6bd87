#include "lumivale/core/templates/template_edit.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <array>

#include "lumivale/core/model/template.hpp"
#include "lumivale/core/model/text_style.hpp"
#include "lumivale/json/error.hpp"

namespace lumivale::core {
namespace {

bool any_run_holds_reference(const TemplateText& text) {
  return std::any_of(text.runs.begin(), text.runs.end(), template_run_holds_reference);
}

bool is_slot_key_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

SlotEditError slot_edit_error(SlotEditError::Kind kind, std::string_view text) {
  return SlotEditError{kind, std::string(text)};
}

std::string slot_reference(std::string_view key) { return std::string(slot_reference_prefix) + std::string(key); }

void rename_if_equal(std::string& text, std::string_view from, std::string_view to) {
  if (text == from) text = to;
}

}  // namespace

bool is_template_reference(std::string_view text) {
  return text.starts_with(color_reference_prefix) || text.starts_with(font_reference_prefix) ||
         text.starts_with(slot_reference_prefix) || text.starts_with(item_reference_prefix);
}

bool template_run_holds_reference(const TemplateRun& run) { return is_template_reference(run.text); }

std::string template_text_plain(const TemplateText& text) {
  if (text.runs.empty() || any_run_holds_reference(text)) return text.content;
  std::string plain;
  for (const auto& run : text.runs) plain += run.text;
  return plain;
}

void edit_template_text_range(TemplateText& text, std::size_t start, std::size_t end, std::string_view inserted) {
  const std::string plain = template_text_plain(text);
  end = utf8_floor_boundary(plain, end);
  start = utf8_floor_boundary(plain, start);
  const std::size_t from = std::min(start, end);

  std::string next;
  next.reserve(plain.size() - (end - from) + inserted.size());
  next.append(plain, 0, from).append(inserted).append(plain, end, std::string::npos);

  // The records belong to lines of the text; keep them on the lines they styled.
  adjust_paragraphs_for_edit(text.paragraphs, plain, from, end, inserted);
  if (!text.runs.empty() && !any_run_holds_reference(text)) runs_replace_range(text.runs, plain, from, end, inserted);
  text.content = std::move(next);
}

void edit_template_text_plain(TemplateText& text, std::string_view new_plain) {
  const std::string plain = template_text_plain(text);
  const TextChange change = text_edit_between(plain, new_plain);
  edit_template_text_range(text, change.start, change.old_end, change.inserted);
}

void rename_template_references(TemplateElement& element, std::string_view old_key, std::string_view new_key,
                                std::string_view old_reference, std::string_view new_reference) {
  if (auto* zone = element.zone()) {
    rename_if_equal(zone->slot, old_key, new_key);
    for (auto& inner : zone->elements) {
      rename_template_references(inner, old_key, new_key, old_reference, new_reference);
    }
    return;
  }
  std::visit(
      [&](auto& kind) {
        using Kind = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<Kind, TemplateText>) {
          rename_if_equal(kind.content, old_reference, new_reference);
          for (auto& run : kind.runs) rename_if_equal(run.text, old_reference, new_reference);
        } else if constexpr (std::is_same_v<Kind, TemplateImage>) {
          // Instantiation reads a slot reference here as well; a stale one would drop the image.
          rename_if_equal(kind.asset, old_reference, new_reference);
        } else if constexpr (std::is_same_v<Kind, TemplateChart>) {
          rename_if_equal(kind.data, old_reference, new_reference);
        } else if constexpr (std::is_same_v<Kind, TemplateIcon>) {
          rename_if_equal(kind.name, old_reference, new_reference);
        } else if constexpr (std::is_same_v<Kind, TemplateTable>) {
          rename_if_equal(kind.data, old_reference, new_reference);
          if (auto* labels = std::get_if<std::string>(&kind.labels)) {
            rename_if_equal(*labels, old_reference, new_reference);
          }
        }
      },
      element.item()->kind);
}

bool is_valid_slot_key(std::string_view key) {
  return !key.empty() && std::all_of(key.begin(), key.end(), is_slot_key_char);
}

std::string SlotEditError::display() const {
  switch (kind) {
    case Kind::NoSuchElement:
      return fmt::format("no top-level element has key \"{}\"", text);
    case Kind::NotTextElement:
      return fmt::format("element \"{}\" is not a text element", text);
    case Kind::AlreadyBound:
      return fmt::format("element \"{}\" is already bound to a slot or token", text);
    case Kind::InvalidSlotKey:
      return fmt::format("slot key \"{}\" is invalid: use letters, digits, '-' or '_'", text);
    case Kind::SlotExists:
      return fmt::format("slot \"{}\" already exists", text);
    case Kind::SlotMissing:
      return fmt::format("slot \"{}\" does not exist", text);
    case Kind::NotTextSlot:
      return fmt::format("slot \"{}\" is not a text slot", text);
  }
  return {};
}

std::string SlotEditError::debug() const {
  static constexpr std::array<std::string_view, 7> names{
      "NoSuchElement", "NotTextElement", "AlreadyBound", "InvalidSlotKey", "SlotExists", "SlotMissing", "NotTextSlot"};
  return fmt::format("{}({})", names[static_cast<std::size_t>(kind)], json::quote_for_message(text));
}

std::expected<std::string, SlotEditError> bind_text_to_slot(Template& tmpl, std::string_view element_key,
                                                            std::string_view slot_key, bool required) {
  using Kind = SlotEditError::Kind;
  if (!is_valid_slot_key(slot_key)) return std::unexpected(slot_edit_error(Kind::InvalidSlotKey, slot_key));
  if (tmpl.slots.contains(std::string(slot_key))) {
    return std::unexpected(slot_edit_error(Kind::SlotExists, slot_key));
  }
  // Items inside repeat zones repeat per record and cannot take a slot of their own.
  auto found = std::find_if(tmpl.elements.begin(), tmpl.elements.end(), [&](const TemplateElement& element) {
    return element.item() != nullptr && element.item()->key == element_key;
  });
  if (found == tmpl.elements.end()) return std::unexpected(slot_edit_error(Kind::NoSuchElement, element_key));
  auto* text = std::get_if<TemplateText>(&found->item()->kind);
  if (text == nullptr) return std::unexpected(slot_edit_error(Kind::NotTextElement, element_key));
  if (is_template_reference(text->content)) return std::unexpected(slot_edit_error(Kind::AlreadyBound, element_key));

  std::string previous = std::move(text->content);
  text->runs.clear();
  text->content = slot_reference(slot_key);
  tmpl.slots.emplace(std::string(slot_key), TextSlot{required});
  return previous;
}

std::expected<void, SlotEditError> unbind_text_slot(Template& tmpl, std::string_view slot_key,
                                                    std::string_view replacement) {
  using Kind = SlotEditError::Kind;
  auto slot = tmpl.slots.find(std::string(slot_key));
  if (slot == tmpl.slots.end()) return std::unexpected(slot_edit_error(Kind::SlotMissing, slot_key));
  if (!std::holds_alternative<TextSlot>(slot->second)) {
    return std::unexpected(slot_edit_error(Kind::NotTextSlot, slot_key));
  }
  tmpl.slots.erase(slot);
  replace_template_reference(tmpl.elements, slot_reference(slot_key), replacement);
  return {};
}

std::expected<void, SlotEditError> rename_slot(Template& tmpl, std::string_view old_key, std::string_view new_key) {
  using Kind = SlotEditError::Kind;
  if (old_key == new_key) return {};
  if (!is_valid_slot_key(new_key)) return std::unexpected(slot_edit_error(Kind::InvalidSlotKey, new_key));
  auto slot = tmpl.slots.find(std::string(old_key));
  if (slot == tmpl.slots.end()) return std::unexpected(slot_edit_error(Kind::SlotMissing, old_key));
  if (tmpl.slots.contains(std::string(new_key))) return std::unexpected(slot_edit_error(Kind::SlotExists, new_key));

  auto moved = tmpl.slots.extract(slot);
  moved.key() = std::string(new_key);
  tmpl.slots.insert(std::move(moved));
  const std::string old_reference = slot_reference(old_key);
  const std::string new_reference = slot_reference(new_key);
  for (auto& element : tmpl.elements) {
    rename_template_references(element, old_key, new_key, old_reference, new_reference);
  }
  return {};
}

}  // namespace lumivale::core
