// Records that only the shared document keeps: a chart's decimal separator
// with the stamp of the write that chose it, the data groups of a binding's
// overrides, and the fractional order key of an element.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumivale::crdt {

// A chart's decimal separator. `revision` is a fresh ULID text for every
// "chart_separator" record written, and empty for a chart without one.
struct ChartSeparator {
  std::string revision;
  std::string separator;
  friend bool operator==(const ChartSeparator&, const ChartSeparator&) = default;
};

// Which override keys a data group claims: the element keys in `direct`, and
// those that begin with `prefix`.
struct DataGroup {
  std::set<std::string> direct;
  std::optional<std::string> prefix;
  friend bool operator==(const DataGroup&, const DataGroup&) = default;
};

struct Group {
  std::string generation;
  DataGroup scope;
  friend bool operator==(const Group&, const Group&) = default;
};

// Digits compared one by one as unsigned numbers, a proper prefix first; never
// empty, the last digit never 0.
using ElementOrderKey = std::vector<std::uint32_t>;

}  // namespace lumivale::crdt
