#include "lumivale/editor/linked/link.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

namespace lumivale::editor {

namespace {

// An optional '+' then decimal digits only, within 64 bits.
std::optional<std::uint64_t> parse_index(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

const core::TemplateItem* find_plain_item(std::span<const core::TemplateElement> elements, std::string_view key) {
  for (const auto& element : elements) {
    if (const auto* item = element.item(); item && item->key == key) return item;
  }
  return nullptr;
}

// The property a link can stand in: a text's content, an icon's name, an image's asset.
template <class Kind, auto Member>
LinkOutcome resolve_linked_property(const core::Template& tmpl, const core::SlotValues& slots, std::string_view key,
                                    std::string_view value) {
  const auto found = split_indexed_key(tmpl.elements, key);
  if (!found) return Unresolved{};
  std::optional<std::string_view> expression;
  if (const auto* kind = std::get_if<Kind>(&found->item->kind)) expression = (kind->*Member);
  return linked_assignment(parse_link_source(expression, found->context), slots, value);
}

}  // namespace

std::optional<LinkSource> parse_link_source(std::optional<std::string_view> text,
                                            const std::optional<RepeatContext>& context) {
  if (!text) return std::nullopt;
  if (text->starts_with(core::slot_reference_prefix)) {
    return SlotLink{std::string(text->substr(core::slot_reference_prefix.size()))};
  }
  if (context && text->starts_with(core::item_reference_prefix)) {
    return ItemLink{context->zone, context->index, std::string(text->substr(core::item_reference_prefix.size()))};
  }
  return std::nullopt;
}

std::optional<IndexedElement> split_indexed_key(std::span<const core::TemplateElement> elements, std::string_view key) {
  const std::size_t open = key.find('[');
  const std::size_t close = open == std::string_view::npos ? open : key.find("].", open);
  if (close != std::string_view::npos) {
    const std::string_view zone = key.substr(0, open);
    const std::string_view item_key = key.substr(close + 2);
    const auto index = parse_index(key.substr(open + 1, close - open - 1));
    if (!zone.empty() && !item_key.empty() && index) {
      for (const auto& element : elements) {
        const auto* repeat = element.zone();
        if (!repeat || repeat->slot != zone) continue;
        const auto* item = find_plain_item(repeat->elements, item_key);
        if (!item) return std::nullopt;
        return IndexedElement{item, RepeatContext{std::string(zone), *index}};
      }
      return std::nullopt;
    }
  }
  if (const auto* item = find_plain_item(elements, key)) return IndexedElement{item, std::nullopt};
  return std::nullopt;
}

LinkOutcome linked_assignment(const std::optional<LinkSource>& source, const core::SlotValues& slots,
                              std::string_view text) {
  if (!source) return NotLinked{};
  if (const auto* slot = std::get_if<SlotLink>(&*source)) {
    return SlotAssignment{slot->name, core::SlotValue(std::string(text))};
  }
  const auto& item = std::get<ItemLink>(*source);
  auto zone = slots.find(item.zone);
  const auto* records = zone == slots.end() ? nullptr : zone->second.records();
  if (!records || item.index >= records->size()) return Unresolved{};
  std::vector<core::SlotRecord> changed = *records;
  changed[item.index][item.field] = std::string(text);
  return SlotAssignment{item.zone, core::SlotValue(std::move(changed))};
}

LinkOutcome resolve_linked_value(const core::Template& tmpl, const core::SlotValues& slots, std::string_view key,
                                 std::string_view text) {
  return resolve_linked_property<core::TemplateText, &core::TemplateText::content>(tmpl, slots, key, text);
}

LinkOutcome resolve_linked_icon_name(const core::Template& tmpl, const core::SlotValues& slots, std::string_view key,
                                     std::string_view name) {
  return resolve_linked_property<core::TemplateIcon, &core::TemplateIcon::name>(tmpl, slots, key, name);
}

LinkOutcome resolve_linked_image_asset(const core::Template& tmpl, const core::SlotValues& slots, std::string_view key,
                                       std::string_view asset) {
  return resolve_linked_property<core::TemplateImage, &core::TemplateImage::asset>(tmpl, slots, key, asset);
}

const core::SlotRecord* repeat_record(const core::SlotValues& slots, const std::optional<RepeatContext>& context) {
  if (!context) return nullptr;
  auto zone = slots.find(context->zone);
  const auto* records = zone == slots.end() ? nullptr : zone->second.records();
  if (!records || context->index >= records->size()) return nullptr;
  return &(*records)[context->index];
}

std::optional<std::vector<RunSource>> template_run_sources(const core::Template& tmpl, const core::SlotValues& slots,
                                                           std::string_view key) {
  const auto found = split_indexed_key(tmpl.elements, key);
  const auto* text = found ? std::get_if<core::TemplateText>(&found->item->kind) : nullptr;
  if (!text) return std::nullopt;
  const core::SlotRecord* record = repeat_record(slots, found->context);
  std::vector<RunSource> sources;
  for (const auto& run : text->runs) {
    auto shown = core::resolve_text_reference(run.text, slots, record);
    if (!shown) continue;
    sources.push_back({parse_link_source(run.text, found->context), std::move(*shown)});
  }
  return sources;
}

LinkedWrite linked_write(const LinkSource& source, std::string text) {
  if (const auto* slot = std::get_if<SlotLink>(&source)) return SetSlot{slot->name, std::move(text)};
  const auto& item = std::get<ItemLink>(source);
  return SetItem{item.zone, item.index, item.field, std::move(text)};
}

LinkSource write_target(const LinkedWrite& write) {
  if (const auto* slot = std::get_if<SetSlot>(&write)) return SlotLink{slot->name};
  const auto& item = std::get<SetItem>(write);
  return ItemLink{item.zone, item.index, item.field};
}

std::optional<std::vector<LinkedWrite>> linked_run_writes(std::span<const RunSource> sources,
                                                          std::span<const core::TextRun> stored,
                                                          std::span<const core::TextRun> edited) {
  if (sources.size() != stored.size() || stored.size() != edited.size()) return std::nullopt;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (sources[i].shown != stored[i].text) return std::nullopt;
  }
  std::vector<LinkedWrite> writes;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (!core::same_run_style(stored[i], edited[i])) return std::nullopt;
    const auto& source = sources[i].source;
    if (!source) {
      if (edited[i].text != stored[i].text) return std::nullopt;
      continue;
    }
    const auto earlier = std::ranges::find(sources.first(i), source, &RunSource::source);
    if (earlier == sources.begin() + static_cast<std::ptrdiff_t>(i)) {
      writes.push_back(linked_write(*source, edited[i].text));
    } else if (edited[static_cast<std::size_t>(earlier - sources.begin())].text != edited[i].text) {
      return std::nullopt;
    }
  }
  return writes;
}

std::vector<TableTarget> linked_table_targets(const core::Template& tmpl, const core::SlotValues& slots,
                                              std::string_view key) {
  const auto found = split_indexed_key(tmpl.elements, key);
  const auto* table = found ? std::get_if<core::TemplateTable>(&found->item->kind) : nullptr;
  if (!table || !table->data.starts_with(core::slot_reference_prefix)) return {};
  const std::string slot = table->data.substr(core::slot_reference_prefix.size());
  auto value = slots.find(slot);
  const auto* records = value == slots.end() ? nullptr : value->second.records();
  if (!records) return {};
  std::vector<TableTarget> targets;
  for (std::uint64_t index = 0; index < records->size(); ++index) {
    for (const auto& field : table->columns) targets.push_back({slot, field, index});
  }
  return targets;
}

}  // namespace lumivale::editor
