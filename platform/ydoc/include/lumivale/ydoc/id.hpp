// Identifiers of the Yjs data model.
//
// Every unit of content a client creates gets the next clock of that client,
// from 0 without gaps, so `Id{client, clock}` names one unit and a struct of
// length n covers the clocks [clock, clock + n). Client ids and clocks travel
// as lib0 variable-length integers and stay at most 2^53 - 1, the largest
// integer a JavaScript peer holds exactly.
#pragma once

#include <compare>
#include <cstdint>

namespace lumivale::ydoc {

using ClientId = std::uint64_t;
using Clock = std::uint64_t;

/// 2^53 - 1: the largest client id, clock or length on the wire.
inline constexpr std::uint64_t max_safe_integer = (std::uint64_t{1} << 53) - 1;

struct Id {
  ClientId client = 0;
  Clock clock = 0;

  friend auto operator<=>(const Id&, const Id&) = default;
};

}  // namespace lumivale::ydoc
