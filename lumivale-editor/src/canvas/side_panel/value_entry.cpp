#include "lumivale/editor/side_panel/value_entry.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "lumivale/core/geometry/geometry.hpp"
#include "lumivale/core/text/text_util.hpp"

namespace lumivale::editor {

NumberEntry parse_number_entry(std::string_view text) {
  text = core::trim_unicode_whitespace(text);
  constexpr std::string_view degree = "\xC2\xB0";
  if (text.ends_with("pt")) {
    text.remove_suffix(2);
  } else if (text.ends_with(degree)) {
    text.remove_suffix(degree.size());
  }
  text = core::trim_unicode_whitespace(text);
  if (text.empty()) return std::unexpected(NumberEntryError::Empty);
  std::string number(text);
  for (char& c : number) {
    const bool allowed = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == ',' || c == 'e' || c == 'E';
    if (!allowed) return std::unexpected(NumberEntryError::Invalid);
    if (c == ',') c = '.';
  }
  const auto value = core::parse_number_text(number);
  if (!value || !std::isfinite(*value)) return std::unexpected(NumberEntryError::Invalid);
  return *value;
}

CommonValue common_value(std::span<const std::optional<double>> values) {
  if (values.empty() || std::ranges::any_of(values, [](const auto& v) { return !v.has_value(); })) return {};
  const double first = *values.front();
  const bool same = std::ranges::all_of(values, [&](const auto& v) { return std::abs(*v - first) <= 1e-9; });
  if (!same) return {CommonValue::Kind::Mixed, 0.0};
  return {CommonValue::Kind::Same, first};
}

std::vector<ElementBounds> distribution_bounds(std::span<const core::Element> elements) {
  std::vector<ElementBounds> out;
  out.reserve(elements.size());
  for (const core::Element& element : elements) {
    const core::Transform& t = element.transform;
    const auto* shape = element.kind.as<core::ShapeElement>();
    if (!shape || !shape->shape.is(core::ShapeKind::Known::Line)) {
      out.push_back({&element, core::rotated_bounds(t)});
      continue;
    }
    // The segment through the middle of the left and right edges, turned with the box.
    core::Point a{t.x, t.y + t.h / 2.0};
    core::Point b{t.x + t.w, t.y + t.h / 2.0};
    if (t.rotation != 0.0) {
      a = core::unit_point_to_slide(t, {0.0, 0.5});
      b = core::unit_point_to_slide(t, {1.0, 0.5});
    }
    const double x = std::min(a.x, b.x);
    const double y = std::min(a.y, b.y);
    out.push_back({&element, core::Rect{x, y, std::max(a.x, b.x) - x, std::max(a.y, b.y) - y}});
  }
  return out;
}

}  // namespace lumivale::editor
