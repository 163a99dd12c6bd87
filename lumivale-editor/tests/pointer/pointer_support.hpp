// The canvases the pointer tests press on: the two view transforms and window
// scales every scripted gesture runs under, a slide with one element of each
// kind the press tells apart, and an editor that counts document updates.
#pragma once

#include <string>
#include <vector>

#include "../session/editor_support.hpp"
#include "lumivale/crdt/document.hpp"
#include "lumivale/editor/pointer/pointer.hpp"
#include "lumivale/editor/session/state.hpp"

namespace lumivale::editor::testing {

struct Canvas {
  ViewTransform view;
  double ui_scale = 1.0;
  std::string name() const {
    return "view (" + std::to_string(view.offset_x) + ", " + std::to_string(view.offset_y) + ", " +
           std::to_string(view.scale) + ") ui " + std::to_string(ui_scale);
  }
  // A slide point in view coordinates, moved by (dx, dy) × `ui_scale` view units.
  Point at(Point slide, double dx = 0.0, double dy = 0.0) const {
    return {slide.x * view.scale + view.offset_x + dx * ui_scale, slide.y * view.scale + view.offset_y + dy * ui_scale};
  }
  void down(EditorState& state, Point slide, bool shift = false, double dx = 0.0, double dy = 0.0) const {
    const Point p = at(slide, dx, dy);
    pointer_down(state, p.x, p.y, view, ui_scale, shift);
  }
  void drag(EditorState& state, Point slide, bool shift = false, bool alt = false, double dx = 0.0,
            double dy = 0.0) const {
    const Point p = at(slide, dx, dy);
    pointer_drag(state, p.x, p.y, view, ui_scale, shift, alt);
  }
  HoverHit hover(const EditorState& state, Point slide, double dx = 0.0, double dy = 0.0) const {
    const Point p = at(slide, dx, dy);
    return hover_hit_kind(state, p.x, p.y, view, ui_scale);
  }
};

inline const Canvas canvases[] = {{{0, 0, 1}, 1.0}, {{0, 0, 1}, 2.0}, {{100, 50, 0.5}, 1.0}, {{100, 50, 0.5}, 2.0}};

inline core::Element box(std::uint64_t n, core::Transform frame) {
  core::Element element;
  element.id = element_id(n);
  element.transform = frame;
  element.kind = core::ShapeElement{.shape = core::ShapeKind::of(core::ShapeKind::Known::Rectangle)};
  return element;
}

inline core::Element line(std::uint64_t n, core::Transform frame) {
  core::Element element = box(n, frame);
  element.kind = core::ShapeElement{.shape = core::ShapeKind::of(core::ShapeKind::Known::Line)};
  return element;
}

// Three columns of 100 units.
inline core::Element table(std::uint64_t n, core::Transform frame = {800, 400, 300, 200, 0}) {
  core::Element element;
  element.id = element_id(n);
  element.transform = frame;
  element.kind = *core::new_table(std::vector<core::Column>(3), {{"a", "b", "c"}, {"d", "e", "f"}});
  return element;
}

inline const core::Ulid group_g{9, 9};

// 1 and 2 side by side, 3 locked on top of 2, 4 and 5 a group, 6 a line,
// 7 a table, 8 narrow, 9 only 40 units tall.
inline core::Deck press_deck() {
  core::Element covering = box(3, {400, 100, 200, 100});
  covering.locked = true;
  core::Element g4 = box(4, {100, 400, 100, 100});
  core::Element g5 = box(5, {300, 400, 100, 100});
  g4.group = g5.group = group_g;
  return deck_of(
      {free_slide(1, {box(1, {100, 100, 200, 100}), box(2, {400, 100, 200, 100}), covering, g4, g5,
                      line(6, {100, 700, 200, 8}), table(7), box(8, {1000, 100, 8, 60}), box(9, {1300, 100, 100, 40})}),
       free_slide(2)});
}

inline const core::Transform& frame_of(const EditorState& state, std::uint64_t n) {
  return find(state.deck.slides[state.current_slide], element_id(n))->transform;
}

// Counts the updates the editor's document emits.
class Updates {
 public:
  explicit Updates(EditorState& state)
      : subscription_(*state.document->doc().observe_update_v1([this](auto, const ydoc::Origin&) { ++count; })) {}
  int count = 0;

 private:
  ydoc::Subscription subscription_;
};

}  // namespace lumivale::editor::testing
