#include "lumivale/editor/slides/slide_commands.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "lumivale/core/commands/command.hpp"
#include "lumivale/core/model/slide_background.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/selection/selection.hpp"
#include "lumivale/editor/table/table.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::editor {

namespace {

core::Slide themed_blank_slide(const EditorState& state) {
  core::Slide slide = core::new_slide(state.deck.size.w, state.deck.size.h);
  core::apply_theme_background(slide, state.deck.theme);
  return slide;
}

}  // namespace

void clear_slide_selection(EditorState& state) {
  state.selected_ids.clear();
  state.table_cell_selection.reset();
  state.guides.clear();
}

void reset_after_slide_change(EditorState& state) {
  clear_slide_selection(state);
  state.slide_focus = true;
}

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
    element.id =
        element.template_key ? core::template_element_id(copy.id, *element.template_key) : core::new_element_id();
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
  // A deck without slides has no current position to take.
  if (!can_edit(state) || state.deck.slides.empty()) return;
  const std::size_t index = state.current_slide;
  commit_command(state, core::cmd::InsertSlide{themed_blank_slide(state), index});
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

void delete_slide_or_selection(EditorState& state) {
  if (!state.slide_focus || !state.selected_ids.empty()) {
    delete_selected_content(state);
    return;
  }
  delete_current_slide(state);
}

void move_slide_to_index(EditorState& state, std::size_t source, std::size_t target) {
  const std::size_t count = state.deck.slides.size();
  if (!can_edit(state) || target >= count || source >= count || target == source) return;
  const auto current = current_slide_id(state);
  commit_command(state, core::cmd::MoveSlide{state.deck.slides[source].id, target});
  const auto& slides = state.deck.slides;
  const auto found = std::ranges::find(slides, current, [](const core::Slide& s) { return std::optional(s.id); });
  if (found != slides.end()) state.current_slide = static_cast<std::size_t>(found - slides.begin());
  state.slide_focus = true;
}

void remove_selection_clip(EditorState& state) {
  if (!can_edit(state) || state.selected_ids.size() != 1) return;
  const core::Slide* slide = current_slide(state);
  if (slide == nullptr) return;
  const auto found = std::ranges::find(slide->elements, state.selected_ids.front(), &core::Element::id);
  if (found == slide->elements.end() || !found->clip) return;
  commit_command(state, core::cmd::SetClip{slide->id, found->id, std::nullopt});
}

void slide_list_action(EditorState& state, std::size_t n, SlideListAction action) {
  if (!can_edit(state) || n >= state.deck.slides.size()) return;
  reset_after_slide_change(state);
  state.current_slide = n;
  switch (action) {
    case SlideListAction::duplicate:
      duplicate_current_slide(state);
      break;
    case SlideListAction::insert_before:
      insert_blank_slide(state);
      break;
    case SlideListAction::insert_after:
      insert_slide_after_current(state);
      break;
    case SlideListAction::remove:
      delete_current_slide(state);
      break;
  }
}

void insert_slide_after_current(EditorState& state) {
  // A deck without slides has no current slide to follow.
  if (!can_edit(state) || state.deck.slides.empty()) return;
  const std::size_t index = state.current_slide + 1;
  commit_command(state, core::cmd::InsertSlide{themed_blank_slide(state), index});
  state.current_slide = std::min(index, state.deck.slides.size() - 1);
  reset_after_slide_change(state);
}

void duplicate_selection_or_slide(EditorState& state) {
  if (state.slide_focus && state.selected_ids.empty()) {
    duplicate_current_slide(state);
  } else {
    duplicate_selected_elements(state);
  }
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

core::Element default_arrow_line(const core::Theme& theme, double slide_width, double slide_height) {
  constexpr double length = 480.0, height = 24.0;
  core::Element element;
  element.id = core::new_element_id();
  element.transform = {(slide_width - length) / 2.0, (slide_height - height) / 2.0, length, height, 0.0};
  element.kind =
      core::ShapeElement{.shape = core::ShapeKind::of(core::ShapeKind::Known::Line),
                         .stroke = core::Stroke{theme.colors.text, 3.0},
                         .marker_end = core::Marker{core::MarkerKind::of(core::MarkerKind::Known::Arrow), 1.0}};
  return element;
}

void insert_arrow_line(EditorState& state) {
  const core::Slide* slide = current_slide(state);
  if (!can_edit(state) || slide == nullptr) return;
  insert_element_and_select(state, default_arrow_line(state.deck.theme, slide->size.w, slide->size.h));
}

void insert_chart_element(EditorState& state, core::ChartElement chart) {
  constexpr double width = 1200.0, height = 675.0;
  const core::Slide* slide = current_slide(state);
  if (!can_edit(state) || slide == nullptr) return;
  core::Element element;
  element.id = core::new_element_id();
  element.transform = {(slide->size.w - width) / 2.0, (slide->size.h - height) / 2.0, width, height, 0.0};
  element.kind = std::move(chart);
  insert_element_and_select(state, std::move(element));
}

}  // namespace lumivale::editor
