// The vector scene: our display list of what a frame draws. Painters append
// fills and strokes of shapes with a solid, gradient or image brush, layers
// (blend, alpha, clip) and their pops, blurred rounded rectangles and glyph
// runs; the renderer replays the list, and `append` copies one scene into
// another under a matrix (thumbnails, headless frames).
//
//   VectorScene scene;
//   scene.fill(Affine::identity(), RectShape{0, 0, 10, 10}, Color{255, 0, 0, 255});
//   scene.push_layer(Mix::Clip, Compose::SourceOver, 1.0f, Affine::identity(), clip);
//   ...
//   scene.pop_layer();
//
// Scenes compare equal command by command and print as text (`dump`), which
// is how the painting tests look at them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "lumivale/core/model/style.hpp"
#include "lumivale/render/paint/affine.hpp"
#include "lumivale/render/paint/image_data.hpp"
#include "lumivale/text/font_data.hpp"

namespace lumivale::render {

// A path in the coordinates it is drawn in, made of the model's path commands.
struct Path {
  std::vector<core::PathCommand> elements;

  void move_to(double x, double y) { elements.push_back(core::MoveTo{x, y}); }
  void line_to(double x, double y) { elements.push_back(core::LineTo{x, y}); }
  void cubic_to(double x1, double y1, double x2, double y2, double x, double y) {
    elements.push_back(core::CubicTo{x1, y1, x2, y2, x, y});
  }
  void close() { elements.push_back(core::Close{}); }
  bool empty() const { return elements.empty(); }

  friend bool operator==(const Path&, const Path&) = default;
};

// The rectangle between two corners, taken as they come.
struct RectShape {
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
  friend constexpr bool operator==(const RectShape&, const RectShape&) = default;
};

// Four equal corner radii.
struct RoundedRectShape {
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
  double radius = 0.0;
  friend constexpr bool operator==(const RoundedRectShape&, const RoundedRectShape&) = default;
};

// Axes along x and y.
struct EllipseShape {
  double cx = 0.0, cy = 0.0, rx = 0.0, ry = 0.0;
  friend constexpr bool operator==(const EllipseShape&, const EllipseShape&) = default;
};

// A pie slice (inner radius 0) or an annular segment; angles in radians from
// +x, positive clockwise on screen.
struct CircleSegmentShape {
  double cx = 0.0, cy = 0.0;
  double outer_radius = 0.0;
  double inner_radius = 0.0;
  double start_angle = 0.0;
  double sweep_angle = 0.0;
  friend constexpr bool operator==(const CircleSegmentShape&, const CircleSegmentShape&) = default;
};

using Shape = std::variant<RectShape, RoundedRectShape, EllipseShape, CircleSegmentShape, Path>;

struct LinearGradientLine {
  core::Point start;
  core::Point end;
  friend constexpr bool operator==(const LinearGradientLine&, const LinearGradientLine&) = default;
};

struct RadialGradientCircles {
  core::Point start_center;
  double start_radius = 0.0;
  core::Point end_center;
  double end_radius = 0.0;
  friend constexpr bool operator==(const RadialGradientCircles&, const RadialGradientCircles&) = default;
};

// A gradient placed in drawing coordinates; outside the stops the end colours
// extend (pad).
struct SceneGradient {
  std::variant<LinearGradientLine, RadialGradientCircles> geometry;
  std::vector<core::GradientStop> stops;  // in the model's order, offsets unchanged
  friend bool operator==(const SceneGradient&, const SceneGradient&) = default;
};

struct ImageBrush {
  ImageData image;
  float alpha = 1.0f;
  friend bool operator==(const ImageBrush&, const ImageBrush&) = default;
};

using Brush = std::variant<core::Color, SceneGradient, ImageBrush>;

enum class Join : std::uint8_t { Bevel, Miter, Round };
enum class Cap : std::uint8_t { Butt, Square, Round };

struct StrokeStyle {
  double width = 1.0;
  Join join = Join::Round;
  double miter_limit = 4.0;
  Cap start_cap = Cap::Round;
  Cap end_cap = Cap::Round;
  std::vector<double> dash_pattern;  // on, off, on, ...; empty: solid
  double dash_offset = 0.0;
  friend bool operator==(const StrokeStyle&, const StrokeStyle&) = default;
};

enum class Mix : std::uint8_t {
  Normal,    // paint over
  Multiply,  // darken by the content
  Screen,    // lighten by the content
  Clip,      // only clips: the layer's content is drawn as if no layer were open
};

enum class Compose : std::uint8_t {
  SourceOver,     // the layer is drawn over what is below
  DestinationIn,  // what is below keeps only as much as the layer covers (masks)
};

struct Glyph {
  std::uint32_t id = 0;
  float x = 0.0f;  // relative to the run's origin
  float y = 0.0f;
  friend constexpr bool operator==(const Glyph&, const Glyph&) = default;
};

struct FillCommand {
  Affine transform;
  Shape shape;
  Brush brush;
  std::optional<Affine> brush_transform;  // brush space to shape space
  friend bool operator==(const FillCommand&, const FillCommand&) = default;
};

struct StrokeCommand {
  StrokeStyle style;
  Affine transform;
  Shape shape;
  Brush brush;
  std::optional<Affine> brush_transform;
  friend bool operator==(const StrokeCommand&, const StrokeCommand&) = default;
};

struct PushLayerCommand {
  Mix mix = Mix::Normal;
  Compose compose = Compose::SourceOver;
  float alpha = 1.0f;
  Affine transform;
  Shape clip;
  friend bool operator==(const PushLayerCommand&, const PushLayerCommand&) = default;
};

struct PopLayerCommand {
  friend constexpr bool operator==(const PopLayerCommand&, const PopLayerCommand&) = default;
};

// The rounded rectangle convolved with a Gaussian; ink reaches 2.5 std_dev
// beyond the rectangle.
struct BlurredRoundedRectCommand {
  Affine transform;
  RectShape rect;
  core::Color color;
  double radius = 0.0;
  double std_dev = 0.0;
  friend bool operator==(const BlurredRoundedRectCommand&, const BlurredRoundedRectCommand&) = default;
};

struct GlyphRunCommand {
  text::FontData font;
  float font_size = 0.0f;
  Affine transform;                       // the run's origin and placement
  std::optional<Affine> glyph_transform;  // applied to each glyph's outline (synthetic slant)
  std::vector<std::int16_t> coords;       // normalised variation coordinates, 2.14
  Brush brush;
  std::vector<Glyph> glyphs;
  friend bool operator==(const GlyphRunCommand&, const GlyphRunCommand&) = default;
};

using SceneCommand = std::variant<FillCommand, StrokeCommand, PushLayerCommand, PopLayerCommand,
                                  BlurredRoundedRectCommand, GlyphRunCommand>;

// One image brush of a scene, as the budget and the texture cache see it.
struct SceneImage {
  std::uint64_t id = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool texture_backed = false;
  friend constexpr bool operator==(const SceneImage&, const SceneImage&) = default;
};

class VectorScene {
 public:
  // Nothing is recorded for a shape the renderer cannot encode: a non-finite
  // coordinate, or a path without a segment.
  void fill(const Affine& transform, Shape shape, Brush brush, std::optional<Affine> brush_transform = {});
  // As `fill`; a style of width 0 records nothing either.
  void stroke(const StrokeStyle& style, const Affine& transform, Shape shape, Brush brush,
              std::optional<Affine> brush_transform = {});
  // A clip the renderer cannot encode becomes an empty path: the layer hides
  // everything until its pop, and pushes and pops stay balanced.
  void push_layer(Mix mix, Compose compose, float alpha, const Affine& transform, Shape clip);
  void pop_layer();
  void draw_blurred_rounded_rect(const Affine& transform, const RectShape& rect, core::Color color, double radius,
                                 double std_dev);
  void draw_glyphs(GlyphRunCommand run);

  // Copies every command of `other` with `transform` applied before its own.
  void append(const VectorScene& other, const std::optional<Affine>& transform = {});
  void reset() { commands_.clear(); }

  const std::vector<SceneCommand>& commands() const { return commands_; }
  bool empty() const { return commands_.empty(); }
  // Every image brush, in scene order; an image drawn twice is listed twice.
  std::vector<SceneImage> images() const;

  friend bool operator==(const VectorScene&, const VectorScene&) = default;

 private:
  std::vector<SceneCommand> commands_;
};

// The shape's coordinates are all finite and a path has at least one segment.
bool encodable(const Shape& shape);

// One line per command, numbers in their shortest round-trip form:
//   fill [1 0 0 1 0 0] rounded_rect(0 0 100 50 r=25) solid(255 0 0 255)
std::string dump(const VectorScene& scene);
std::string dump(const Shape& shape);
std::string dump(const Affine& affine);

}  // namespace lumivale::render
