#include "lumivale/editor/slides/template_slides.hpp"

#include <algorithm>
#include <utility>

#include "lumivale/core/commands/command.hpp"
#include "lumivale/core/model/slide_background.hpp"
#include "lumivale/core/model/template_store.hpp"
#include "lumivale/core/templates/template_capture.hpp"
#include "lumivale/core/templates/template_library.hpp"
#include "lumivale/core/templates/template_queries.hpp"
#include "lumivale/core/templates/template_validation.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/insert/image_assets.hpp"
#include "lumivale/editor/session/state.hpp"
#include "lumivale/editor/slides/slide_commands.hpp"
#include "lumivale/ydoc/undo.hpp"

namespace lumivale::editor {

void insert_template_slide(EditorState& state, std::string_view pack, const core::Template& tmpl,
                           std::optional<std::string> theme_id, std::optional<std::string> revision_id) {
  // A deck without slides has no current slide to follow.
  if (state.deck.slides.empty()) return;
  if (core::find_deck_template(state.deck.templates, pack, tmpl.id) == nullptr) {
    core::template_store_insert_str(state.deck.templates, pack, tmpl);
    crdt::write_templates(*state.document, state.deck);
  }
  core::Slide slide = core::new_slide(state.deck.size.w, state.deck.size.h);
  if (theme_id && revision_id) {
    if (const auto* revision = core::find_theme_revision(state.deck, *theme_id, *revision_id)) {
      core::apply_theme_background(slide, revision->style);
    }
  }
  core::TemplateBinding binding{.pack = std::string(pack),
                                .id = tmpl.id,
                                .theme_id = std::move(theme_id),
                                .theme_revision_id = std::move(revision_id),
                                .slots = core::placeholder_slot_values(tmpl),
                                .overrides = {},
                                .chart_labels = core::default_chart_labels(tmpl, state.deck.language)};
  const core::SlideId id = slide.id;
  const std::size_t index = state.current_slide + 1;
  // Inserted and bound in one step, tried on the deck first: one undo takes
  // the whole new slide away, and a binding the deck refuses (no active
  // theme to pin) leaves no unbound blank slide behind.
  std::vector<core::Command> steps;
  steps.emplace_back(core::cmd::InsertSlide{std::move(slide), index});
  steps.emplace_back(core::cmd::ApplyTemplate{id, std::move(binding)});
  if (!commit_command_batch(state, std::move(steps))) return;
  state.current_slide = std::min(index, state.deck.slides.size() - 1);
  clear_slide_selection(state);
}

bool insert_gallery_template(EditorState& state, std::string_view pack, const core::Template& tmpl,
                             std::string_view theme_id, std::string_view revision_id, const core::Theme& style,
                             const core::AssetMap& gallery_assets) {
  // Every check reads only, so that a refusal changes nothing.
  if (interaction_busy(state) || state.deck.slides.empty()) return false;
  if (!core::validate_template(tmpl).empty() || style.id != theme_id) return false;
  const core::ThemeSnapshot* held = core::find_theme_revision(state.deck, theme_id, revision_id);
  if (held != nullptr && !(held->style == style)) return false;
  const core::Template* stored = core::find_deck_template(state.deck.templates, pack, tmpl.id);
  if (stored != nullptr && !(*stored == tmpl)) return false;
  for (const auto& [path, bytes] : gallery_assets) {
    if (!is_storable_picture_path(path)) return false;
    if (auto found = state.assets.find(path); found != state.assets.end() && found->second != bytes) return false;
  }

  if (held == nullptr) {
    state.deck.theme_revisions.push_back({std::string(theme_id), std::string(revision_id), style});
    // The revision list is tracked by undo: its write is a change of history like any commit.
    const std::size_t steps_before = state.undo_manager->undo_stack().size();
    crdt::store_theme_revisions(*state.document, state.deck);
    apply_revision_rule(state, steps_before);
    ++state.deck_generation;
  }
  for (const auto& [path, bytes] : gallery_assets) core::asset_map_insert(state.assets, path, bytes);
  insert_template_slide(state, pack, tmpl, std::string(theme_id), std::string(revision_id));
  return true;
}

}  // namespace lumivale::editor
