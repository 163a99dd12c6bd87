// Elements: everything a slide shows. An element is a box (`Transform`), a few
// common properties and a kind that says what it draws. A kind this version
// does not know is kept as its JSON object and written back unchanged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "lumivale/core/model/chart.hpp"
#include "lumivale/core/model/style.hpp"
#include "lumivale/core/model/table.hpp"
#include "lumivale/core/model/text_paragraph.hpp"
#include "lumivale/core/model/values.hpp"
#include "lumivale/json/value.hpp"

namespace lumivale::core {

enum class RunHighlightState { Inherit, None, Color };

// Inherit: the text's highlight applies; None: no highlight, whatever the
// text says; a colour: highlighted with it.
template <class C>
struct BasicRunHighlight {
  using State = RunHighlightState;
  State state = State::Inherit;
  C color;  // meaningful for State::Color only

  static constexpr BasicRunHighlight inherit() { return {}; }
  static constexpr BasicRunHighlight none() { return {State::None, {}}; }
  static constexpr BasicRunHighlight of(C color) { return {State::Color, std::move(color)}; }
  friend constexpr bool operator==(const BasicRunHighlight& a, const BasicRunHighlight& b) {
    return a.state == b.state && (a.state != State::Color || a.color == b.color);
  }
};

// The `link` of a template run: templates hold no links.
struct NoLink {
  friend constexpr bool operator==(NoLink, NoLink) = default;
};

template <class C>
using RunLink = std::conditional_t<std::is_same_v<C, Color>, std::optional<std::string>, NoLink>;

// A styled stretch of a text; an absent field leaves the text's value in force.
// In a template, `text` may be a reference.
template <class C>
struct BasicTextRun {
  std::string text;
  std::optional<bool> italic;
  std::optional<FontWeight> weight;
  std::optional<C> color;
  std::optional<float> size;
  std::optional<float> tracking;
  [[no_unique_address]] RunLink<C> link;
  std::optional<bool> underline;
  BasicRunHighlight<C> highlight;
  friend bool operator==(const BasicTextRun&, const BasicTextRun&) = default;
};

using RunHighlight = BasicRunHighlight<Color>;
using TextRun = BasicTextRun<Color>;

// A highlight keeps its colour only where it is meaningful.
template <class C, class F>
BasicRunHighlight<MappedColor<F, C>> map_colors(const BasicRunHighlight<C>& highlight, F&& f) {
  if (highlight.state != RunHighlightState::Color) return {.state = highlight.state, .color = {}};
  return {.state = highlight.state, .color = f(highlight.color)};
}

// A link survives only between runs that both hold links.
template <class C, class F>
BasicTextRun<MappedColor<F, C>> map_colors(const BasicTextRun<C>& run, F&& f) {
  using To = MappedColor<F, C>;
  BasicTextRun<To> out{.text = run.text,
                       .italic = run.italic,
                       .weight = run.weight,
                       .color = map_color(run.color, f),
                       .size = run.size,
                       .tracking = run.tracking,
                       .underline = run.underline,
                       .highlight = map_colors(run.highlight, f)};
  if constexpr (std::is_same_v<RunLink<C>, RunLink<To>>) out.link = run.link;
  return out;
}

struct TextElement {
  std::string content;
  std::string font_family;
  float font_size = 0.0f;
  FontWeight weight = FontWeight::Regular;
  Color color;
  TextAlign align = TextAlign::Left;
  bool justify = false;
  bool italic = false;
  std::optional<float> tracking;
  std::optional<float> line_height;
  VAlign valign = VAlign::Top;
  std::vector<TextRun> runs;
  std::optional<std::string> link;
  bool underline = false;
  std::optional<Color> highlight;
  std::vector<TextParagraph> paragraphs;
  friend bool operator==(const TextElement&, const TextElement&) = default;
};

struct ShapeElement {
  ShapeKind shape;
  std::optional<Color> fill;
  std::optional<Gradient> fill_gradient;
  std::optional<Stroke> stroke;
  std::optional<std::pair<double, double>> stroke_dash;  // dash, then gap; absent: solid
  std::optional<PathData> path;                          // outline of a `path` shape
  std::optional<Shadow> shadow;
  double corner_radius = 0.0;
  std::optional<std::string> link;
  std::optional<Marker> marker_start;
  std::optional<Marker> marker_end;
  friend bool operator==(const ShapeElement&, const ShapeElement&) = default;
};

struct ImageElement {
  std::string asset;  // path among the bundle's assets
  ImageFit fit = ImageFit::Fill;
  std::optional<Rect> crop;  // unit coordinates of the image
  std::optional<double> corner_radius;
  ImageMask mask = ImageMask::None;
  std::optional<ImageFilter> filter;
  BlendMode blend = BlendMode::Normal;
  std::optional<std::string> link;
  friend bool operator==(const ImageElement&, const ImageElement&) = default;
};

struct DecorElement {
  DecorMotif motif = DecorMotif::Topo;
  Color color;
  double stroke_width = 1.5;
  std::uint32_t density = 12;  // how often the motif's marks repeat across the box
  friend bool operator==(const DecorElement&, const DecorElement&) = default;
};

struct IconElement {
  std::string name;  // a built-in icon
  Color color;
  double stroke_width = 2.0;
  friend bool operator==(const IconElement&, const IconElement&) = default;
};

// The seven kinds this version knows, in tag order: text, shape, image, chart,
// decor, icon, table.
struct KnownElementKind
    : std::variant<TextElement, ShapeElement, ImageElement, ChartElement, DecorElement, IconElement, TableElement> {
  using variant::variant;
  friend bool operator==(const KnownElementKind&, const KnownElementKind&);
};

// A kind object with any other tag, stored exactly as read (tag included).
struct UnknownElementKind {
  json::Value object;
  friend bool operator==(const UnknownElementKind&, const UnknownElementKind&) = default;
};

struct ElementKind {
  std::variant<KnownElementKind, UnknownElementKind> value;

  ElementKind() = default;
  ElementKind(KnownElementKind known) : value(std::move(known)) {}        // NOLINT
  ElementKind(UnknownElementKind unknown) : value(std::move(unknown)) {}  // NOLINT
  template <typename Kind>
  requires std::is_constructible_v<KnownElementKind, Kind&&> ElementKind(Kind&& kind)
      : value(KnownElementKind(std::forward<Kind>(kind))) {}  // NOLINT
  // Out of line: copying and destroying every kind is a lot of code, compiled
  // once in element.cpp rather than in every file that copies an element.
  ElementKind(const ElementKind& other);
  ElementKind(ElementKind&& other) noexcept;
  ElementKind& operator=(const ElementKind& other);
  ElementKind& operator=(ElementKind&& other) noexcept;
  ~ElementKind();

  const KnownElementKind* known() const { return std::get_if<KnownElementKind>(&value); }
  KnownElementKind* known() { return std::get_if<KnownElementKind>(&value); }
  // The kind's record when it is of that type.
  template <typename T>
  const T* as() const;
  template <typename T>
  T* as();
  friend bool operator==(const ElementKind&, const ElementKind&);
};

// The tag of a kind: "text", "shape", ... or the unknown object's own "type".
std::string_view element_kind_tag(const ElementKind& kind);

struct Element {
  ElementId id;
  Transform transform;
  float opacity = 1.0f;
  bool locked = false;  // not picked by pointer hit tests
  std::optional<std::string> template_key;
  std::optional<Ulid> group;     // elements of one slide with the same value form a group
  std::optional<PathData> clip;  // unit coordinates of the element's box
  bool bleed = false;            // meant to run past the slide's edges
  ElementKind kind;
  friend bool operator==(const Element&, const Element&) = default;
};

// The outline of a shape in unit coordinates of its box; none for lines,
// custom kinds and path shapes without a path.
std::optional<std::vector<PathCommand>> shape_outline(const ShapeElement& shape);

// Same style, texts aside. NaN sizes compare unequal.
bool same_run_style(const TextRun& a, const TextRun& b);

template <typename T>
const T* ElementKind::as() const {
  const auto* kind = known();
  return kind ? std::get_if<T>(kind) : nullptr;
}

template <typename T>
T* ElementKind::as() {
  auto* kind = known();
  return kind ? std::get_if<T>(kind) : nullptr;
}

}  // namespace lumivale::core
