// The story outline asset of a deck, as far as this module reads it: the
// header whose "schema_version" says whether the rest can be read.
#pragma once

#include <cstdint>

namespace lumivale::core {

// "Header" in its JSON messages.
struct OutlineHeader {
  std::uint32_t schema_version = 0;
  friend bool operator==(const OutlineHeader&, const OutlineHeader&) = default;
};

}  // namespace lumivale::core
