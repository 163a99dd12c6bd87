#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "lumivale/core/model/json/values_json.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/resolution/resolve.hpp"

namespace lumivale::editor {
namespace {

// The crop's JSON rectangle; null for the whole image or a number that is not finite.
json::Value crop_to_json_value_or_null(const std::optional<core::Rect>& crop) {
  if (!crop || !std::isfinite(crop->x) || !std::isfinite(crop->y) || !std::isfinite(crop->w) || !std::isfinite(crop->h))
    return json::Value();
  return json::to_value(*crop);
}

}  // namespace

bool close_gestures(EditorState& state) {
  const Gesture session = std::exchange(state.gesture, Gesture{});
  if (session.idle()) return false;
  if (session.image_rect == session.initial_image_rect && session.crop_rect == session.initial_crop_rect) return false;
  const core::Slide* slide = current_slide(state);
  if (!slide) return false;
  const auto it = std::ranges::find(slide->elements, session.element, &core::Element::id);
  const auto* image = it == slide->elements.end() ? nullptr : it->kind.as<core::ImageElement>();
  if (!image) return false;
  const std::optional<core::Rect> crop = crop_to_fractions(session);
  const core::Transform frame = crop_rect_transform(session);
  if (image->crop == crop && it->transform == frame) return false;
  core::ImageElement cropped = *image;
  cropped.crop = crop;
  const core::SlideId slide_id = slide->id;
  const core::TemplateBinding* binding = slide->template_binding ? slide->template_binding->binding() : nullptr;
  std::vector<core::Override> overrides = binding ? binding->overrides : std::vector<core::Override>{};
  const auto key = resolve_element(state, state.current_slide, session.element);
  if (!key) {
    commit_command(state, core::cmd::Batch{{core::cmd::SetTransform{slide_id, session.element, frame},
                                            core::cmd::SetElementKind{slide_id, session.element, std::move(cropped)}}});
    return true;
  }
  // A template picture keeps both as overrides, the next instantiation rebuilding it from them.
  upsert_override(overrides, core::PropOverride{*key, "crop", crop_to_json_value_or_null(crop)});
  upsert_override(overrides, core::PropOverride{*key, "transform", transform_to_json_value_or_null(frame)});
  commit_command(state, core::cmd::SetOverrides{slide_id, std::move(overrides)});
  return true;
}

}  // namespace lumivale::editor
