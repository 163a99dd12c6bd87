// The painter that draws into a vector scene: what the window, thumbnails and
// exports paint through. It only records; the renderer draws the scene later.
//
//   VectorScene scene;
//   ScenePainter painter = new_painter_with_scale(scene, images, 2.0);
//   paint_slide_elements(slide, std::nullopt, text, painter);
//   for (const ImageIssue& issue : take_over_budget_images(images)) ...
//
// The painter borrows the scene and the image store for its whole life. It
// counts the pixels of the distinct images it draws against a budget of 2^25
// and records `OverBudget` once the total passes it (the image is still
// drawn); a new scene needs a new painter.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

#include "lumivale/render/paint/cached_image.hpp"
#include "lumivale/render/paint/image_store.hpp"
#include "lumivale/render/paint/painter.hpp"
#include "lumivale/render/paint/vector_scene.hpp"

namespace lumivale::render {

// Distinct image pixels one scene may hold: the back end's image atlas.
inline constexpr std::uint64_t scene_image_pixel_budget = 33'554'432;

// Paints what lies behind a glass panel; receives the scene and the panel's
// outline in output coordinates.
using BackdropHook = std::function<void(VectorScene& scene, const Path& outline)>;

class ScenePainter : public Painter {
 public:
  ScenePainter(VectorScene& scene, const ImageStore& images, double scale = 1.0);

  void fill_rounded_rect(const core::Rect& rect, const core::Transform& transform, core::Color color,
                         double radius) override;
  void stroke_rounded_rect(const core::Rect& rect, const core::Transform& transform, const core::Stroke& stroke,
                           double radius) override;
  void fill_ellipse(const core::Rect& rect, const core::Transform& transform, core::Color color) override;
  void stroke_ellipse(const core::Rect& rect, const core::Transform& transform, const core::Stroke& stroke) override;
  void fill_polygon(std::span<const core::Point> points, const core::Transform& transform, core::Color color) override;
  void stroke_polygon(std::span<const core::Point> points, const core::Transform& transform,
                      const core::Stroke& stroke) override;
  void stroke_line(double x0, double y0, double x1, double y1, const core::Stroke& stroke) override;
  void stroke_polyline(std::span<const core::Point> points, const core::Transform& transform,
                       const core::Stroke& stroke) override;
  void fill_rounded_rect_gradient(const core::Rect& rect, const core::Transform& transform,
                                  const core::Gradient& gradient, double radius) override;
  void fill_ellipse_gradient(const core::Rect& rect, const core::Transform& transform,
                             const core::Gradient& gradient) override;
  void fill_polygon_gradient(std::span<const core::Point> points, const core::Rect& box,
                             const core::Transform& transform, const core::Gradient& gradient) override;
  void fill_path(const core::PathData& path, const core::Rect& box, const core::Transform& transform,
                 core::Color color) override;
  void stroke_path(const core::PathData& path, const core::Rect& box, const core::Transform& transform,
                   const core::Stroke& stroke, const Dash& dash) override;
  void fill_circle_segment(const PieSegment& segment) override;
  void draw_image_with(const ImageDraw& image) override;
  void draw_glyph_run(const GlyphRunDraw& run) override;
  void fill_blurred_rounded_rect(const core::Rect& rect, double radius, core::Color color, double std_dev) override;
  void push_clip_rounded_rect(const core::Rect& rect, double radius) override;
  void push_clip_path(const core::PathData& path, const core::Rect& box, const core::Transform& transform) override;
  void pop_clip() override;
  void push_transform(double dx, double dy, double scale) override;
  void pop_transform() override;
  // Pushes current x m for any affine m.
  void push_affine_transform(const Affine& m);
  void paint_backdrop(const core::Rect& rect, double radius) override;
  void begin_group(const core::Rect& rect) override;
  void end_group_with_fade(const core::Rect& rect, std::span<const FadeRect> fades) override;

  // The glass-panel painting of the application; none until set.
  void set_backdrop_hook(BackdropHook hook) { backdrop_hook_ = std::move(hook); }

  // The last entry of the stack, the identity when it is empty.
  Affine current_transform() const { return transforms_.empty() ? Affine::identity() : transforms_.back(); }
  const std::vector<Affine>& transform_stack() const { return transforms_; }
  VectorScene& scene() const { return scene_; }
  const ImageStore& image_store() const { return images_; }
  double scale() const { return scale_; }
  std::uint64_t image_pixel_total() const { return image_pixels_; }

 private:
  Affine element_transform(const core::Transform& transform) const;

  std::vector<Affine> transforms_;
  VectorScene& scene_;
  const ImageStore& images_;
  std::unordered_set<std::uint64_t> images_in_scene_;
  double scale_ = 1.0;
  std::uint64_t image_pixels_ = 0;
  BackdropHook backdrop_hook_;
};

// The layer mix of an image's blend mode.
Mix blend_mix(core::BlendMode blend);

ScenePainter new_painter(VectorScene& scene, const ImageStore& images);
ScenePainter new_painter_with_scale(VectorScene& scene, const ImageStore& images, double scale);

// ---- Cached layers ----
//
// Content that repeats from frame to frame (a slide on the canvas, a
// thumbnail) is painted directly the first time a key is seen, rendered into
// a texture-backed image the second consecutive time, and drawn from that
// image from then on; a change of position, scale, size or rectangle starts
// over:
//
//   CachedLayer layer;  // lives as long as the content
//   paint_cached_layer(painter, layer, {0, 0, 960, 540}, 1.0f, [&](Painter& p) { paint_slide(p); });

// Device coordinates a cached layer may reach on both axes.
inline constexpr double max_cached_layer_coordinate = 8192.0;

struct LayerKey {
  core::Rect rect;  // in the painter's current space
  Affine matrix;    // the current transform
  // Device pixel bounds.
  std::uint32_t x0 = 0;
  std::uint32_t y0 = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const LayerKey&, const LayerKey&) = default;
};

struct CachedLayer {
  std::optional<LayerKey> candidate;   // the key of the last call that painted directly
  std::optional<LayerKey> cached_key;  // the key `texture` was rendered for
  std::optional<CachedImage> texture;
};

using LayerContent = std::function<void(Painter&)>;

// The key of `rect` under `matrix`; none when the layer cannot be cached: an
// empty rectangle, a mirrored or flattened matrix, bounds left of or above the
// origin without rotation, or beyond 8192 device pixels.
std::optional<LayerKey> cached_layer_key(const core::Rect& rect, const Affine& matrix);
// Paints `content` inside `rect` of the current space at `opacity` (clamped to
// 0..1; nothing at 0), through `layer` when it can.
void paint_cached_layer(ScenePainter& painter, CachedLayer& layer, const core::Rect& rect, float opacity,
                        const LayerContent& content);
void paint_cached_layer_opaque(ScenePainter& painter, CachedLayer& layer, const core::Rect& rect,
                               const LayerContent& content);

// The outline of a rounded rectangle with its corner arcs as cubic curves
// within `tolerance`.
Path rounded_rect_path(const RoundedRectShape& shape, double tolerance);

}  // namespace lumivale::render
