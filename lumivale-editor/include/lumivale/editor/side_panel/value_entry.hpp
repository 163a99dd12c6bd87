// Small rules behind the inspector's typed values and multiple selections:
// reading a typed number ("45°", "12,5 pt"), the value several elements share
// (the rotation of a multiple selection), and the boxes that distributing
// elements lines up, where a line counts by its segment rather than its box.
//
//   parse_number_entry("12,5 pt");   // 12.5
#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "lumivale/core/model/element.hpp"
#include "lumivale/core/model/values.hpp"

namespace lumivale::editor {

enum class NumberEntryError { Empty, Invalid };
using NumberEntry = std::expected<double, NumberEntryError>;

// Trimmed, without a final "pt" or "°"; digits, signs, points, commas (read
// as points) and e only; a finite decimal number.
NumberEntry parse_number_entry(std::string_view text);

struct CommonValue {
  enum class Kind { Same, Mixed, NoValue };
  Kind kind = Kind::NoValue;
  double value = 0.0;  // for Same
  friend bool operator==(const CommonValue&, const CommonValue&) = default;
};

// NoValue for no values or a missing one; Same when all lie within 1e-9 of the first.
CommonValue common_value(std::span<const std::optional<double>> values);

struct ElementBounds {
  const core::Element* element = nullptr;
  core::Rect bounds;
};

// In order: a line shape's segment bounds, any other element's rotated box.
std::vector<ElementBounds> distribution_bounds(std::span<const core::Element> elements);

}  // namespace lumivale::editor
