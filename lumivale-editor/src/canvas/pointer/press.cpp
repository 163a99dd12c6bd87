#include <algorithm>
#include <utility>

#include "canvas.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/overlay/overlay.hpp"
#include "lumivale/editor/pointer/pointer.hpp"
#include "lumivale/editor/session/state.hpp"
#include "lumivale/editor/table/table.hpp"

namespace lumivale::editor {
namespace {

std::vector<core::Transform> transforms_of(const std::vector<pointer::PressFrame>& frames) {
  std::vector<core::Transform> transforms;
  transforms.reserve(frames.size());
  for (const auto& frame : frames) transforms.push_back(frame.frame);
  return transforms;
}

// The handles, line ends or column boundaries of the one selected element.
bool press_single(EditorState& state, const core::Slide& slide, Point pointer, Point p, const ViewTransform& view,
                  double ui_scale, bool shift) {
  if (state.selected_ids.size() != 1) return false;
  const core::Element* element = canvas::find(slide, state.selected_ids.front());
  if (!element) return false;
  const core::Transform frame = element->transform;
  const core::ElementId id = element->id;
  const core::Transform shown = canvas::to_view(frame, view);
  if (canvas::is_line(*element)) {
    const HandleKind end = line_endpoint_hit(shown, pointer, ui_scale);
    if (end != HandleKind::none) {
      open_command_batch(state);
      state.pointer_interaction = pointer::LineEndpoint{end, frame, id};
      return true;
    }
  } else {
    const HandleKind handle = handle_hit_test(shown, pointer, ui_scale);
    if (handle == HandleKind::rotate) {
      open_command_batch(state);
      state.pointer_interaction = pointer::Rotate{frame, id};
      return true;
    }
    if (handle != HandleKind::none) {
      const Point grab = handle_grab_offset(frame, handle, p);
      open_command_batch(state);
      state.pointer_interaction = pointer::Resize{handle, frame, id, grab};
      return true;
    }
  }
  const auto* table = element->kind.as<core::TableElement>();
  if (shift || !table) return false;
  const ColumnEdgeHit boundary = table_column_edge_hit(shown, *table, pointer, ui_scale);
  if (!boundary.found) return false;
  std::vector<core::Column> columns = table->columns;
  open_command_batch(state);
  state.pointer_interaction = pointer::ColumnResize{boundary.boundary, std::move(columns), id, p};
  return true;
}

// The handles of the box around two or more selected elements; never its rotation handle.
bool press_selection_box(EditorState& state, const core::Slide& slide, Point pointer, Point p,
                         const ViewTransform& view, double ui_scale) {
  const auto box = core::selection_bounds(slide, state.selected_ids);
  if (!box) return false;
  const core::Transform shown = canvas::to_view({box->x, box->y, box->w, box->h, 0.0}, view);
  const HandleKind handle = handle_hit_test(shown, pointer, ui_scale);
  if (handle == HandleKind::none || handle == HandleKind::rotate) return false;
  std::vector<pointer::PressFrame> frames = element_frames(state, state.selected_ids);
  const Rect bounds = core::union_rotated_bounds(transforms_of(frames));
  const Point grab = handle_grab_offset({bounds.x, bounds.y, bounds.w, bounds.h, 0.0}, handle, p);
  open_command_batch(state);
  state.pointer_interaction = pointer::GroupResize{handle, bounds, grab, std::move(frames)};
  return true;
}

bool is_table(const core::Slide& slide, const core::ElementId& id) {
  const core::Element* element = canvas::find(slide, id);
  return element && element->kind.as<core::TableElement>();
}

}  // namespace

std::vector<pointer::PressFrame> element_frames(const EditorState& state, std::span<const core::ElementId> ids) {
  std::vector<pointer::PressFrame> frames;
  const core::Slide* slide = current_slide(state);
  if (!slide) return frames;
  for (const core::ElementId& id : ids) {
    if (const core::Element* element = canvas::find(*slide, id)) frames.push_back({id, element->transform});
  }
  return frames;
}

std::vector<core::ElementId> group_member_ids(std::span<const core::Element> elements, const core::Ulid& group) {
  std::vector<core::ElementId> ids;
  for (const core::Element& element : elements) {
    if (element.group == group) ids.push_back(element.id);
  }
  return ids;
}

void pointer_down(EditorState& state, double x, double y, const ViewTransform& view, double ui_scale, bool shift) {
  state.slide_focus = false;
  if (state.text_edit || !state.gesture.idle()) return;
  if (!current_slide(state) || !canvas::usable(x, y, view, ui_scale)) return;
  state.table_cell_selection = selected_table_cell_range(state);
  const Point pointer{x, y};
  const Point p = canvas::to_slide(x, y, view);

  if (press_single(state, *current_slide(state), pointer, p, view, ui_scale, shift)) return;
  if (press_selection_box(state, *current_slide(state), pointer, p, view, ui_scale)) return;

  const core::Slide& slide = *current_slide(state);
  const auto hit = core::hit_test_element(slide, p);
  if (!hit) {
    if (!shift) state.selected_ids.clear();
    state.table_cell_selection.reset();
    state.pointer_interaction = pointer::AreaSelect{shift, p, state.selected_ids, false, {}};
    return;
  }
  const core::ElementId h = *hit;
  const bool single_table = state.selected_ids.size() == 1 && state.selected_ids.front() == h && is_table(slide, h);
  if (single_table && shift) {
    if (const auto cell = table_cell_at_point(state, h, p)) {
      const auto range = selected_table_cell_range(state);
      state.table_cell_selection = TableCellSelection{h, range ? range->anchor : *cell, *cell};
      return;
    }
  }
  if (shift) {
    const auto it = std::ranges::find(state.selected_ids, h);
    if (it != state.selected_ids.end()) {
      state.selected_ids.erase(it);
    } else {
      state.selected_ids.push_back(h);
    }
    state.table_cell_selection.reset();
    return;
  }
  const bool keeps_selection =
      state.selected_ids.size() >= 2 && std::ranges::find(state.selected_ids, h) != state.selected_ids.end();
  const core::Element* element = canvas::find(slide, h);
  if (!keeps_selection) {
    state.selected_ids = {h};
    state.table_cell_selection.reset();
    if (element->group) state.selected_ids = group_member_ids(slide.elements, *element->group);
  }
  const Point offset{element->transform.x - p.x, element->transform.y - p.y};
  const bool deferred = single_table || state.selected_ids.size() >= 2;
  open_command_batch(state);
  state.pointer_interaction = pointer::Move{deferred, p, h, offset};
}

HoverHit hover_hit_kind(const EditorState& state, double x, double y, const ViewTransform& view, double ui_scale) {
  if (state.text_edit || !state.gesture.idle()) return {};
  const core::Slide* slide = current_slide(state);
  if (!slide || !canvas::usable(x, y, view, ui_scale)) return {};
  const Point pointer{x, y};
  if (state.selected_ids.size() == 1) {
    const core::Element* element = canvas::find(*slide, state.selected_ids.front());
    if (!element) return {};
    const core::Transform shown = canvas::to_view(element->transform, view);
    const HandleKind kind = canvas::is_line(*element) ? line_endpoint_hit(shown, pointer, ui_scale)
                                                      : handle_hit_test(shown, pointer, ui_scale);
    if (kind == HandleKind::none) return {};
    return {kind, element->transform.rotation};
  }
  const auto box = core::selection_bounds(*slide, state.selected_ids);
  if (!box) return {};
  const HandleKind kind =
      handle_hit_test(canvas::to_view({box->x, box->y, box->w, box->h, 0.0}, view), pointer, ui_scale);
  return {kind == HandleKind::rotate ? HandleKind::none : kind, 0.0};
}

}  // namespace lumivale::editor
