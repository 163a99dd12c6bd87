// Laying a whole deck, with its template store, into a shared document in the
// layout peers and the relay receive:
//
//   meta             "title" (shared text), "id", "format_version", "language"
//                    (left out for a deck whose language was never stored),
//                    "size" (JSON), "active_theme_id", "active_theme_revision_id"
//   theme            "value": JSON of the theme
//   theme_revisions  "value": JSON of the revision list
//   templates        "value": JSON of [[pack, template], ...]
//   order            slide id texts in deck order
//   slides           one map per slide id: "size", "background",
//                    "background_image", "notes" (shared text), "template" (map)
//                    or "template_opaque" (JSON), "elements" (array of element maps)
//
// The writers holding a transaction are also what single changes use.
#pragma once

#include <cstdint>
#include <string_view>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/crdt/document.hpp"
#include "lumivale/ydoc/doc.hpp"

namespace lumivale::crdt {

// A new document (random client id, garbage collection on) holding the deck.
SharedDocument seed_document(const core::Deck& deck);
// The whole tree in one transaction with the origin "local".
SharedDocument& write_document_tree(const core::Deck& deck, SharedDocument& document);
// Replace the template set, or the theme revision list, whole.
void write_templates(SharedDocument& document, const core::Deck& deck);
void store_theme_revisions(SharedDocument& document, const core::Deck& deck);

void write_slide_map(ydoc::WriteTxn& txn, const ydoc::MapRef& slides, const core::Slide& slide);
// The slide's binding as a new "template" map; nothing for a slide without one.
void write_template_binding(ydoc::WriteTxn& txn, const ydoc::MapRef& slide_map, const core::Slide& slide);
// A new element map at `index`, which must not pass the array's length.
void write_element_map(ydoc::WriteTxn& txn, const ydoc::ArrayRef& elements, std::uint32_t index,
                       const core::Element& element);
// "kind" and its companions ("content", "chart_separator",
// "language_separator"), for a new or an existing element map.
void write_element_kind(ydoc::WriteTxn& txn, const ydoc::MapRef& element, const core::ElementKind& kind);
// The separator a chart follows from the deck language; nothing for other kinds.
void write_language_separator(ydoc::WriteTxn& txn, const ydoc::MapRef& element, std::string_view separator);

}  // namespace lumivale::crdt
