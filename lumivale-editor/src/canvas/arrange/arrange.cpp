#include "lumivale/editor/arrange/arrange.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "lumivale/core/model/template_store.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/resolution/resolve.hpp"
#include "lumivale/editor/selection/selection.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::editor {

namespace {

std::vector<core::ElementId> element_ids(const core::Slide& slide) {
  std::vector<core::ElementId> ids;
  ids.reserve(slide.elements.size());
  for (const auto& element : slide.elements) ids.push_back(element.id);
  return ids;
}

// Moves `id` to `index` of `order` and records the command that does it.
void place(std::vector<core::Command>& commands, std::vector<core::ElementId>& order, const core::SlideId& slide,
           const core::ElementId& id, std::size_t index) {
  std::erase(order, id);
  order.insert(order.begin() + static_cast<std::ptrdiff_t>(index), id);
  commands.push_back(core::cmd::SetZIndex{slide, id, index});
}

void commit_batch(EditorState& state, std::vector<core::Command> commands) {
  if (!commands.empty()) commit_command(state, core::cmd::Batch{std::move(commands)});
}

}  // namespace

std::vector<core::Command> stacking_step_commands(const EditorState& state, StackDirection direction) {
  const core::Slide* slide = current_slide(state);
  if (slide == nullptr) return {};
  const auto positions = selected_positions(state, *slide);
  std::vector<std::pair<std::size_t, std::size_t>> swaps;
  if (direction == StackDirection::Forward) {
    std::size_t ceiling = slide->elements.size();
    for (auto g = positions.rbegin(); g != positions.rend(); ++g) {
      if (*g + 1 < ceiling) {
        swaps.emplace_back(*g, *g + 1);
        ceiling = *g + 1;
      } else {
        ceiling = *g;
      }
    }
  } else {
    std::optional<std::size_t> blocked;
    for (std::size_t g : positions) {
      if (g == 0 || (blocked && *blocked + 1 == g)) {
        blocked = g;
      } else {
        swaps.emplace_back(g, g - 1);
      }
    }
  }
  std::vector<core::ElementId> order = element_ids(*slide);
  std::vector<core::Command> commands;
  for (const auto& [from, to] : swaps) {
    commands.push_back(core::cmd::SetZIndex{slide->id, order[from], to});
    std::swap(order[from], order[to]);
  }
  return commands;
}

std::vector<core::Command> restack_commands(const EditorState& state, StackDirection direction) {
  const core::Slide* slide = current_slide(state);
  if (slide == nullptr) return {};
  std::vector<core::ElementId> selected, others;
  for (const auto& element : slide->elements) {
    (is_selected(state, element.id) ? selected : others).push_back(element.id);
  }
  if (selected.empty()) return {};
  std::vector<core::ElementId> target = direction == StackDirection::Forward ? others : selected;
  const auto& rest = direction == StackDirection::Forward ? selected : others;
  target.insert(target.end(), rest.begin(), rest.end());
  std::vector<core::ElementId> order = element_ids(*slide);
  std::vector<core::Command> commands;
  for (std::size_t j = 0; j < target.size(); ++j) {
    if (order[j] != target[j]) place(commands, order, slide->id, target[j], j);
  }
  return commands;
}

std::vector<core::Command> group_commands(EditorState& state, const core::Ulid& group) {
  const core::Slide* slide = current_slide(state);
  if (slide == nullptr) return {};
  const core::SlideId slide_id = slide->id;
  const auto positions = selected_positions(state, *slide);
  if (positions.size() < 2) return {};
  std::vector<core::ElementId> members;
  for (std::size_t p : positions) members.push_back(slide->elements[p].id);

  std::vector<core::ElementId> order = element_ids(*slide);
  std::vector<core::Command> commands;
  const std::size_t start = positions.front();
  for (std::size_t u = 0; u < members.size(); ++u) {
    if (order[start + u] != members[u]) place(commands, order, slide_id, members[u], start + u);
  }
  const std::string group_text = ulid::to_text(group);
  core::cmd::SetGroup assignments{slide_id, {}};
  for (const auto& id : members) {
    if (auto key = resolve_element(state, state.current_slide, id)) {
      commands.push_back(core::cmd::SetOverride{
          slide_id, core::new_prop_override(std::move(*key), "group", json::Value(std::string_view(group_text)))});
    } else {
      assignments.assignments.emplace_back(id, group);
    }
  }
  if (!assignments.assignments.empty()) commands.push_back(std::move(assignments));
  return commands;
}

std::vector<core::Command> ungroup_commands(EditorState& state) {
  const core::Slide* slide = current_slide(state);
  if (slide == nullptr) return {};
  const core::SlideId slide_id = slide->id;
  core::cmd::SetGroup assignments{slide_id, {}};
  std::vector<std::string> keys;
  for (const auto& element : slide->elements) {
    if (!element.group || !is_selected(state, element.id)) continue;
    if (auto key = resolve_element(state, state.current_slide, element.id)) {
      keys.push_back(std::move(*key));
    } else {
      assignments.assignments.emplace_back(element.id, std::nullopt);
    }
  }
  std::vector<core::Command> commands;
  if (!assignments.assignments.empty()) commands.push_back(std::move(assignments));
  const core::TemplateBinding* binding = slide->template_binding ? slide->template_binding->binding() : nullptr;
  if (!keys.empty() && binding && core::find_deck_template(state.deck.templates, binding->pack, binding->id)) {
    std::vector<core::Override> overrides = binding->overrides;
    std::erase_if(overrides, [&](const core::Override& o) {
      const auto* prop = std::get_if<core::PropOverride>(&o);
      return prop && prop->prop == "group" && std::ranges::find(keys, prop->key) != keys.end();
    });
    commands.push_back(core::cmd::SetOverrides{slide_id, std::move(overrides)});
  }
  return commands;
}

void bring_forward(EditorState& state) {
  if (can_edit(state)) commit_batch(state, stacking_step_commands(state, StackDirection::Forward));
}

void send_backward(EditorState& state) {
  if (can_edit(state)) commit_batch(state, stacking_step_commands(state, StackDirection::Backward));
}

void bring_to_front(EditorState& state) {
  if (can_edit(state)) commit_batch(state, restack_commands(state, StackDirection::Forward));
}

void send_to_back(EditorState& state) {
  if (can_edit(state)) commit_batch(state, restack_commands(state, StackDirection::Backward));
}

void group_selection(EditorState& state) {
  if (!can_edit(state)) return;
  auto commands = group_commands(state, ulid::generate());
  if (commands.empty()) return;
  std::vector<core::ElementId> members;
  for (const auto& element : current_slide(state)->elements) {
    if (is_selected(state, element.id)) members.push_back(element.id);
  }
  commit_batch(state, std::move(commands));
  // Stacking order after the gathering, which keeps the members' relative order.
  state.selected_ids = std::move(members);
  state.table_cell_selection.reset();
}

void ungroup_selection(EditorState& state) {
  if (can_edit(state)) commit_batch(state, ungroup_commands(state));
}

}  // namespace lumivale::editor
