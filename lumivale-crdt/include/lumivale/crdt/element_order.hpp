// The stacking order of a slide's elements. New element maps are appended to
// the "elements" array and concurrent peers interleave their insertions, so
// the order comes from a fractional key on each map: "element_order_position"
// (a later move) over "element_order_base" (the first ordering) over the
// implicit one-digit key of the map's 1-based place among the current maps.
// A key is stored as the JSON text of its digits, "[3,4294967295,1]".
//
// Entries sort by key, then by element id as a 128-bit number, so every peer
// stacks the same elements the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "lumivale/core/model/element.hpp"
#include "lumivale/crdt/records.hpp"
#include "lumivale/ydoc/doc.hpp"

namespace lumivale::crdt {

class SharedDocument;

struct OrderedElementEntry {
  core::Element element;
  ElementOrderKey key;
  ydoc::MapRef map;
};

// None for an absent value, another form, JSON that is not an array of
// unsigned 32-bit integers followed only by white space, an empty array or a
// last digit 0.
std::optional<ElementOrderKey> read_order_key(const ydoc::ReadTxn& txn, const ydoc::MapRef& element,
                                              std::string_view key_name);

// A key strictly between the bounds (either may be absent), ending with the
// id as four 32-bit words, most significant first, and the digit 1. None when
// both bounds are given and the lower is not below the upper.
std::optional<ElementOrderKey> order_key_between(const ElementOrderKey* lower, const ElementOrderKey* upper,
                                                 const core::Ulid& id);

// The current element maps that read as elements, in stacking order.
std::vector<OrderedElementEntry> ordered_element_entries(const ydoc::ReadTxn& txn, const ydoc::ArrayRef& elements);

// The entry of that element, or null.
const OrderedElementEntry* find_element_record(const std::vector<OrderedElementEntry>& entries,
                                               const core::ElementId& id);

// The key for a new element going to `index` in stacking order (any index
// past the end means the end).
std::optional<ElementOrderKey> order_key_for_insert(const ydoc::ReadTxn& txn, const ydoc::ArrayRef& elements,
                                                    std::size_t index, const core::Ulid& id);
void write_order_base(ydoc::WriteTxn& txn, const ydoc::MapRef& element, const ElementOrderKey& key);
void write_order_position(ydoc::WriteTxn& txn, const ydoc::MapRef& element, const ElementOrderKey& key);

// Gives the element a position key that puts it at `index`; nothing when it
// is there already or unknown. Equal keys around the place are told apart
// first (`rekey_in_current_order`).
void move_element_order(ydoc::WriteTxn& txn, const ydoc::ArrayRef& elements, const core::Ulid& id, std::size_t index);

// Maps without any "element_order_base" value get their implicit key there.
void seed_slide_element_order(ydoc::WriteTxn& txn, const ydoc::MapRef& slide);
// Every slide, in one transaction with the origin "element-order-seed"; no
// transaction at all when the document has no "slides".
void seed_element_order(SharedDocument& document);

// The array index of the current map with this "id" text and the smallest
// key (of equal keys, the lowest index).
std::optional<std::uint32_t> find_element_index(const ydoc::ReadTxn& txn, const ydoc::ArrayRef& elements,
                                                std::string_view id);

// Keys the entries so that stacking order follows `desired`, keeping the keys
// of a greedy increasing run of maps that have a base. Writes nothing when an
// element of `desired` has no map or no key fits.
void rekey_elements_for_order(ydoc::WriteTxn& txn, const ydoc::ArrayRef& elements,
                              const std::vector<core::Element>& desired);
// The same with the current stacking order: of two equal keys the second gets
// a key of its own, so that there is room between them.
void rekey_in_current_order(ydoc::WriteTxn& txn, const ydoc::ArrayRef& elements);

}  // namespace lumivale::crdt
