#include <algorithm>
#include <utility>

#include "lumivale/core/model/template_store.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/fitting/fitted.hpp"
#include "lumivale/editor/resolution/resolve.hpp"
#include "lumivale/ydoc/undo.hpp"

namespace lumivale::editor {

namespace {

void write_through_document(EditorState& state, const core::Command& command) {
  const std::size_t steps_before = state.undo_manager->undo_stack().size();
  fitted_crdt_write(state.text_measurer, state.assets, *state.document, command);
  apply_revision_rule(state, steps_before);
}

}  // namespace

void commit_command(EditorState& state, core::Command command) {
  if (state.pending_batch) {
    // A command the deck refuses stays out of the batch: written later, it
    // would give collaborators a document that differs from the deck shown.
    if (fitted_apply_command(state.text_measurer, state.assets, command, state.deck)) {
      state.pending_batch->push_back(std::move(command));
    }
  } else {
    write_through_document(state, command);
    reread_deck(state);
  }
  ++state.deck_generation;
}

void apply_commands(EditorState& state, std::vector<core::Command> commands) {
  if (interaction_busy(state) || commands.empty()) return;
  (void)commit_command_batch(state, std::move(commands));
}

HistoryDepth mark_saved(EditorState& state, std::filesystem::path path) {
  state.source_path = std::move(path);
  close_command_batch(state);
  state.saved_revision = history_depth(state);
  return *state.saved_revision;
}

bool commit_command_batch(EditorState& state, std::vector<core::Command> commands) {
  const core::Command batch = core::cmd::Batch{std::move(commands)};
  core::Deck trial = state.deck;
  if (!fitted_apply_command(state.text_measurer, state.assets, batch, trial)) return false;
  if (trial.slides.empty()) return false;
  write_through_document(state, batch);
  reread_deck(state);
  const core::Slide* slide = current_slide(state);
  std::erase_if(state.selected_ids, [&](const core::ElementId& id) { return !slide || !find_element(*slide, id); });
  state.table_cell_selection = selected_table_cell_range(state);
  state.guides.clear();
  ++state.deck_generation;
  return true;
}

void close_command_batch(EditorState& state) {
  if (!state.pending_batch) return;
  std::vector<core::Command> commands = std::move(*state.pending_batch);
  state.pending_batch.reset();
  if (commands.empty()) return;
  write_through_document(state, core::cmd::Batch{std::move(commands)});
  // What the document took (a number it refuses, say) is what the deck shows and saves.
  reread_deck(state);
}

void open_command_batch(EditorState& state) {
  close_command_batch(state);
  state.pending_batch.emplace();
}

void insert_element_and_select(EditorState& state, core::Element element) {
  const auto slide = current_slide_id(state);
  if (!slide) return;
  const core::ElementId id = element.id;
  commit_command(state, core::cmd::InsertElement{*slide, std::nullopt, std::move(element)});
  state.selected_ids = {id};
  state.table_cell_selection.reset();
}

bool set_element_transforms(EditorState& state, const std::vector<std::pair<core::ElementId, core::Transform>>& moves) {
  const core::Slide* slide = current_slide(state);
  if (!slide) return false;
  const std::size_t slide_index = state.current_slide;
  const core::SlideId slide_id = slide->id;
  std::vector<core::Override> overrides = found_template_overrides(state, *slide);
  bool overrides_changed = false;
  std::vector<core::Command> commands;
  for (const auto& [id, transform] : moves) {
    const core::Element* element = find_element(state.deck.slides[slide_index], id);
    // NaN never compares equal, so a NaN field always counts as a change.
    if (!element || element->transform == transform) continue;
    const auto key = resolve_element(state, slide_index, id);
    if (!key) {
      commands.push_back(core::cmd::SetTransform{slide_id, id, transform});
      continue;
    }
    upsert_override(overrides, core::PropOverride{*key, "transform", transform_to_json_value_or_null(transform)});
    overrides_changed = true;
  }
  if (overrides_changed) commands.push_back(core::cmd::SetOverrides{slide_id, std::move(overrides)});
  if (commands.empty()) return false;
  commit_command(state, core::cmd::Batch{std::move(commands)});
  return true;
}

void commit_gesture_transforms(EditorState& state, const std::vector<core::ElementId>& ids) {
  const bool any_bound = current_slide(state) && std::ranges::any_of(ids, [&](const core::ElementId& id) {
                           return resolve_element(state, state.current_slide, id).has_value();
                         });
  if (!any_bound) {
    close_command_batch(state);
    reread_deck(state);
    return;
  }
  std::vector<std::pair<core::ElementId, core::Transform>> moved;
  for (const core::ElementId& id : ids) {
    if (const core::Element* element = find_element(*current_slide(state), id)) {
      moved.emplace_back(id, element->transform);
    }
  }
  // The drag's steps never reach the document: the final transforms do, as overrides where needed.
  state.pending_batch.reset();
  reread_deck(state);
  ++state.deck_generation;
  (void)set_element_transforms(state, moved);
}

void delete_selected_elements(EditorState& state) {
  // Busy like every other edit: a gesture's batch or an open text session
  // would otherwise drop the deletion or write into a deleted element.
  if (interaction_busy(state)) return;
  const core::Slide* slide = current_slide(state);
  if (!slide) return;
  const std::vector<core::ElementId> selected = std::exchange(state.selected_ids, {});
  const std::size_t slide_index = state.current_slide;
  const core::SlideId slide_id = slide->id;
  const core::TemplateBinding* binding = slide->template_binding ? slide->template_binding->binding() : nullptr;
  std::vector<core::Override> overrides = binding ? binding->overrides : std::vector<core::Override>{};
  bool overrides_changed = false;
  std::vector<core::Command> commands;
  std::vector<core::ElementId> deleted;
  for (const core::ElementId& id : selected) {
    if (!find_element(state.deck.slides[slide_index], id)) continue;
    deleted.push_back(id);
    const auto key = resolve_element(state, slide_index, id);
    if (!key) {
      commands.push_back(core::cmd::DeleteElement{slide_id, id});
      continue;
    }
    const bool listed = std::ranges::any_of(overrides, [&](const core::Override& o) {
      const auto* deletion = std::get_if<core::DeleteOverride>(&o);
      return deletion && deletion->key == *key;
    });
    if (!listed) overrides.emplace_back(core::DeleteOverride{*key});
    overrides_changed = true;
  }
  if (overrides_changed) commands.push_back(core::cmd::SetOverrides{slide_id, std::move(overrides)});
  if (commands.empty()) return;
  const HistoryDepth before = history_depth(state);
  if (!commit_command_batch(state, std::move(commands))) return;
  const HistoryDepth after = history_depth(state);
  if (after > before) state.selection_snapshots.push_back({slide_id, std::move(deleted), after});
}

}  // namespace lumivale::editor
