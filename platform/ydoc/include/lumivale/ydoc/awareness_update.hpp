// The awareness update of y-protocols: each client's presence state.
//
// A count, then per entry the client id, the client's awareness clock and its
// state as a JSON text, `null` for a client that has left. The awareness state
// machine (which entries to accept) builds on this codec.
//
//   AwarenessUpdate update{{{.client = 7, .clock = 1, .state_json = R"({"n":"a"})"}}};
//   Bytes wire = update.encode();
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "lumivale/ydoc/any.hpp"
#include "lumivale/ydoc/error.hpp"
#include "lumivale/ydoc/id.hpp"

namespace lumivale::ydoc {

struct AwarenessEntry {
  ClientId client = 0;
  std::uint64_t clock = 0;
  std::string state_json;  ///< "null" when the client has left
  friend bool operator==(const AwarenessEntry&, const AwarenessEntry&) = default;
};

struct AwarenessUpdate {
  std::vector<AwarenessEntry> entries;

  Bytes encode() const;
  /// Refuses a state that is not a JSON text, as a JavaScript peer's parser would.
  [[nodiscard]] static std::expected<AwarenessUpdate, Error> decode(std::span<const std::uint8_t> bytes);

  friend bool operator==(const AwarenessUpdate&, const AwarenessUpdate&) = default;
};

}  // namespace lumivale::ydoc
