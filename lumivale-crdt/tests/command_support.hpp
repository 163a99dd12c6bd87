// The deck the command tests start from: lumivale-core's command fixture deck
// with a template store ("standard/cover" and "standard/figures"), a free
// chart on the first slide, the bound second slide already regenerated, and a
// second theme revision. Also a dump of a document's roots in the notation
// that tests/node/command_interop.mjs prints for yjs. Defined once in
// command_support.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/crdt/document.hpp"
#include "test_support.hpp"

namespace lumivale::core {
struct Command;
struct Template;
}  // namespace lumivale::core

namespace lumivale::crdt::testing {

core::Ulid id_of(std::string_view text);

extern const core::SlideId s1;
extern const core::SlideId s2;
extern const core::SlideId s3;
extern const core::ElementId e1;
extern const core::ElementId e2;
extern const core::ElementId e3;
extern const core::ElementId free_chart_id;
extern const std::string active_revision;

std::string text_item(std::string_view key, std::string_view content, std::string_view box);
core::Template parse_template(const std::string& text);
core::Template cover_template();
// A data slot drawn as a chart (its labels' separator followed) and a list
// slot repeated in a zone.
core::Template figures_template();
core::Element chart_element(core::ElementId id, std::string separator);
core::Deck command_deck();

// A text element at {10, 20, 300, 40}; the second form for the single cases
// of command application (adapter_*cases_test.cpp).
core::Element text_element(core::ElementId id, std::string content);
core::Element text_element(core::Ulid id, std::string content);
// A blank slide holding one text element.
core::Slide new_slide(core::SlideId id);
// One valid command of every variant for `command_deck()` (command_variants.cpp).
std::vector<core::Command> every_variant();
// A deck of one slide holding elements with ids {0, 1}, {0, 2}, ...
core::Deck small_deck(int elements);
void apply(SharedDocument& document, const core::Command& command);
ydoc::ArrayRef elements_of(const ydoc::ReadTxn& txn, const core::SlideId& slide);
std::vector<std::uint64_t> stacking(SharedDocument& document, const core::SlideId& slide = s1);

// Every update the document emits, in order.
class UpdateLog {
 public:
  explicit UpdateLog(SharedDocument& document);
  std::vector<ydoc::Bytes> updates;
  std::vector<std::string> origins;

 private:
  ydoc::Subscription subscription_;
};

std::string quote(std::string_view text);
std::string dump_value(const ydoc::ReadTxn& txn, const ydoc::Value& value);
std::string dump_map(const ydoc::ReadTxn& txn, const ydoc::MapRef& map);
std::string dump_array(const ydoc::ReadTxn& txn, const ydoc::ArrayRef& array);
// One line per root the store writes; a missing root dumps empty.
std::string dump_document(SharedDocument& document);

}  // namespace lumivale::crdt::testing
