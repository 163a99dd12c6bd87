#include "lumivale/editor/crop/crop.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

#include "lumivale/core/geometry/geometry.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/json/values_json.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/insert/image_assets.hpp"
#include "lumivale/editor/resolution/resolve.hpp"
#include "lumivale/editor/session/state.hpp"
#include "lumivale/render/paint/image_store.hpp"
#include "lumivale/render/slide/scene.hpp"

namespace lumivale::editor {
namespace {

bool finite(double v) { return std::isfinite(v); }

Point rotate_about(Point p, Point pivot, double degrees) {
  const double a = degrees * core::radians_per_degree;
  const double c = std::cos(a), s = std::sin(a);
  const double dx = p.x - pivot.x, dy = p.y - pivot.y;
  return {pivot.x + dx * c - dy * s, pivot.y + dx * s + dy * c};
}

bool crop_is_sound(const std::optional<core::Rect>& crop) {
  if (!crop) return true;
  const core::Rect& c = *crop;
  return finite(c.x) && finite(c.y) && finite(c.w) && finite(c.h) && c.x >= 0.0 && c.y >= 0.0 && c.w > 0.0 &&
         c.h > 0.0 && c.x + c.w <= 1.0 && c.y + c.h <= 1.0;
}

bool inside(Point p, const Rect& r) { return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.w && p.y <= r.y + r.h; }

// The window point in the element's unrotated frame.
std::optional<Point> element_point(const CropSession& session, Point window, const ViewTransform& view) {
  if (!finite(window.x) || !finite(window.y) || !finite(view.offset_x) || !finite(view.offset_y) ||
      !finite(view.scale) || !(view.scale > 0.0))
    return std::nullopt;
  const Point slide{(window.x - view.offset_x) / view.scale, (window.y - view.offset_y) / view.scale};
  return rotate_about(slide, session.pivot, -session.rotation);
}

int mode_number(const CropSession& session) { return static_cast<int>(session.mode); }

}  // namespace

std::optional<CropSession> new_crop_session(const core::Element& element, double pixel_width, double pixel_height) {
  const auto* image = element.kind.as<core::ImageElement>();
  if (!image || !crop_is_sound(image->crop)) return std::nullopt;
  const core::Transform& t = element.transform;
  if (!finite(t.x) || !finite(t.y) || !finite(t.w) || !finite(t.h) || !finite(t.rotation)) return std::nullopt;
  const auto placement = render::image_placement(render::image_draw_of(element, *image), pixel_width, pixel_height);
  if (!placement) return std::nullopt;
  const auto* clip = std::get_if<render::RoundedRectShape>(&placement->clip);
  if (!clip) return std::nullopt;  // an ellipse cannot be cropped by a rectangle

  const render::Affine& m = placement->image_transform;
  const Rect frame{m.e, m.f, m.a * pixel_width, m.d * pixel_height};
  const Rect box{clip->x0, clip->y0, clip->x1 - clip->x0, clip->y1 - clip->y0};
  const double tolerance = std::ldexp(1.0, -46) *
                           std::max({1.0, std::abs(frame.x), std::abs(frame.y), std::abs(frame.w), std::abs(frame.h)});
  if (box.x < frame.x - tolerance || box.y < frame.y - tolerance || box.x + box.w > frame.x + frame.w + tolerance ||
      box.y + box.h > frame.y + frame.h + tolerance)
    return std::nullopt;
  const double left = std::clamp(box.x, frame.x, frame.x + frame.w);
  const double top = std::clamp(box.y, frame.y, frame.y + frame.h);
  const Rect window{left, top, std::min(box.x + box.w, frame.x + frame.w) - left,
                    std::min(box.y + box.h, frame.y + frame.h) - top};
  if (!(window.w > 0.0) || !(window.h > 0.0)) return std::nullopt;

  CropSession session;
  session.image_rect = frame;
  session.crop_rect = window;
  session.initial_image_rect = frame;
  session.initial_crop_rect = window;
  session.element = element.id;
  session.pivot = {t.x + t.w / 2.0, t.y + t.h / 2.0};
  session.min_crop_size = {std::min(std::max(frame.w / pixel_width, 8.0), frame.w),
                           std::min(std::max(frame.h / pixel_height, 8.0), frame.h)};
  session.rotation = t.rotation;
  session.mode = GestureMode::CropOpen;
  return session;
}

bool begin_crop_session(EditorState& state) {
  if (interaction_busy(state) || state.selected_ids.size() != 1) return false;
  const core::Slide* slide = current_slide(state);
  if (!slide) return false;
  const auto it = std::ranges::find(slide->elements, state.selected_ids.front(), &core::Element::id);
  if (it == slide->elements.end() || it->locked) return false;
  const auto picture = selected_image_asset(state);
  if (!picture) return false;
  auto session = new_crop_session(*it, picture->size.width, picture->size.height);
  if (!session) return false;
  state.gesture = *session;
  state.guides.clear();
  state.slide_focus = false;
  return true;
}

bool crop_image_at_point(EditorState& state, Point point, const PanZoom& view) {
  if (interaction_busy(state)) return false;
  const core::Slide* slide = current_slide(state);
  if (!slide) return false;
  const Point at{(point.x - view.pan_x) / view.zoom, (point.y - view.pan_y) / view.zoom};
  const auto hit = core::hit_test_element(*slide, at);
  if (!hit) return false;
  const auto it = std::ranges::find(slide->elements, *hit, &core::Element::id);
  if (!it->kind.as<core::ImageElement>()) return false;
  state.selected_ids = {*hit};
  return begin_crop_session(state);
}

bool set_crop_rect(EditorState& state, double x, double y, double w, double h) {
  CropSession& session = state.gesture;
  if (session.idle() || !finite(x) || !finite(y) || !finite(w) || !finite(h)) return false;
  if (w < session.min_crop_size.x || h < session.min_crop_size.y) return false;
  const Rect& frame = session.image_rect;
  if (x < frame.x || y < frame.y || x + w > frame.x + frame.w || y + h > frame.y + frame.h) return false;
  session.crop_rect = {x, y, w, h};
  return true;
}

bool crop_press(CropSession& session, Point window_point, const ViewTransform& view, double ui_scale) {
  if (!finite(ui_scale) || !(ui_scale > 0.0)) return false;
  const auto at = element_point(session, window_point, view);
  if (!at) return false;
  const Rect& window = session.crop_rect;
  const auto handles = core::selection_handles(crop_rect_transform(session));
  std::optional<std::uint8_t> grabbed;
  for (std::uint8_t i = 0; i < 8 && !grabbed; ++i) {
    const Point p{handles[i].point.x * view.scale + view.offset_x, handles[i].point.y * view.scale + view.offset_y};
    if (std::hypot(p.x - window_point.x, p.y - window_point.y) <= 6.0 * ui_scale) grabbed = i;
  }
  if (grabbed) {
    session.mode = static_cast<GestureMode>(*grabbed);
  } else if (!inside(*at, session.image_rect)) {
    return false;
  } else {
    session.mode = inside(*at, window) ? GestureMode::PanImage : GestureMode::CropOpen;
  }
  session.press_point = *at;
  session.press_image_rect = session.image_rect;
  session.press_crop_rect = window;
  return true;
}

void crop_drag(CropSession& session, Point window_point, const ViewTransform& view, bool keep_aspect) {
  const int mode = mode_number(session);
  if (mode > 7 && session.mode != GestureMode::PanImage) return;
  const auto at = element_point(session, window_point, view);
  if (!at) return;
  const double dx = at->x - session.press_point.x;
  const double dy = at->y - session.press_point.y;
  const Rect& image = session.press_image_rect;
  const Rect& window = session.press_crop_rect;
  const double window_right = window.x + window.w, window_bottom = window.y + window.h;
  const double image_right = image.x + image.w, image_bottom = image.y + image.h;

  if (session.mode == GestureMode::PanImage) {
    // The image keeps covering the window whenever it is large enough to.
    session.image_rect.x = std::clamp(image.x + dx, std::min(window_right - image.w, window.x), window.x);
    session.image_rect.y = std::clamp(image.y + dy, std::min(window_bottom - image.h, window.y), window.y);
    return;
  }

  const bool left = mode == 0 || mode == 6 || mode == 7;
  const bool right = mode == 2 || mode == 3 || mode == 4;
  const bool top = mode == 0 || mode == 1 || mode == 2;
  const bool bottom = mode == 4 || mode == 5 || mode == 6;
  const double min_w = std::min(session.min_crop_size.x, window.w);
  const double min_h = std::min(session.min_crop_size.y, window.h);

  double width = window.w, height = window.h;
  if (left) width = window_right - std::clamp(window.x + dx, image.x, std::max(window_right - min_w, image.x));
  if (right) width = std::clamp(window_right + dx, std::min(window.x + min_w, image_right), image_right) - window.x;
  if (top) height = window_bottom - std::clamp(window.y + dy, image.y, std::max(window_bottom - min_h, image.y));
  if (bottom)
    height = std::clamp(window_bottom + dy, std::min(window.y + min_h, image_bottom), image_bottom) - window.y;

  const bool corner = mode % 2 == 0;
  if (keep_aspect && corner) {
    const double ratio = window.w / window.h;
    const double room_w = left ? window_right - image.x : image_right - window.x;
    const double room_h = top ? window_bottom - image.y : image_bottom - window.y;
    const double lower = std::max(min_w, min_h * ratio);
    const double upper = std::min(room_w, room_h * ratio);
    width = std::min(std::max(std::min(width, height * ratio), lower), upper);
    height = width / ratio;
  }
  session.crop_rect = {left ? window_right - width : window.x, top ? window_bottom - height : window.y, width, height};
}

bool crop_pointer_down(EditorState& state, Point window_point, const ViewTransform& view, double ui_scale) {
  if (state.gesture.idle()) return false;
  return crop_press(state.gesture, window_point, view, ui_scale);
}

void crop_pointer_drag(EditorState& state, Point window_point, const ViewTransform& view, bool keep_aspect) {
  if (state.gesture.idle()) return;
  crop_drag(state.gesture, window_point, view, keep_aspect);
}

}  // namespace lumivale::editor
