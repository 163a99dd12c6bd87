#include "lumivale/editor/linked/merge.hpp"

#include <algorithm>
#include <utility>

#include "lumivale/core/model/json/model_readers.hpp"
#include "lumivale/editor/commit/commit.hpp"

namespace lumivale::editor {

namespace {

const core::PropOverride* last_prop_override(const std::vector<core::Override>& overrides, std::string_view key,
                                             std::string_view prop) {
  for (auto it = overrides.rbegin(); it != overrides.rend(); ++it) {
    const auto* entry = std::get_if<core::PropOverride>(&*it);
    if (entry && entry->key == key && entry->prop == prop) return entry;
  }
  return nullptr;
}

bool has_string_override(const std::vector<core::Override>& overrides, std::string_view key, std::string_view prop) {
  const auto* entry = last_prop_override(overrides, key, prop);
  return entry && entry->value.is_string();
}

const core::SlotValues& slot_values_of(const core::Slide& slide) {
  static const core::SlotValues none;
  const auto* binding = slide.template_binding ? slide.template_binding->binding() : nullptr;
  return binding ? binding->slots : none;
}

// A record field exists to be written only in a list slot holding that record.
core::SlotRecord* placeable_record(core::SlotValues& slots, const SetItem& item) {
  auto zone = slots.find(item.zone);
  auto* records = zone == slots.end() ? nullptr : std::get_if<std::vector<core::SlotRecord>>(&zone->second);
  if (!records || item.index >= records->size()) return nullptr;
  return &(*records)[item.index];
}

bool placeable(const core::SlotValues& slots, const LinkedWrite& write) {
  const auto* item = std::get_if<SetItem>(&write);
  return !item || repeat_record(slots, RepeatContext{item->zone, item->index}) != nullptr;
}

const std::string& write_text(const LinkedWrite& write) {
  return std::visit([](const auto& w) -> const std::string& { return w.text; }, write);
}

}  // namespace

bool has_property_override(const std::vector<core::Override>& overrides, std::string_view key,
                           const core::Element& element, std::string_view prop) {
  for (auto it = overrides.rbegin(); it != overrides.rend(); ++it) {
    const auto* entry = std::get_if<core::PropOverride>(&*it);
    if (!entry || entry->key != key || entry->prop != prop) continue;
    if (prop == "name") return element.kind.as<core::IconElement>() && entry->value.is_string();
    if (prop == "rows") {
      return element.kind.as<core::TableElement>() && core::value_read_cell_rows_core(entry->value).has_value();
    }
    return true;
  }
  return false;
}

std::optional<std::string> link_source_text(const core::SlotValues& slots, const LinkSource& source) {
  if (const auto* slot = std::get_if<SlotLink>(&source)) {
    auto value = slots.find(slot->name);
    if (value == slots.end() || !value->second.text()) return std::nullopt;
    return *value->second.text();
  }
  const auto& item = std::get<ItemLink>(source);
  const core::SlotRecord* record = repeat_record(slots, RepeatContext{item.zone, item.index});
  if (!record) return std::nullopt;
  auto field = record->find(item.field);
  if (field == record->end()) return std::nullopt;
  return field->second;
}

std::optional<std::vector<core::TextRun>> runs_override_for_key(const std::vector<core::Override>& overrides,
                                                                std::string_view key) {
  for (auto it = overrides.rbegin(); it != overrides.rend(); ++it) {
    const auto* entry = std::get_if<core::PropOverride>(&*it);
    if (!entry || entry->key != key || entry->prop != "runs") continue;
    if (auto runs = core::value_read_text_run_list_core(entry->value)) return std::move(*runs);
  }
  return std::nullopt;
}

std::vector<CurrentLinkedValue> live_link_sources(const core::Slide& slide, const core::Template& tmpl,
                                                  const core::Element& element,
                                                  const std::vector<core::Override>& overrides) {
  if (!element.template_key) return {};
  const std::string& key = *element.template_key;
  const auto found = split_indexed_key(tmpl.elements, key);
  if (!found) return {};
  const core::SlotValues& slots = slot_values_of(slide);
  std::vector<std::optional<LinkSource>> sources;
  const auto& kind = found->item->kind;
  if (const auto* text = std::get_if<core::TemplateText>(&kind)) {
    if (!text->runs.empty() && !runs_override_for_key(overrides, key)) {
      auto runs = template_run_sources(tmpl, slots, key);
      for (auto& run : runs.value_or(std::vector<RunSource>{})) sources.push_back(std::move(run.source));
    }
    if (element.kind.as<core::TextElement>() && !has_string_override(overrides, key, "content")) {
      sources.push_back(parse_link_source(text->content, found->context));
    }
  } else if (const auto* icon = std::get_if<core::TemplateIcon>(&kind)) {
    if (!has_property_override(overrides, key, element, "name")) {
      sources.push_back(parse_link_source(icon->name, found->context));
    }
  } else if (const auto* image = std::get_if<core::TemplateImage>(&kind)) {
    if (element.kind.as<core::ImageElement>() && !has_string_override(overrides, key, "asset")) {
      sources.push_back(parse_link_source(image->asset, found->context));
    }
  } else if (std::holds_alternative<core::TemplateTable>(kind)) {
    if (!has_property_override(overrides, key, element, "rows")) {
      for (auto& target : linked_table_targets(tmpl, slots, key)) {
        sources.push_back(ItemLink{std::move(target.slot), target.index, std::move(target.field)});
      }
    }
  }
  std::vector<CurrentLinkedValue> values;
  for (auto& source : sources) {
    if (!source) continue;
    auto text = link_source_text(slots, *source);
    values.emplace_back(std::move(*source), std::move(text));
  }
  return values;
}

std::vector<CurrentLinkedValue> collect_current_linked_writes(
    std::span<const core::Element> elements, const core::Template& tmpl, std::span<const LinkedEdit> edits,
    const std::vector<bool>& decided, const std::vector<core::Override>& overrides, const core::Slide& slide) {
  std::vector<CurrentLinkedValue> values;
  for (const auto& element : elements) {
    bool undecided_edit = false;
    for (std::size_t i = 0; i < edits.size(); ++i) {
      if (edits[i].element == element.id && !decided[i]) undecided_edit = true;
    }
    if (undecided_edit) continue;
    auto shown = live_link_sources(slide, tmpl, element, overrides);
    values.insert(values.end(), std::make_move_iterator(shown.begin()), std::make_move_iterator(shown.end()));
  }
  return values;
}

MergedTemplateData merge_property_overrides(std::span<const core::Element> elements, const core::Slide& slide,
                                            const core::Template& tmpl, std::vector<LinkedEdit> edits,
                                            std::vector<core::Override>& overrides, MergeCounters& counters) {
  const core::SlotValues& slots = slot_values_of(slide);
  // Decided edits are carried by their fallback; the others by their writes.
  std::vector<bool> decided(edits.size(), false);
  for (bool changed = true; changed;) {
    changed = false;
    const auto current = collect_current_linked_writes(elements, tmpl, edits, decided, overrides, slide);
    std::vector<const LinkedWrite*> accepted;
    for (std::size_t i = 0; i < edits.size(); ++i) {
      if (decided[i] || edits[i].writes.empty()) continue;
      const auto conflicts = [&](const LinkedWrite& write) {
        // A record that is not there cannot take the write: the fallback keeps the edit.
        if (!placeable(slots, write)) return true;
        const LinkSource target = write_target(write);
        for (const auto& [source, text] : current) {
          if (source == target && (!text || *text != write_text(write))) return true;
        }
        return std::ranges::any_of(accepted, [&](const LinkedWrite* other) {
          return write_target(*other) == target && write_text(*other) != write_text(write);
        });
      };
      if (std::ranges::none_of(edits[i].writes, conflicts)) {
        for (const auto& write : edits[i].writes) accepted.push_back(&write);
        continue;
      }
      decided[i] = true;
      changed = true;
      if (edits[i].fallback) upsert_override(overrides, *edits[i].fallback);
    }
  }

  MergedTemplateData merged{slots, {}};
  const auto note_written = [&](const std::string& name) {
    if (std::ranges::find(merged.written, name) == merged.written.end()) merged.written.push_back(name);
  };
  for (std::size_t i = 0; i < edits.size(); ++i) {
    if (decided[i]) {
      (edits[i].fallback ? counters.applied : counters.skipped) += edits[i].count;
      continue;
    }
    counters.applied += edits[i].count;
    for (auto& write : edits[i].writes) {
      if (auto* slot = std::get_if<SetSlot>(&write)) {
        auto existing = merged.slots.find(slot->name);
        if (existing != merged.slots.end() && existing->second.text() && *existing->second.text() == slot->text) {
          continue;
        }
        merged.slots[slot->name] = core::SlotValue(std::move(slot->text));
        note_written(slot->name);
      } else {
        auto& item = std::get<SetItem>(write);
        core::SlotRecord* record = placeable_record(merged.slots, item);
        // An earlier write may have made the list slot a text.
        if (!record) continue;
        auto field = record->find(item.field);
        if (field != record->end() && field->second == item.text) continue;
        (*record)[item.field] = std::move(item.text);
        note_written(item.zone);
      }
    }
  }
  return merged;
}

}  // namespace lumivale::editor
