#include "lumivale/editor/slides/slide_commands.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>
#include <optional>

#include "lumivale/core/commands/command.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::editor {

namespace {

// The slide changed under the user: nothing stays selected and Delete targets the slide.
void reset_after_slide_change(EditorState& state) {
  state.selected_ids.clear();
  state.table_cell_selection.reset();
  state.guides.clear();
  state.slide_focus = true;
}

}  // namespace

core::Ulid GroupRemap::operator()(const core::Ulid& old_id) {
  auto [at, fresh] = map_.try_emplace(old_id);
  if (fresh) at->second = ulid::generate();
  return at->second;
}

bool whole_group_selected(const core::Slide& slide, std::span<const core::ElementId> selection,
                          const core::Ulid& group) {
  return std::ranges::all_of(slide.elements, [&](const core::Element& e) {
    return e.group != group || std::ranges::find(selection, e.id) != selection.end();
  });
}

core::Slide copy_slide_with_new_ids(const core::Slide& slide) {
  core::Slide copy = slide;
  copy.id = core::new_slide_id();
  GroupRemap groups;
  for (auto& element : copy.elements) {
    element.id = element.template_key ? core::template_element_id(copy.id, *element.template_key)
                                      : core::new_element_id();
    if (element.group) element.group = groups(*element.group);
  }
  core::TemplateBinding* binding = copy.template_binding ? copy.template_binding->binding() : nullptr;
  if (binding == nullptr) return copy;
  for (auto& entry : binding->overrides) {
    auto* prop = std::get_if<core::PropOverride>(&entry);
    if (prop == nullptr || prop->prop != "group" || !prop->value.is_string()) continue;
    auto old_id = ulid::from_text(prop->value.as_string());
    // A value that is not a group id is the user's own text and stays.
    if (!old_id) continue;
    prop->value = json::Value(std::string_view(ulid::to_text(groups(*old_id))));
  }
  return copy;
}

void insert_blank_slide(EditorState& state) {
  if (!can_edit(state)) return;
  core::Slide slide = core::new_slide(state.deck.size.w, state.deck.size.h);
  slide.background = core::Background(state.deck.theme.colors.background);
  slide.background_image = state.deck.theme.background_image;
  const std::size_t index = std::min(state.current_slide, state.deck.slides.size());
  commit_command(state, core::cmd::InsertSlide{std::move(slide), index});
  state.current_slide = index;
  reset_after_slide_change(state);
}

void delete_current_slide(EditorState& state) {
  if (!can_edit(state) || state.deck.slides.size() < 2) return;
  const auto id = current_slide_id(state);
  if (!id) return;
  const std::size_t before = state.current_slide;
  commit_command(state, core::cmd::DeleteSlide{*id});
  state.current_slide = std::min(before, state.deck.slides.size() - 1);
  reset_after_slide_change(state);
}

void duplicate_current_slide(EditorState& state) {
  if (!can_edit(state)) return;
  const core::Slide* slide = current_slide(state);
  if (slide == nullptr) return;
  const std::size_t index = state.current_slide + 1;
  commit_command(state, core::cmd::InsertSlide{copy_slide_with_new_ids(*slide), index});
  state.current_slide = std::min(index, state.deck.slides.size() - 1);
  reset_after_slide_change(state);
}

void detach_current_slide_template(EditorState& state) {
  if (!can_edit(state)) return;
  const core::Slide* slide = current_slide(state);
  if (slide == nullptr || !slide->template_binding) return;
  commit_command(state, core::cmd::DetachTemplate{slide->id});
}

void duplicate_selected_elements(EditorState& state) {
  if (!can_edit(state)) return;
  const core::Slide* slide = current_slide(state);
  if (slide == nullptr) return;
  GroupRemap groups;
  std::vector<core::Command> inserts;
  std::vector<core::ElementId> copies;
  for (const core::ElementId& id : state.selected_ids) {
    const auto found = std::ranges::find(slide->elements, id, &core::Element::id);
    if (found == slide->elements.end()) continue;
    core::Element copy = *found;
    copy.id = core::new_element_id();
    copy.transform.x += 10.0;
    copy.transform.y += 10.0;
    copy.template_key.reset();
    if (copy.group) {
      copy.group = whole_group_selected(*slide, state.selected_ids, *copy.group) ? std::optional(groups(*copy.group))
                                                                                 : std::nullopt;
    }
    copies.push_back(copy.id);
    inserts.push_back(core::cmd::InsertElement{slide->id, std::nullopt, std::move(copy)});
  }
  if (inserts.empty()) return;
  commit_command(state, core::cmd::Batch{std::move(inserts)});
  state.selected_ids = std::move(copies);
  state.table_cell_selection.reset();
}

void select_all_elements(EditorState& state) {
  if (!can_edit(state)) return;
  const core::Slide* slide = current_slide(state);
  if (slide == nullptr) return;
  state.selected_ids.clear();
  for (const auto& element : slide->elements) {
    if (!element.locked) state.selected_ids.push_back(element.id);
  }
  state.table_cell_selection.reset();
}

}  // namespace lumivale::editor
