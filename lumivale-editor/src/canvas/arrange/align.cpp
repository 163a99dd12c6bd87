#include "lumivale/editor/arrange/align.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <iterator>
#include <optional>
#include <utility>

#include "lumivale/editor/commit/commit.hpp"

namespace lumivale::editor {

namespace {

using Moves = std::vector<std::pair<core::ElementId, core::Transform>>;

constexpr double still = 1e-9;

bool is_line(const core::Element& element) {
  const auto* shape = element.kind.as<core::ShapeElement>();
  return shape && shape->shape.is(core::ShapeKind::Known::Line);
}

core::Rect measure(const core::Element& element) { return distribution_bounds(std::span(&element, 1)).front().bounds; }

// fmin and fmax keep the other edge when one is NaN.
core::Rect widen(const core::Rect& a, const core::Rect& b) {
  const double left = std::fmin(a.x, b.x), top = std::fmin(a.y, b.y);
  const double right = std::fmax(a.x + a.w, b.x + b.w), bottom = std::fmax(a.y + a.h, b.y + b.h);
  return {left, top, right - left, bottom - top};
}

// The elements on the slide, moved.
Moves shifted(const EditorState& state, std::span<const core::ElementId> ids, double dx, double dy) {
  Moves moves;
  for (const auto& id : ids) {
    const core::Element* element = current_slide_element(state, id);
    if (!element) continue;
    core::Transform moved = element->transform;
    moved.x += dx;
    moved.y += dy;
    moves.emplace_back(id, moved);
  }
  return moves;
}

// What the moved elements cover; none for no element.
std::optional<core::Rect> box_of(const EditorState& state, const Moves& moves) {
  std::optional<core::Rect> box;
  for (const auto& [id, transform] : moves) {
    core::Element placed = *current_slide_element(state, id);
    placed.transform = transform;
    box = box ? widen(*box, measure(placed)) : measure(placed);
  }
  return box;
}

// The one element of a unit that may turn; null for a group, a line or a unit without element.
const core::Element* turnable(const EditorState& state, const SelectionUnit& unit) {
  const core::Element* only = nullptr;
  for (const auto& id : unit.members) {
    const core::Element* element = current_slide_element(state, id);
    if (!element) continue;
    if (only) return nullptr;
    only = element;
  }
  return only && !only->group && !is_line(*only) ? only : nullptr;
}

}  // namespace

std::vector<SelectionUnit> selection_units(const EditorState& state) {
  const core::Slide* slide = current_slide(state);
  std::vector<SelectionUnit> units;
  if (!slide) return units;
  std::vector<core::Ulid> groups;
  for (const core::Element& element : slide->elements) {
    if (std::ranges::find(state.selected_ids, element.id) == state.selected_ids.end()) continue;
    SelectionUnit unit;
    if (element.group) {
      if (std::ranges::find(groups, *element.group) != groups.end()) continue;
      groups.push_back(*element.group);
      for (const core::Element& member : slide->elements) {
        if (member.group == element.group) unit.members.push_back(member.id);
      }
    } else {
      unit.members.push_back(element.id);
    }
    std::optional<core::Rect> box;
    for (const auto& id : unit.members) {
      const core::Element& member = *current_slide_element(state, id);
      box = box ? widen(*box, measure(member)) : measure(member);
      unit.locked = unit.locked || member.locked;
    }
    unit.bounds = *box;
    units.push_back(std::move(unit));
  }
  return units;
}

std::vector<SelectionUnit> unlocked_selection_units(const EditorState& state) {
  auto units = selection_units(state);
  std::erase_if(units, [](const SelectionUnit& unit) { return unit.locked; });
  return units;
}

bool can_align_selection(const EditorState& state) {
  return can_edit(state) && !unlocked_selection_units(state).empty();
}

bool can_distribute_selection(const EditorState& state) {
  return can_edit(state) && unlocked_selection_units(state).size() >= 3;
}

bool align_selection(EditorState& state, AlignKind kind) {
  if (!can_edit(state)) return false;
  const auto units = unlocked_selection_units(state);
  if (units.empty()) return false;
  const core::Slide& slide = *current_slide(state);
  core::Rect r{0.0, 0.0, slide.size.w, slide.size.h};
  if (units.size() > 1) {
    r = units.front().bounds;
    for (const auto& unit : units) r = widen(r, unit.bounds);
  }
  Moves moves;
  for (const auto& unit : units) {
    const core::Rect& b = unit.bounds;
    // Left, Center, Right, then Top, Middle, Bottom: the start, middle or end of an axis.
    const auto k = static_cast<int>(kind);
    const double f = (k % 3) / 2.0;
    const auto at = [f](double start, double size) { return f == 0.0 ? start : start + size * f; };
    double dx = 0.0, dy = 0.0;
    if (k < 3) {
      dx = at(r.x, r.w) - at(b.x, b.w);
    } else {
      dy = at(r.y, r.h) - at(b.y, b.h);
    }
    if (std::abs(dx) > still || std::abs(dy) > still) {
      std::ranges::move(shifted(state, unit.members, dx, dy), std::back_inserter(moves));
    }
  }
  return set_element_transforms(state, moves);
}

bool distribute_selection(EditorState& state, DistributeAxis axis) {
  if (!can_edit(state)) return false;
  const auto units = unlocked_selection_units(state);
  const std::size_t n = units.size();
  if (n < 3) return false;
  const bool horizontal = axis == DistributeAxis::Horizontal;
  const auto pos = [&](const core::Rect& r) { return horizontal ? r.x : r.y; };
  const auto size = [&](const core::Rect& r) { return horizontal ? r.w : r.h; };

  std::vector<std::size_t> order(n);
  for (std::size_t k = 0; k < n; ++k) order[k] = k;
  // Total order of doubles: -0 before +0, NaN last; equal positions keep their numbering.
  std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) {
    return std::strong_order(pos(units[a].bounds), pos(units[b].bounds)) < 0;
  });
  double total = -0.0;
  for (std::size_t k : order) total += size(units[k].bounds);
  const core::Rect& first = units[order.front()].bounds;
  const core::Rect& last = units[order.back()].bounds;
  const double gap = (pos(last) + size(last) - pos(first) - total) / static_cast<double>(n - 1);
  if (!std::isfinite(gap)) return false;

  Moves moves;
  double target = pos(first) + size(first) + gap;
  double previous = pos(first);
  std::size_t previous_number = order.front();
  const auto in_order = [&](double position, std::size_t number) {
    if (!std::isfinite(position) || position < previous) return false;
    if (position == previous && number < previous_number) return false;
    previous = position;
    previous_number = number;
    return true;
  };
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const SelectionUnit& unit = units[order[i]];
    const double delta = target - pos(unit.bounds);
    double new_pos = pos(unit.bounds);
    if (std::abs(delta) > still) {
      const double dx = horizontal ? delta : 0.0, dy = horizontal ? 0.0 : delta;
      Moves moved = shifted(state, unit.members, dx, dy);
      if (const auto box = box_of(state, moved)) {
        new_pos = pos(*box);
        std::ranges::move(moved, std::back_inserter(moves));
      }
    }
    if (!in_order(new_pos, order[i])) return false;
    target += size(unit.bounds) + gap;
  }
  if (!in_order(pos(last), order.back())) return false;
  return set_element_transforms(state, moves);
}

RotationChange set_selection_rotation(EditorState& state, double degrees) {
  if (!std::isfinite(degrees)) return std::unexpected(RotationError::Invalid);
  if (!can_edit(state)) return std::unexpected(RotationError::Unavailable);
  const auto units = unlocked_selection_units(state);
  if (units.empty()) return std::unexpected(RotationError::Unavailable);
  double r = std::fmod(degrees, 360.0);
  if (r < 0.0) r += 360.0;
  if (r >= 360.0) r = 0.0;
  Moves moves;
  for (const auto& unit : units) {
    const core::Element* element = turnable(state, unit);
    if (!element) return std::unexpected(RotationError::Unavailable);
    core::Transform turned = element->transform;
    turned.rotation = r;
    moves.emplace_back(element->id, turned);
  }
  return set_element_transforms(state, moves);
}

RotationChange set_rotation_from_text(EditorState& state, std::string_view text) {
  const NumberEntry entry = parse_number_entry(text);
  if (!entry) {
    return std::unexpected(entry.error() == NumberEntryError::Empty ? RotationError::Empty : RotationError::Invalid);
  }
  return set_selection_rotation(state, *entry);
}

void nudge_selection(EditorState& state, double dx, double dy) {
  if (!can_edit(state) || (dx == 0.0 && dy == 0.0)) return;
  (void)set_element_transforms(state, shifted(state, state.selected_ids, dx, dy));
}

CommonValue uniform_unit_rotation(const EditorState& state, std::span<const SelectionUnit> units) {
  std::vector<std::optional<double>> rotations;
  for (const auto& unit : units) {
    const core::Element* element = turnable(state, unit);
    rotations.push_back(element ? std::optional(element->transform.rotation) : std::nullopt);
  }
  return common_value(rotations);
}

RotationSummary rotation_summary(const EditorState& state) {
  const auto units = selection_units(state);
  RotationSummary summary;
  if (units.empty()) return summary;
  std::vector<SelectionUnit> considered = units;
  std::erase_if(considered, [](const SelectionUnit& unit) { return unit.locked; });
  summary.editable = !considered.empty();
  if (considered.empty()) considered = units;
  if (considered.size() == 1) {
    std::vector<const core::Element*> on_slide;
    for (const auto& id : considered.front().members) {
      if (const core::Element* element = current_slide_element(state, id)) on_slide.push_back(element);
    }
    summary.single_line = on_slide.size() == 1 && is_line(*on_slide.front());
  }
  const CommonValue rotation = uniform_unit_rotation(state, considered);
  switch (rotation.kind) {
    case CommonValue::Kind::Same:
      summary.state = RotationSummary::State::Uniform;
      summary.angle = rotation.value;
      break;
    case CommonValue::Kind::Mixed:
      summary.state = RotationSummary::State::Mixed;
      break;
    case CommonValue::Kind::NoValue:
      summary.state = RotationSummary::State::Unavailable;
      break;
  }
  return summary;
}

CellRange selected_column_range(const TableCellSelection& selection) {
  return {std::min(selection.anchor.column, selection.focus.column),
          std::max(selection.anchor.column, selection.focus.column)};
}

CellRange selected_row_range(const TableCellSelection& selection) {
  return {std::min(selection.anchor.row, selection.focus.row), std::max(selection.anchor.row, selection.focus.row)};
}

}  // namespace lumivale::editor
