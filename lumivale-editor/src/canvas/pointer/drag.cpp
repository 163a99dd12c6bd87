#include <cmath>
#include <utility>
#include <variant>

#include "canvas.hpp"
#include "lumivale/core/model/table.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/pointer/pointer.hpp"
#include "lumivale/editor/session/state.hpp"

namespace lumivale::editor {
namespace {

// Table columns never get narrower than this by a boundary drag.
constexpr double minimum_column_width = 24.0;
constexpr double rotation_step_degrees = 15.0;

// One pointer move. The slide is looked up again after each commit: outside
// a batch a commit reads the whole deck back.
struct Step {
  EditorState& state;
  core::SlideId slide_id;
  Point p;
  double drag_tolerance;
  double snap_tolerance;
  bool shift;
  bool alt;
  const core::Slide* slide() const { return current_slide(state); }
  const core::Element* find(const core::ElementId& id) const {
    const core::Slide* s = slide();
    return s ? canvas::find(*s, id) : nullptr;
  }
};

std::vector<SnapGuide> guides_of(const std::vector<core::GuideLine>& lines) {
  std::vector<SnapGuide> guides;
  guides.reserve(lines.size());
  for (const auto& line : lines) {
    guides.push_back({line.position, line.from, line.to,
                      line.orientation == core::GuideLine::Orientation::Vertical ? SnapGuide::Orientation::Vertical
                                                                                 : SnapGuide::Orientation::Horizontal});
  }
  return guides;
}

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Writes the new frame when it differs from the element's (NaN counts as a change).
void commit_transform(const Step& step, const core::ElementId& id, const core::Transform& next) {
  const core::Element* element = step.find(id);
  if (!element || element->transform == next) return;
  commit_command(step.state, core::cmd::SetTransform{step.slide_id, id, next});
}

void drag(const Step& step, pointer::Move& move) {
  EditorState& state = step.state;
  if (move.deferred) {
    if (distance(move.press_point, step.p) < step.drag_tolerance) {
      state.guides.clear();
      return;
    }
    move.deferred = false;
  }
  const core::Element* element = step.find(move.element);
  if (!element) return;
  const Point target{step.p.x + move.offset.x, step.p.y + move.offset.y};
  const core::Transform current = element->transform;
  if (state.selected_ids.size() >= 2 &&
      std::ranges::find(state.selected_ids, move.element) != state.selected_ids.end()) {
    state.guides.clear();
    const double dx = target.x - current.x, dy = target.y - current.y;
    if (dx == 0.0 && dy == 0.0) return;
    for (const core::ElementId& id : selected_ids_on_slide(state)) {
      commit_command(state, core::cmd::MoveElement{step.slide_id, id, dx, dy});
    }
    return;
  }
  core::Transform proposed = current;
  proposed.x = target.x;
  proposed.y = target.y;
  core::SnappedTransform snapped = core::snap_transform(*step.slide(), move.element, proposed, step.snap_tolerance);
  state.guides = guides_of(snapped.guides);
  const double dx = snapped.transform.x - current.x, dy = snapped.transform.y - current.y;
  if (dx == 0.0 && dy == 0.0) return;
  commit_command(state, core::cmd::MoveElement{step.slide_id, move.element, dx, dy});
}

void drag(const Step& step, const pointer::Resize& resize) {
  const core::Transform next = core::resize_by_handle(resize.frame, canvas::to_core(resize.handle),
                                                      {step.p.x + resize.grab.x, step.p.y + resize.grab.y}, step.shift);
  commit_transform(step, resize.element, next);
}

void drag(const Step& step, const pointer::Rotate& rotate) {
  const auto snap = step.shift ? std::optional(rotation_step_degrees) : std::nullopt;
  commit_transform(step, rotate.element, core::rotate_by_handle(rotate.frame, step.p, snap));
}

void drag(const Step& step, const pointer::LineEndpoint& line) {
  const auto ends = core::line_endpoint_handles(line.frame);
  const Point start = ends[0].point, end = ends[1].point;
  const bool moves_start = line.handle == HandleKind::line_start;
  const Point fixed = moves_start ? end : start;
  Point moved;
  if (step.shift) {
    step.state.guides.clear();
    moved = core::snap_angle_45(fixed, step.p);
  } else {
    core::SnappedPoint snapped = core::snap_point(*step.slide(), line.element, step.p, step.snap_tolerance);
    step.state.guides = guides_of(snapped.guides);
    moved = snapped.point;
  }
  // With Alt the line stays centred where it was at the press.
  const Point other = step.alt ? Point{start.x + end.x - moved.x, start.y + end.y - moved.y} : fixed;
  const core::Transform next =
      moves_start ? core::line_transform(moved, other, line.frame.h) : core::line_transform(other, moved, line.frame.h);
  commit_transform(step, line.element, next);
}

void drag(const Step& step, const pointer::GroupResize& group) {
  std::vector<core::Transform> frames;
  frames.reserve(group.press_frames.size());
  for (const auto& frame : group.press_frames) frames.push_back(frame.frame);
  const std::vector<core::Transform> next = core::resize_group(frames, group.box, canvas::to_core(group.handle),
                                                               {step.p.x + group.grab.x, step.p.y + group.grab.y});
  for (std::size_t i = 0; i < next.size(); ++i) commit_transform(step, group.press_frames[i].element, next[i]);
}

void drag(const Step& step, pointer::AreaSelect& area) {
  if (!area.started && distance(area.press_point, step.p) < step.drag_tolerance) return;
  area.started = true;
  area.current_point = step.p;
  const Rect rect{std::min(area.press_point.x, step.p.x), std::min(area.press_point.y, step.p.y),
                  std::abs(step.p.x - area.press_point.x), std::abs(step.p.y - area.press_point.y)};
  const core::Slide& slide = *step.slide();
  const std::vector<core::ElementId> hit = core::elements_in_marquee(slide, rect);
  const std::vector<core::Ulid> groups = element_group_ids(slide.elements, hit);
  std::vector<core::ElementId> selection = area.additive ? area.press_selection : std::vector<core::ElementId>{};
  for (const core::Element& element : slide.elements) {
    const bool inside = std::ranges::find(hit, element.id) != hit.end() ||
                        (element.group && std::ranges::find(groups, *element.group) != groups.end());
    if (inside && std::ranges::find(selection, element.id) == selection.end()) selection.push_back(element.id);
  }
  step.state.selected_ids = std::move(selection);
  step.state.table_cell_selection.reset();
}

void drag(const Step& step, const pointer::ColumnResize& column) {
  const core::Element* element = step.find(column.element);
  const auto* table = element ? element->kind.as<core::TableElement>() : nullptr;
  if (!table) return;
  const core::Transform& t = element->transform;
  // Along the table's own x axis, from its left edge.
  const double a = -t.rotation * core::radians_per_degree;
  const double cx = t.x + t.w / 2.0, cy = t.y + t.h / 2.0;
  const auto local_x = [&](Point q) { return (q.x - cx) * std::cos(a) - (q.y - cy) * std::sin(a) + t.w / 2.0; };
  const double delta = local_x(step.p) - local_x(column.press_point);
  core::TableElement copy = *table;
  copy.columns = column.press_columns;
  std::vector<core::Column> next = core::drag_column_boundary(copy, column.boundary, delta, t.w, minimum_column_width);
  if (next == table->columns) return;
  copy.columns = std::move(next);
  commit_command(step.state, core::cmd::SetElementKind{step.slide_id, column.element, std::move(copy)});
}

}  // namespace

std::vector<core::ElementId> selected_ids_on_slide(const EditorState& state) {
  std::vector<core::ElementId> ids;
  const core::Slide* slide = current_slide(state);
  if (!slide) return ids;
  for (const core::ElementId& id : state.selected_ids) {
    if (canvas::find(*slide, id)) ids.push_back(id);
  }
  return ids;
}

std::vector<core::Ulid> element_group_ids(std::span<const core::Element> elements,
                                          std::span<const core::ElementId> ids) {
  std::vector<core::Ulid> groups;
  for (const core::Element& element : elements) {
    if (element.group && std::ranges::find(ids, element.id) != ids.end()) groups.push_back(*element.group);
  }
  return groups;
}

void pointer_drag(EditorState& state, double x, double y, const ViewTransform& view, double ui_scale, bool shift,
                  bool alt) {
  if (std::holds_alternative<pointer::Idle>(state.pointer_interaction)) return;
  const core::Slide* slide = current_slide(state);
  if (!slide || !canvas::usable(x, y, view, ui_scale)) return;
  const Step step{
      state, slide->id, canvas::to_slide(x, y, view), 3.0 * ui_scale / view.scale, 8.0 * ui_scale / view.scale,
      shift, alt};
  // The step works on a copy: a commit may change the deck the variant lives beside.
  PointerInteraction interaction = state.pointer_interaction;
  std::visit(
      [&](auto& variant) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(variant)>, pointer::Idle>) drag(step, variant);
      },
      interaction);
  state.pointer_interaction = std::move(interaction);
}

}  // namespace lumivale::editor
