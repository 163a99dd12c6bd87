#include "lumivale/editor/commit/commit.hpp"

#include <algorithm>
#include <optional>
#include <utility>
#include <variant>

#include "lumivale/core/geometry/geometry.hpp"
#include "lumivale/core/model/template_store.hpp"
#include "lumivale/editor/resolution/resolve.hpp"

namespace lumivale::editor {

std::optional<core::Command> element_change_command(EditorState& state, const core::ElementId& id,
                                                    std::string_view prop, json::Value value,
                                                    core::KnownElementKind kind) {
  const auto slide = current_slide_id(state);
  if (!slide) return std::nullopt;
  if (auto key = resolve_element(state, state.current_slide, id)) {
    return core::cmd::SetOverride{*slide, core::PropOverride{std::move(*key), std::string(prop), std::move(value)}};
  }
  return core::cmd::SetElementKind{*slide, id, core::ElementKind(std::move(kind))};
}

void commit_element_change(EditorState& state, const core::ElementId& id, std::string_view prop, json::Value value,
                           core::KnownElementKind kind) {
  if (auto command = element_change_command(state, id, prop, std::move(value), std::move(kind))) {
    commit_command(state, std::move(*command));
  }
}

void set_line_endpoints(EditorState& state, const core::ElementId& id, double x1, double y1, double x2, double y2) {
  const core::Slide* slide = current_slide(state);
  if (!slide) return;
  auto element = std::ranges::find(slide->elements, id, &core::Element::id);
  if (element == slide->elements.end()) return;
  const core::SlideId slide_id = slide->id;
  const core::Transform before = element->transform;
  open_command_batch(state);
  const core::Transform placed = core::line_transform({x1, y1}, {x2, y2}, before.h);
  // NaN never compares equal, so a NaN field always counts as a change.
  if (placed != before) commit_command(state, core::cmd::SetTransform{slide_id, id, placed});
  close_command_batch(state);
  reread_deck(state);
}

const core::Element* current_slide_element(const EditorState& state, const core::ElementId& id) {
  const core::Slide* slide = current_slide(state);
  if (!slide) return nullptr;
  auto it = std::ranges::find(slide->elements, id, &core::Element::id);
  return it == slide->elements.end() ? nullptr : &*it;
}

std::vector<core::Override> found_template_overrides(const EditorState& state, const core::Slide& slide) {
  const core::TemplateBinding* binding = slide.template_binding ? slide.template_binding->binding() : nullptr;
  if (!binding || !core::find_deck_template(state.deck.templates, binding->pack, binding->id)) return {};
  return binding->overrides;
}

}  // namespace lumivale::editor
