// Element maps of the shared document: one CRDT map per element in a slide's
// "elements" array, read back as an `Element`; a chart's decimal separator
// records; the data-cache check that hides the maps of an older data refresh;
// and the document-wide values that writers consult.
//
// Element map keys: "id" (ULID text), "transform" (map of the numbers x, y,
// w, h, rotation), "opacity" (number), "locked" (boolean), "kind" (JSON text;
// a text kind with an empty content), "content" (shared text of a text kind),
// "group" and "clip" (JSON text), "bleed" (true), "template_key" (plain text),
// "chart_separator" and "language_separator" (JSON text of ChartSeparator).
// Order keys, data-cache marks and "follows_chart_labels" are read elsewhere.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/crdt/records.hpp"
#include "lumivale/ydoc/doc.hpp"

namespace lumivale::crdt {

namespace element_keys {
inline constexpr std::string_view id = "id";
inline constexpr std::string_view transform = "transform";
inline constexpr std::string_view opacity = "opacity";
inline constexpr std::string_view locked = "locked";
inline constexpr std::string_view template_key = "template_key";
inline constexpr std::string_view content = "content";
inline constexpr std::string_view kind = "kind";
inline constexpr std::string_view chart_separator = "chart_separator";
inline constexpr std::string_view language_separator = "language_separator";
inline constexpr std::string_view group = "group";
inline constexpr std::string_view clip = "clip";
inline constexpr std::string_view bleed = "bleed";
inline constexpr std::string_view order_position = "element_order_position";
inline constexpr std::string_view order_base = "element_order_base";
inline constexpr std::string_view follows_chart_labels = "follows_chart_labels";
inline constexpr std::string_view data_cache_generation_key = "data_cache_generation_key";
inline constexpr std::string_view data_cache_generation = "data_cache_generation";
}  // namespace element_keys

// The identity by which element lists are matched with element maps: the
// same id with another template key (or none) is another element.
struct ElementKey {
  core::ElementId id;
  std::optional<std::string> template_key;
  friend auto operator<=>(const ElementKey&, const ElementKey&) = default;
  friend bool operator==(const ElementKey&, const ElementKey&) = default;
};

inline ElementKey element_key(const core::Element& element) { return {element.id, element.template_key}; }

// False only for a map marked with a data-cache generation that "meta" no
// longer names (a map marked "legacy" is current until a refresh names one).
bool data_cache_is_current(const ydoc::ReadTxn& txn, const ydoc::MapRef& element);

// None at the first missing or malformed required key.
std::optional<core::Element> read_element_record(const ydoc::ReadTxn& txn, const ydoc::MapRef& element);

// A chart's base record: "chart_separator" when it reads, else an empty
// revision with the separator of the stored chart; none unless "kind" holds a chart.
std::optional<ChartSeparator> read_chart_separator(const ydoc::ReadTxn& txn, const ydoc::MapRef& element);
// The separator in effect: that of "language_separator" while its revision is
// the base record's, else the base record's.
std::string resolve_language_separator(const ydoc::ReadTxn& txn, const ydoc::MapRef& element,
                                       const ChartSeparator& base);

// Document-wide values; a missing root is absent, never created.
core::Theme read_document_theme(const ydoc::ReadTxn& txn);
// "fr" when "meta" holds no plain-text language.
std::string read_document_language(const ydoc::ReadTxn& txn);
// Root "templates" key "value". Once the text is JSON its pairs are read one
// by one: a pair that does not read is left out with a warning on stderr.
// Not JSON, absent or not a plain text: an empty store.
core::TemplateStore read_document_templates(const ydoc::ReadTxn& txn);

}  // namespace lumivale::crdt
