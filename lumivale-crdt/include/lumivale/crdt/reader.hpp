// Reading the whole deck back out of the shared document, after every change
// and every remote update. The reader never fails: an absent entry, a value
// of another form and unreadable JSON all take a default, and a slide, element
// or override that cannot be read is left out rather than spoiling the rest.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/crdt/document.hpp"
#include "lumivale/crdt/element_order.hpp"
#include "lumivale/ydoc/doc.hpp"

namespace lumivale::crdt {

// The deck in one read transaction. A document without a usable deck id
// reads the document's one fallback id.
core::Deck read_document(SharedDocument& document);
// The same within a transaction the caller holds (a write transaction sees its own writes).
core::Deck read_deck(const ydoc::ReadTxn& txn, const DeckIdFallback& fallback_id);

// One slide map of root "slides"; none when it is no map, the id is no ULID
// text, or "size" or "background" does not read.
std::optional<core::Slide> read_slide(const ydoc::ReadTxn& txn, const ydoc::MapRef& slides, std::string_view id);

// Overrides sorted by element key, then a deletion before the properties of
// its key, those by property.
std::vector<core::Override> read_overrides(const ydoc::ReadTxn& txn, const ydoc::MapRef& overrides);

// The decimal separator a template chart follows: the binding's last
// "decimal_separator" override of that element when it is a string (overrides
// apply in order), else the chart labels'.
std::string followed_separator(const core::TemplateBinding& binding, std::string_view template_key);

// A slide's elements in stacking order. Template charts that follow their
// binding's chart labels take the binding's decimal separator.
std::vector<core::Element> finish_element_list(const ydoc::ReadTxn& txn, std::vector<OrderedElementEntry> entries,
                                               const core::SlideTemplate* slide_template);

std::optional<std::string> read_active_theme_id(const ydoc::ReadTxn& txn);
std::optional<std::string> read_active_theme_revision_id(const ydoc::ReadTxn& txn);
// Empty when the root or key is absent or the JSON does not read.
std::vector<core::ThemeSnapshot> read_theme_revisions(const ydoc::ReadTxn& txn);

}  // namespace lumivale::crdt
