// What the pointer and the crop gesture are doing on the canvas: the records
// the editor state holds while a press, a drag or a crop is under way.
// Positions are slide units unless said otherwise.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "lumivale/core/geometry/geometry.hpp"
#include "lumivale/core/model/table.hpp"
#include "lumivale/core/model/values.hpp"

namespace lumivale::editor {

using Point = core::Point;
using Rect = core::Rect;

// What lies under the pointer.
enum class HandleKind : std::uint8_t {
  top_left = 0,
  top = 1,
  top_right = 2,
  right = 3,
  bottom_right = 4,
  bottom = 5,
  bottom_left = 6,
  left = 7,
  rotate = 8,
  line_start = 9,
  line_end = 10,
  none = 11,
};

// Slide to view: view = slide x scale + offset.
struct ViewTransform {
  double offset_x = 0.0;
  double offset_y = 0.0;
  double scale = 1.0;
  friend bool operator==(const ViewTransform&, const ViewTransform&) = default;
};

namespace pointer {
struct Idle {
  friend bool operator==(const Idle&, const Idle&) = default;
};
struct Move {
  bool deferred = false;
  Point press_point;
  core::ElementId element;
  Point offset;  // the element's position minus the press point
  friend bool operator==(const Move&, const Move&) = default;
};
struct Resize {
  HandleKind handle = HandleKind::none;
  core::Transform frame;
  core::ElementId element;
  Point grab;
  friend bool operator==(const Resize&, const Resize&) = default;
};
struct Rotate {
  core::Transform frame;
  core::ElementId element;
  friend bool operator==(const Rotate&, const Rotate&) = default;
};
struct LineEndpoint {
  HandleKind handle = HandleKind::line_start;
  core::Transform frame;
  core::ElementId element;
  friend bool operator==(const LineEndpoint&, const LineEndpoint&) = default;
};
struct PressFrame {
  core::ElementId element;
  core::Transform frame;
  friend bool operator==(const PressFrame&, const PressFrame&) = default;
};
struct GroupResize {
  HandleKind handle = HandleKind::none;
  Rect box;
  Point grab;
  std::vector<PressFrame> press_frames;  // selection order
  friend bool operator==(const GroupResize&, const GroupResize&) = default;
};
struct AreaSelect {
  bool additive = false;
  Point press_point;
  std::vector<core::ElementId> press_selection;
  bool started = false;
  Point current_point;
  friend bool operator==(const AreaSelect&, const AreaSelect&) = default;
};
struct ColumnResize {
  std::size_t boundary = 0;
  std::vector<core::Column> press_columns;
  core::ElementId element;
  Point press_point;
  friend bool operator==(const ColumnResize&, const ColumnResize&) = default;
};
}  // namespace pointer

// The canvas pointer interaction started by a press; the index is its tag.
using PointerInteraction =
    std::variant<pointer::Idle, pointer::Move, pointer::Resize, pointer::Rotate, pointer::LineEndpoint,
                 pointer::GroupResize, pointer::AreaSelect, pointer::ColumnResize>;

// 0 to 7 are the dragged handle of the crop frame (as `HandleKind`).
enum class GestureMode : std::uint8_t { PanImage = 11, CropOpen = 12, NoGesture = 13 };

// The crop gesture, in the image element's own unrotated frame.
struct Gesture {
  Rect image_rect;
  Rect crop_rect;
  Rect initial_image_rect;
  Rect initial_crop_rect;
  core::ElementId element;
  Point pivot;
  Point min_crop_size;  // x: width, y: height
  double rotation = 0.0;
  Point press_point;
  Rect press_image_rect;
  Rect press_crop_rect;
  GestureMode mode = GestureMode::NoGesture;

  bool idle() const noexcept { return mode == GestureMode::NoGesture; }
  friend bool operator==(const Gesture&, const Gesture&) = default;
};

// The two rectangles as shown on the slide: centres turned about the pivot.
core::Transform crop_image_transform(const Gesture& session);
core::Transform crop_rect_transform(const Gesture& session);
// The window as fractions of the image; none when it is the whole image.
std::optional<core::Rect> crop_to_fractions(const Gesture& session);

// A guide line shown while a drag snaps.
struct SnapGuide {
  enum class Orientation : std::uint8_t { Vertical, Horizontal };
  double position = 0.0;  // x of a vertical line, y of a horizontal one
  double start = 0.0;
  double end = 0.0;
  Orientation orientation = Orientation::Vertical;
  friend bool operator==(const SnapGuide&, const SnapGuide&) = default;
};

// A selected range of a table's cells; either corner may be the larger.
struct TableCellSelection {
  core::ElementId table;
  core::CellPosition anchor;
  core::CellPosition focus;
  friend bool operator==(const TableCellSelection&, const TableCellSelection&) = default;
};

}  // namespace lumivale::editor
