// Normalised variation coordinates: the one source of the coordinates that
// reach HarfBuzz, FreeType, the PDF font keys and the PowerPoint export, so
// that every consumer of a variable font sees the same instance.
//
//   AxisValue bold[] = {{tag("wght"), 700.0f}};
//   auto coords = text::normalize_variation_location(font, bold);  // Inter: {9831}
//
// The arithmetic is the OpenType default normalisation in 16.16 fixed point
// (rounded divisions), then `avar` version 1 segment maps and, for version 2,
// its variation store. Results are F2Dot14 (16384 = 1.0), one per `fvar` axis.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "lumivale/text/font_data.hpp"
#include "lumivale/text/font_file.hpp"

namespace lumivale::text {

// A user-space axis value in 16.16 fixed point (65536 = 1.0).
struct VariationSetting {
  Tag tag = 0;
  std::int32_t value = 0;
};

// A user-space axis value as the layout holds it.
struct AxisValue {
  Tag tag = 0;
  float value = 0;
};

// The 16.16 value nearest to `value`, halves away from zero, saturated; NaN is 0.
std::int32_t to_fixed_16_16(double value) noexcept;

// Fills `out` (normally one entry per axis) from the `fvar` table, the `avar`
// table when there is one, and one setting. Never fails: an unreadable `fvar`
// gives zeros; unreadable parts of `avar` leave the axes they concern as they
// were before them; entries beyond the axis count stay 0.
void normalize_axis_location(std::span<const std::uint8_t> fvar, std::optional<std::span<const std::uint8_t>> avar,
                             VariationSetting setting, std::span<std::int16_t> out);

// The same with several settings; for axes named by more than one, the last wins.
void normalize_axis_locations(std::span<const std::uint8_t> fvar, std::optional<std::span<const std::uint8_t>> avar,
                              std::span<const VariationSetting> settings, std::span<std::int16_t> out);

// The face's normalised coordinates for these settings (values rounded to
// 16.16): one per axis of its `fvar`, axes without a setting at 0 before
// `avar`; empty for a face without axes or one that cannot be read.
std::vector<std::int16_t> normalize_variation_location(const FontData& font, std::span<const AxisValue> settings);

}  // namespace lumivale::text
