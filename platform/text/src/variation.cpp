#include "lumivale/text/variation.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sfnt.hpp"

namespace lumivale::text {
namespace {

constexpr std::int64_t one = 65536;

std::int32_t saturate(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// 16.16 division rounded to nearest; a zero divisor gives the largest value.
std::int32_t fixed_div(std::int64_t a, std::int64_t b) {
  if (b == 0) return std::numeric_limits<std::int32_t>::max();
  const bool negative = (a < 0) != (b < 0);
  const std::int64_t ua = a < 0 ? -a : a;
  const std::int64_t ub = b < 0 ? -b : b;
  const std::int64_t q = ((ua << 16) + ub / 2) / ub;
  return saturate(negative ? -q : q);
}

// a × b / c rounded to nearest, c > 0.
std::int64_t mul_div(std::int64_t a, std::int64_t b, std::int64_t c) {
  const bool negative = (a < 0) != (b < 0);
  const std::int64_t product = (a < 0 ? -a : a) * (b < 0 ? -b : b);
  const std::int64_t q = (product + c / 2) / c;
  return negative ? -q : q;
}

std::int32_t default_normalization(const AxisRecord& axis, std::int32_t value) {
  const std::int64_t maximum = std::max(axis.maximum, axis.minimum);
  const std::int64_t v = std::clamp<std::int64_t>(value, axis.minimum, maximum);
  const std::int64_t def = axis.default_value;
  std::int64_t result = 0;
  if (v > def)
    result = fixed_div(v - def, maximum - def);
  else if (v < def)
    result = -std::int64_t(fixed_div(def - v, def - axis.minimum));
  return static_cast<std::int32_t>(std::clamp(result, -one, one));
}

// Maps one 16.16 coordinate through a segment map of `count` pairs at `at`.
std::int32_t apply_segment_map(const sfnt::Reader& map, std::size_t count, std::int32_t coord) {
  std::int64_t prev_from = 0;
  std::int64_t prev_to = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::int64_t from = std::int64_t(*map.i16(4 * i)) * 4;
    const std::int64_t to = std::int64_t(*map.i16(4 * i + 2)) * 4;
    if (from == coord) return static_cast<std::int32_t>(to);
    if (from > coord) {
      if (i == 0) return coord;
      return saturate(prev_to + mul_div(to - prev_to, coord - prev_from, from - prev_from));
    }
    prev_from = from;
    prev_to = to;
  }
  return coord;
}

struct DeltaSetIndex {
  std::uint32_t outer = 0;
  std::uint32_t inner = 0;
};

std::optional<DeltaSetIndex> delta_set_index(const sfnt::Reader& map, std::size_t i) {
  auto format = map.u8(0);
  auto entry_format = map.u8(1);
  if (!format || !entry_format || *format > 1) return std::nullopt;
  std::optional<std::uint32_t> count = *format == 0 ? std::optional<std::uint32_t>(map.u16(2)) : map.u32(2);
  if (!count || *count == 0) return std::nullopt;
  const std::size_t data = *format == 0 ? 4 : 6;
  const std::size_t entry_size = ((*entry_format & 0x30) >> 4) + 1;
  const unsigned inner_bits = (*entry_format & 0x0F) + 1u;
  const std::size_t at = data + std::min<std::size_t>(i, *count - 1) * entry_size;
  if (!map.has(at, entry_size)) return std::nullopt;
  std::uint32_t entry = 0;
  for (std::size_t k = 0; k < entry_size; ++k) entry = (entry << 8) | *map.u8(at + k);
  return DeltaSetIndex{entry >> inner_bits, entry & ((1u << inner_bits) - 1)};
}

// The delta of one item of an item variation store at F2Dot14 coordinates.
std::optional<double> evaluate_delta(const sfnt::Reader& store, DeltaSetIndex index,
                                     std::span<const std::int32_t> coords) {
  auto region_list_offset = store.u32(2);
  auto data_count = store.u16(6);
  if (store.u16(0) != 1 || !region_list_offset || !data_count || index.outer >= *data_count) return std::nullopt;
  auto data_offset = store.u32(8 + 4 * std::size_t(index.outer));
  if (!data_offset) return std::nullopt;
  const sfnt::Reader regions = store.from(*region_list_offset);
  const sfnt::Reader data = store.from(*data_offset);
  auto region_axes = regions.u16(0);
  auto region_count = regions.u16(2);
  auto item_count = data.u16(0);
  auto word_field = data.u16(2);
  auto column_count = data.u16(4);
  if (!region_axes || !region_count || !item_count || !word_field || !column_count) return std::nullopt;
  if (index.inner >= *item_count) return std::nullopt;
  const bool long_words = (*word_field & 0x8000) != 0;
  const std::size_t word_count = std::min<std::size_t>(*word_field & 0x7FFF, *column_count);
  const std::size_t word_size = long_words ? 4 : 2;
  const std::size_t short_size = long_words ? 2 : 1;
  const std::size_t row_size = word_count * word_size + (*column_count - word_count) * short_size;
  const std::size_t row = 6 + 2 * std::size_t(*column_count) + index.inner * row_size;
  if (!data.has(row, row_size)) return std::nullopt;
  double delta = 0;
  std::size_t at = row;
  for (std::size_t column = 0; column < *column_count; ++column) {
    double value = 0;
    if (column < word_count) {
      value = long_words ? double(*data.i32(at)) : double(*data.i16(at));
      at += word_size;
    } else {
      value = long_words ? double(*data.i16(at)) : double(static_cast<std::int8_t>(*data.u8(at)));
      at += short_size;
    }
    auto region = data.u16(6 + 2 * column);
    if (!region || *region >= *region_count) return std::nullopt;
    double scalar = 1;
    for (std::size_t axis = 0; axis < *region_axes && scalar != 0; ++axis) {
      const std::size_t record = 4 + (std::size_t(*region) * *region_axes + axis) * 6;
      auto start = regions.i16(record);
      auto peak = regions.i16(record + 2);
      auto end = regions.i16(record + 4);
      if (!start || !peak || !end) return std::nullopt;
      if (*start > *peak || *peak > *end) continue;
      if (*start < 0 && *end > 0 && *peak != 0) continue;
      if (*peak == 0) continue;
      const std::int32_t coord = axis < coords.size() ? coords[axis] : 0;
      if (coord < *start || coord > *end) {
        scalar = 0;
      } else if (coord != *peak) {
        scalar *= coord < *peak ? double(coord - *start) / double(*peak - *start)
                                : double(*end - coord) / double(*end - *peak);
      }
    }
    delta += scalar * value;
  }
  return delta;
}

void apply_avar(sfnt::Reader avar, std::span<std::int32_t> values) {
  auto major = avar.u16(0);
  auto minor = avar.u16(2);
  auto map_count = avar.u16(6);
  if (!major || !minor || !map_count) return;
  // Segment maps, walked from the first; where the walk stops, the axes from there on stay.
  std::size_t at = 8;
  bool maps_read = true;
  for (std::size_t i = 0; i < *map_count; ++i) {
    auto pairs = avar.u16(at);
    if (!pairs || !avar.has(at + 2, 4 * std::size_t(*pairs))) {
      maps_read = false;
      break;
    }
    if (i < values.size()) values[i] = apply_segment_map(avar.from(at + 2), *pairs, values[i]);
    at += 2 + 4 * std::size_t(*pairs);
  }
  if (*major == 1 && *minor == 0) return;
  if (!maps_read) return;
  auto index_map_offset = avar.u32(at);
  auto store_offset = avar.u32(at + 4);
  if (!index_map_offset || !store_offset || *store_offset == 0) return;
  const sfnt::Reader store = avar.from(*store_offset);
  std::vector<std::int32_t> coords(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) coords[i] = (values[i] + 2) >> 2;
  for (std::size_t i = 0; i < values.size(); ++i) {
    DeltaSetIndex index{0, static_cast<std::uint32_t>(i)};
    if (*index_map_offset != 0) {
      auto found = delta_set_index(avar.from(*index_map_offset), i);
      if (!found) continue;
      index = *found;
    }
    auto delta = evaluate_delta(store, index, coords);
    if (!delta) continue;
    const double scaled = std::round(*delta * 4);
    const std::int32_t step =
        std::isfinite(scaled) ? saturate(static_cast<std::int64_t>(std::clamp(scaled, -9.3e18, 9.3e18))) : 0;
    values[i] = static_cast<std::int32_t>(std::clamp(std::int64_t(values[i]) + step, -one, one));
  }
}

}  // namespace

std::int32_t to_fixed_16_16(double value) noexcept {
  if (std::isnan(value)) return 0;
  const double scaled = std::round(value * 65536.0);
  if (scaled >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (scaled <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(scaled);
}

void normalize_axis_locations(std::span<const std::uint8_t> fvar, std::optional<std::span<const std::uint8_t>> avar,
                              std::span<const VariationSetting> settings, std::span<std::int16_t> out) {
  std::fill(out.begin(), out.end(), std::int16_t{0});
  auto axes = read_fvar_axes(fvar);
  if (!axes) return;
  const std::size_t n = std::min(out.size(), axes->size());
  // Up to 64 axes stay on the stack.
  std::int32_t inline_values[64] = {};
  std::vector<std::int32_t> heap_values;
  std::span<std::int32_t> values(inline_values, n <= 64 ? n : 0);
  if (n > 64) {
    heap_values.assign(n, 0);
    values = heap_values;
  }
  for (const auto& setting : settings) {
    for (std::size_t i = 0; i < n; ++i) {
      if ((*axes)[i].tag == setting.tag) values[i] = default_normalization((*axes)[i], setting.value);
    }
  }
  if (avar) apply_avar(sfnt::Reader(*avar), values);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::int16_t>((values[i] + 2) >> 2);
}

void normalize_axis_location(std::span<const std::uint8_t> fvar, std::optional<std::span<const std::uint8_t>> avar,
                             VariationSetting setting, std::span<std::int16_t> out) {
  normalize_axis_locations(fvar, avar, std::span(&setting, 1), out);
}

std::vector<std::int16_t> normalize_variation_location(const FontData& font, std::span<const AxisValue> settings) {
  auto face = sfnt::read_face(font.blob.bytes(), font.index);
  if (!face) return {};
  auto fvar = face->table(sfnt::tag("fvar"));
  if (!fvar) return {};
  auto axes = read_fvar_axes(fvar->bytes());
  if (!axes || axes->empty()) return {};
  std::vector<VariationSetting> fixed;
  fixed.reserve(settings.size());
  for (const auto& setting : settings) fixed.push_back({setting.tag, to_fixed_16_16(setting.value)});
  std::vector<std::int16_t> out(axes->size());
  std::optional<std::span<const std::uint8_t>> avar;
  if (auto table = face->table(sfnt::tag("avar"))) avar = table->bytes();
  normalize_axis_locations(fvar->bytes(), avar, fixed, out);
  return out;
}

}  // namespace lumivale::text
