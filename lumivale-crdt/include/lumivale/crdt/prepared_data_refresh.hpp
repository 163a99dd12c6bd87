// A reviewed data refresh on its own, so that code passing it along need not
// compile the document and the data-sources reader.
#pragma once

#include <optional>
#include <string>

#include "lumivale/core/model/deck.hpp"

namespace lumivale::crdt {

// A refresh the user reviewed: the deck it gives, the new data-sources file
// (none: no file) and whether there is nothing to write at all.
struct PreparedDataRefresh {
  core::Deck deck;
  std::optional<std::string> new_bytes;
  bool nothing_to_write = false;
};

}  // namespace lumivale::crdt
