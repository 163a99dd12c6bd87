// Bringing a slide's "elements" array in line with a new element list with as
// few CRDT changes as possible: maps without an element are deleted, matching
// maps get only their changed keys, missing elements get new maps at the end
// of the array, and the order keys are rewritten to follow the list.
//
// Maps are matched with elements by `ElementKey` (id and template key). Maps
// of an older data-cache generation and maps that do not read as an element
// are neither matched nor deleted.
#pragma once

#include <vector>

#include "lumivale/core/model/element.hpp"
#include "lumivale/ydoc/doc.hpp"

namespace lumivale::crdt {

// `elements` in painting order, back to front. Writes nothing for an unchanged list.
void write_slide_elements(ydoc::WriteTxn& txn, const ydoc::ArrayRef& array, const std::vector<core::Element>& elements);

}  // namespace lumivale::crdt
