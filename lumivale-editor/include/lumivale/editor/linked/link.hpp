// Where a template element's value comes from. A template text, run, icon
// name or image asset may read "$slots.<name>" (a slot of the slide) or, in a
// repeat zone, "$item.<field>" (a field of the zone's current record); an
// edit of such a value is written back there, so that every element showing
// it and every later instantiation agree. Element keys of repeat zones read
// "<zone slot>[<index>].<item key>".
//
//   auto outcome = resolve_linked_value(tmpl, binding.slots, "cards[2].title", "New");
//   if (auto* set = std::get_if<SlotAssignment>(&outcome)) ...   // set_slot_value
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lumivale/core/model/element.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/core/templates/template_resolve.hpp"

namespace lumivale::editor {

struct SlotLink {
  std::string name;
  friend bool operator==(const SlotLink&, const SlotLink&) = default;
};

struct ItemLink {
  std::string zone;  // the list slot of the repeat zone
  std::uint64_t index = 0;
  std::string field;
  friend bool operator==(const ItemLink&, const ItemLink&) = default;
};

// A source expression read; no link is an empty optional.
struct LinkSource : std::variant<SlotLink, ItemLink> {
  using variant::variant;
};

// The repeat record a template element is instantiated for.
struct RepeatContext {
  std::string zone;
  std::uint64_t index = 0;
  friend bool operator==(const RepeatContext&, const RepeatContext&) = default;
};

std::optional<LinkSource> parse_link_source(std::optional<std::string_view> text,
                                            const std::optional<RepeatContext>& context);

struct IndexedElement {
  const core::TemplateItem* item = nullptr;
  std::optional<RepeatContext> context;
};

// The template item an element key designates. An indexed key is looked up in
// its zone only; a malformed index makes the key a plain one.
std::optional<IndexedElement> split_indexed_key(std::span<const core::TemplateElement> elements, std::string_view key);

// A slot's new value: a text, or a whole list with one record's field changed.
struct SlotAssignment {
  std::string slot;
  core::SlotValue value;
  friend bool operator==(const SlotAssignment&, const SlotAssignment&) = default;
};

// The property holds a literal, or the template item has no such property.
struct NotLinked {
  friend bool operator==(const NotLinked&, const NotLinked&) = default;
};

// The item or the record cannot be found: the edit has nowhere to go.
struct Unresolved {
  friend bool operator==(const Unresolved&, const Unresolved&) = default;
};

struct LinkOutcome : std::variant<SlotAssignment, NotLinked, Unresolved> {
  using variant::variant;
};

LinkOutcome linked_assignment(const std::optional<LinkSource>& source, const core::SlotValues& slots,
                              std::string_view text);

// For a text's content, an icon's name and an image's asset.
LinkOutcome resolve_linked_value(const core::Template& tmpl, const core::SlotValues& slots, std::string_view key,
                                 std::string_view text);
LinkOutcome resolve_linked_icon_name(const core::Template& tmpl, const core::SlotValues& slots, std::string_view key,
                                     std::string_view name);
LinkOutcome resolve_linked_image_asset(const core::Template& tmpl, const core::SlotValues& slots, std::string_view key,
                                       std::string_view asset);

// One run of a template text as the slide shows it.
struct RunSource {
  std::optional<LinkSource> source;  // none: a literal run
  std::string shown;
  friend bool operator==(const RunSource&, const RunSource&) = default;
};

// The runs of the template text the key designates, in order; runs that
// instantiation leaves out (a reference to nothing) are left out here too.
// None unless the key designates a text.
std::optional<std::vector<RunSource>> template_run_sources(const core::Template& tmpl, const core::SlotValues& slots,
                                                           std::string_view key);

struct SetSlot {
  std::string name;
  std::string text;
  friend bool operator==(const SetSlot&, const SetSlot&) = default;
};

struct SetItem {
  std::string zone;
  std::uint64_t index = 0;
  std::string field;
  std::string text;
  friend bool operator==(const SetItem&, const SetItem&) = default;
};

struct LinkedWrite : std::variant<SetSlot, SetItem> {
  using variant::variant;
};

// The write of `text` to where `source` reads from.
LinkedWrite linked_write(const LinkSource& source, std::string text);
// Where a write goes, as the source that reads it.
LinkSource write_target(const LinkedWrite& write);

// The writes that carry an edit of a template text's runs: `stored` are the
// runs the slide holds, `edited` the new ones. None when the edit changes a
// style, a literal run, or one slot to two texts, or when the slide no
// longer shows what the sources give.
std::optional<std::vector<LinkedWrite>> linked_run_writes(std::span<const RunSource> sources,
                                                          std::span<const core::TextRun> stored,
                                                          std::span<const core::TextRun> edited);

// The cells of a template table drawn from a list slot: slot, field, record index.
struct TableTarget {
  std::string slot;
  std::string field;
  std::uint64_t index = 0;
  friend bool operator==(const TableTarget&, const TableTarget&) = default;
};

std::vector<TableTarget> linked_table_targets(const core::Template& tmpl, const core::SlotValues& slots,
                                              std::string_view key);

// The record of a repeat context among the slot values; null when missing.
const core::SlotRecord* repeat_record(const core::SlotValues& slots, const std::optional<RepeatContext>& context);

}  // namespace lumivale::editor
