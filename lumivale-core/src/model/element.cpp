#include "lumivale/core/model/element.hpp"

#include <cmath>
#include <numbers>
#include <type_traits>

namespace lumivale::core {

static_assert(std::is_nothrow_move_constructible_v<decltype(ElementKind::value)> &&
              std::is_nothrow_move_assignable_v<decltype(ElementKind::value)>);
ElementKind::ElementKind(const ElementKind& other) = default;
ElementKind::ElementKind(ElementKind&& other) noexcept = default;
ElementKind& ElementKind::operator=(const ElementKind& other) = default;
ElementKind& ElementKind::operator=(ElementKind&& other) noexcept = default;
ElementKind::~ElementKind() = default;

namespace {

std::vector<PathCommand> polygon(std::initializer_list<std::pair<double, double>> points) {
  std::vector<PathCommand> commands;
  commands.reserve(points.size() + 1);
  bool first = true;
  for (auto [x, y] : points) {
    if (first) {
      commands.emplace_back(MoveTo{x, y});
      first = false;
    } else {
      commands.emplace_back(LineTo{x, y});
    }
  }
  commands.emplace_back(Close{});
  return commands;
}

std::vector<PathCommand> ellipse() {
  constexpr double k = 0.2761423749153967;  // half of 4(sqrt 2 - 1)/3
  return {MoveTo{0.5, 0},
          CubicTo{0.5 + k, 0, 1, 0.5 - k, 1, 0.5},
          CubicTo{1, 0.5 + k, 0.5 + k, 1, 0.5, 1},
          CubicTo{0.5 - k, 1, 0, 0.5 + k, 0, 0.5},
          CubicTo{0, 0.5 - k, 0.5 - k, 0, 0.5, 0},
          Close{}};
}

std::vector<PathCommand> star() {
  std::vector<PathCommand> commands;
  for (int i = 0; i < 10; ++i) {
    double angle = (-90.0 + 36.0 * i) * std::numbers::pi / 180.0;
    double radius = i % 2 == 0 ? 0.5 : 0.5 * 0.382;
    double x = 0.5 + radius * std::cos(angle);
    double y = 0.5 + radius * std::sin(angle);
    if (i == 0) {
      commands.emplace_back(MoveTo{x, y});
    } else {
      commands.emplace_back(LineTo{x, y});
    }
  }
  commands.emplace_back(Close{});
  return commands;
}

template <typename T>
bool same_optional(const std::optional<T>& a, const std::optional<T>& b) {
  return a.has_value() == b.has_value() && (!a || *a == *b);
}

constexpr std::string_view known_tags[] = {"text", "shape", "image", "chart", "decor", "icon", "table"};

}  // namespace

std::string_view element_kind_tag(const ElementKind& kind) {
  if (const auto* known = kind.known()) return known_tags[known->index()];
  const auto& object = std::get<UnknownElementKind>(kind.value).object;
  if (const auto* tag = object.find("type"); tag != nullptr && tag->is_string()) return tag->as_string();
  return {};
}

std::optional<std::vector<PathCommand>> shape_outline(const ShapeElement& shape) {
  using Known = ShapeKind::Known;
  switch (shape.shape.known) {
    case Known::Rectangle:
      return polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    case Known::Ellipse:
      return ellipse();
    case Known::Line:
      return std::nullopt;
    case Known::Triangle:
      return polygon({{0.5, 0}, {1, 1}, {0, 1}});
    case Known::Arrow:
      return polygon({{0, 0.25}, {0.6, 0.25}, {0.6, 0}, {1, 0.5}, {0.6, 1}, {0.6, 0.75}, {0, 0.75}});
    case Known::Star:
      return star();
    case Known::Path:
      if (!shape.path) return std::nullopt;
      return shape.path->commands;
    case Known::Custom:
      return std::nullopt;
  }
  return std::nullopt;
}

bool same_run_style(const TextRun& a, const TextRun& b) {
  // Optional floats compare as numbers, so NaN equals nothing.
  return same_optional(a.italic, b.italic) && same_optional(a.weight, b.weight) && same_optional(a.color, b.color) &&
         same_optional(a.size, b.size) && same_optional(a.tracking, b.tracking) && same_optional(a.link, b.link) &&
         same_optional(a.underline, b.underline) && a.highlight == b.highlight;
}

// Out of line: comparing every alternative is a lot of code, compiled once here.
bool operator==(const KnownElementKind&, const KnownElementKind&) = default;
bool operator==(const ElementKind&, const ElementKind&) = default;

}  // namespace lumivale::core
