// The painter that writes one PDF page: every painter call becomes content
// stream operations, and opacity becomes graphics states shared through the
// export's `PdfDocument`.
//
//   PdfPagePainter page(document, slide.size);     // content in slide units, y down
//   page.fill_rounded_rect(rect, transform, color, 8.0);
//   // q, /Gs0 gs when not opaque, the element's turn as cm, r g b rg, the outline, f, Q
//
// Every painting has its own "q"/"Q" pair and writes nothing when it would be
// invisible (alpha 0, a stroke not wider than 0) or when one of its numbers is
// not finite as a 32-bit real. Clips stay open until `pop_clip`; their points
// are written already transformed, with no "cm". Glyph runs become text
// (text_painting.hpp). Gradients are shadings clipped to the shape
// (shading.hpp), a gradient no shading can draw filling in its first stop's
// colour; images and blurred shadows are image XObjects shared by the whole
// document (images.hpp).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lumivale/render/paint/painter.hpp"
#include "lumivale/render/pdf/document.hpp"

namespace lumivale::pdf {
class Content;
}  // namespace lumivale::pdf

namespace lumivale::render::pdf {

class PathWriter;

// The resources a page's content refers to, by kind.
struct PdfPageResources {
  PdfResourceMap font;
  PdfResourceMap xobject;
  PdfResourceMap ext_g_state;
  PdfResourceMap shading;
};

class PdfPagePainter final : public Painter {
 public:
  // Over the document for a page of that size (the page box), with an empty
  // content stream and transform stack.
  PdfPagePainter(PdfDocument& document, core::Size page);
  ~PdfPagePainter() override;
  PdfPagePainter(const PdfPagePainter&) = delete;
  PdfPagePainter& operator=(const PdfPagePainter&) = delete;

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
  void paint_backdrop(const core::Rect& rect, double radius) override;
  void begin_group(const core::Rect& rect) override;
  void end_group_with_fade(const core::Rect& rect, std::span<const FadeRect> fades) override;

  // Writes "/GsN gs" for the alpha and blend mode, creating the document's
  // graphics state on first use and listing it among the page's resources;
  // nothing for opaque normal painting. False when no object number is left.
  bool use_graphics_state(std::uint8_t alpha, core::BlendMode mode);
  // "a b c d e f cm", each coefficient within 1e-9 of an integer written as
  // that integer; nothing for the identity. False, nothing written, when a
  // coefficient is not finite as a 32-bit real.
  bool write_transform(const Affine& matrix);
  // "r g b rg", each byte / 255; the alpha is the graphics state's.
  bool write_fill_color(core::Color color);
  // The shape filled in the colour under the matrix: "q", graphics state,
  // "cm", "rg", the outline, "f", "Q".
  void fill_rounded_rect_with_color(const RoundedRectShape& shape, const Affine& matrix, core::Color color);
  void push_warning_once(PdfWarning warning) { document_.push_warning_once(std::move(warning)); }

  PdfDocument& document() { return document_; }
  const PdfPageResources& resources() const { return resources_; }
  PdfPageResources& resources() { return resources_; }
  // The last pushed transform, the identity when none is.
  Affine current_transform() const { return transforms_.empty() ? Affine::identity() : transforms_.back(); }

  lumivale::pdf::Content& content() { return *content_; }
  // The operations written so far, each ended by a line feed.
  std::string_view content_bytes() const;
  // Clips pushed and not yet popped.
  std::uint32_t save_level() const;

 private:
  // What one painting has added, to be taken back when it is refused.
  struct Undo;

  template <class Outline>
  void fill(const Affine& matrix, core::Color color, const Outline& outline);
  template <class Outline>
  void stroke(const Affine& matrix, const core::Stroke& stroke, const Dash& dash, const Outline& outline);
  // The gradient placed in `box`, clipped to the outline; `bounds` are the outline's.
  template <class Outline>
  void shade(const Affine& matrix, const core::Gradient& gradient, const core::Rect& box, const RectShape& bounds,
             const Outline& outline);
  void fill_path_elements(const Path& path, const Affine& matrix, core::Color color);
  void stroke_path_elements(const Path& path, const Affine& matrix, const core::Stroke& stroke, const Dash& dash);
  void write_clip_path(const Path& path);
  Affine element_matrix(const core::Transform& transform) const;
  void register_resource(PdfResourceMap& map, const std::string& name, std::int32_t object);
  Undo begin_painting();
  // Keeps what was written when `ok`, otherwise drops it.
  void end_painting(const Undo& undo, bool ok);

  std::unique_ptr<lumivale::pdf::Content> content_;
  std::vector<Affine> transforms_;
  PdfDocument& document_;
  PdfPageResources resources_;
  core::Size page_;
  // Resource entries the painting under way added.
  std::vector<std::pair<PdfResourceMap*, std::string>> added_resources_;
};

}  // namespace lumivale::render::pdf
