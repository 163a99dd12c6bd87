// Geometry of what the canvas draws over the slide and of what lies under the
// pointer before a gesture starts: the handles of a selected element, which
// handle, edge, line end or table column boundary the pointer grabs, the
// text frames and slide rectangle in view coordinates, and where the
// assistant's badge goes so that it covers no text.
//
//   const core::Transform shown = transform_in_view(element.transform, view);
//   switch (handle_hit_test(shown, pointer, ui_scale)) { ... }
//
// View coordinates are device pixels; `scale` is the UI scale factor.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "lumivale/core/geometry/geometry.hpp"
#include "lumivale/core/model/values.hpp"
#include "lumivale/editor/session/interaction.hpp"
#include "lumivale/editor/view/view.hpp"

namespace lumivale::core {
struct Slide;
struct TableElement;
}  // namespace lumivale::core

namespace lumivale::text {
class FontCollection;
class Layout;
}  // namespace lumivale::text

namespace lumivale::editor {

struct HandlePoint {
  Point point;
  HandleKind kind = HandleKind::none;
  friend bool operator==(const HandlePoint&, const HandlePoint&) = default;
};

struct TextFramesOverlay {
  std::vector<Rect> text_frames;  // rotation ignored, slide order
  Point slide_origin;
  core::Size slide_size;
};

struct BadgeTrack {
  std::optional<Rect> from;
  std::optional<Rect> to;
  double progress = 0.0;
};

struct BadgePlacement {
  Point position;
  bool clear = false;  // a place overlapping no text on the slide was found
  friend bool operator==(const BadgePlacement&, const BadgePlacement&) = default;
};

struct ColumnEdgeHit {
  bool found = false;
  std::size_t boundary = 0;  // between columns boundary − 1 and boundary
  friend bool operator==(const ColumnEdgeHit&, const ColumnEdgeHit&) = default;
};

// A point (slide or view) in the element's unrotated frame, origin at its top-left corner.
Point local_point(const core::Transform& transform, Point point);
// x and y mapped through the view, w and h times the zoom, rotation kept.
core::Transform transform_in_view(const core::Transform& transform, const PanZoom& view);

// Elements under 10 × scale on their short side show the two handles of their
// long axis; others their four corners pushed out by half a pixel, and the
// rotation handle from 24 × scale.
std::vector<HandlePoint> selection_handle_points(const core::Transform& view_transform, double scale);
HandleKind handle_hit_test(const core::Transform& view_transform, Point pointer, double scale);
HandleKind line_endpoint_hit(const core::Transform& line_transform, Point pointer, double scale);
// Interior boundaries only.
ColumnEdgeHit table_column_edge_hit(const core::Transform& view_transform, const core::TableElement& table,
                                    Point pointer, double scale);
// From the pointer to the exact point the handle grabs: a corner itself, an
// edge where the pointer lies along it.
Point handle_grab_offset(const core::Transform& transform, HandleKind kind, Point pointer);
Point corner_badge_anchor(const core::Transform& view_transform, double size);
core::Color selection_accent_color(double t);

TextFramesOverlay text_frames_in_view(const core::Slide& slide, const PanZoom& view);
// Rotation 0; none for fewer than two of the elements on the slide.
std::optional<core::Transform> elements_bounds_in_view(const core::Slide& slide, std::span<const core::ElementId> ids,
                                                       const PanZoom& view);

// One line in "Sora" (else the system UI font, else sans-serif) at 11.5 ×
// scale points, weight 600.
text::Layout overlay_label_layout(std::string_view label, double scale, const text::FontCollection& fonts);
core::Size overlay_label_size(std::string_view label, double scale, const text::FontCollection& fonts);

BadgePlacement place_badge_clear(const Rect& rect, core::Size label, const TextFramesOverlay& overlay, double scale);
BadgePlacement assistant_badge_position(Point point, const BadgeTrack& track, core::Size label,
                                        const TextFramesOverlay& overlay, double scale);

}  // namespace lumivale::editor
