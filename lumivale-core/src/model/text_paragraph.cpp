#include "lumivale/core/model/text_paragraph.hpp"

#include <algorithm>
#include <cmath>

namespace lumivale::core {

std::optional<LineSpacing> clamp_line_spacing(const LineSpacing& spacing) {
  if (!std::isfinite(spacing.value)) return std::nullopt;
  LineSpacing kept = spacing;
  if (spacing.kind == LineSpacing::Kind::Points) {
    kept.value = std::clamp(spacing.value, 1.0f, 1584.0f);
  } else {
    kept.value = std::clamp(spacing.value, 0.25f, 10.0f);
  }
  return kept;
}

std::uint32_t clamp_list_start(std::int64_t start) {
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(start, 1, 32767));
}

std::uint32_t clamp_list_start_unsigned(std::uint64_t start) {
  return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(start, 1, 32767));
}

}  // namespace lumivale::core
