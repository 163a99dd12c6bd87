// Reverting an applied change, and replacing it by a follow-up proposal.
#include <algorithm>
#include <utility>

#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/fitting/fitted.hpp"
#include "lumivale/editor/review/applied_change.hpp"
#include "lumivale/editor/review/patches.hpp"
#include "lumivale/editor/session/undo.hpp"

namespace lumivale::editor {
namespace {

bool has_element(const core::Slide& slide, const core::ElementId& id) {
  return std::ranges::any_of(slide.elements, [&](const core::Element& element) { return element.id == id; });
}

}  // namespace

std::expected<void, ProtectedReviewError> revert_applied_change(EditorState& state, const AppliedChange& change) {
  LUMIVALE_TRY(verify_applied_change(change, state));
  undo(state);
  return {};
}

std::expected<FollowUpProposal, ProtectedReviewError> prepare_follow_up(
    EditorState& state, const AppliedChange& change, const core::Patch& patch,
    const std::vector<std::pair<std::string, core::Template>>& templates) {
  LUMIVALE_TRY(verify_applied_change(change, state));
  EditorState scratch = new_editor_state(change.start_deck, change.start_assets);
  if (state.text_measurer.enabled()) scratch.text_measurer.enable(state.text_measurer.factory());
  scratch.review_services = state.review_services;
  ReviewServices& services = review_services(state);

  const PatchPreview preview = LUMIVALE_TRY(preview_patch_with_templates(scratch, patch, templates));
  const PatchPreview prepared = LUMIVALE_TRY(prepare_protected_review(scratch, preview, preview.review.choices));
  const core::Deck& deck = prepared.base ? prepared.base->deck : scratch.deck;
  const core::AssetMap& assets = prepared.base ? prepared.base->assets : scratch.assets;
  if (!services.check_review_source(change.start_review, deck, assets)) {
    return std::unexpected(review_error::InvalidApplication{});
  }
  auto commands = LUMIVALE_TRY(state.text_measurer.lend(assets, [&](core::ElementHook& hook) {
    return services.apply_protected_review(prepared.review, deck, assets, hook);
  }));
  LUMIVALE_TRY(apply_patch(scratch, prepared));
  if (history_depth(scratch) != 1) return std::unexpected(review_error::InvalidApplication{});
  auto pin = LUMIVALE_TRY(pin_review(state, change.start_deck, change.start_assets));
  return FollowUpProposal{std::move(pin), std::move(scratch.deck), std::move(commands), change.token,
                          std::move(scratch.assets)};
}

std::expected<FollowUpOutcome, ProtectedReviewError> apply_follow_up(EditorState& state, AppliedChange& change,
                                                                     const FollowUpProposal& proposal) {
  LUMIVALE_TRY(verify_applied_change(change, state));
  // The crop gesture too: undoing first and then dropping the follow-up would lose the applied change.
  if (interaction_busy(state)) return std::unexpected(review_error::Busy{});
  if (proposal.token != change.token) return std::unexpected(review_error::StaleSource{});
  ReviewServices& services = review_services(state);
  if (auto checked = services.check_review_source(proposal.start_review, change.start_deck, change.start_assets);
      !checked) {
    return std::unexpected(checked.error());
  }
  auto proposed = services.canonical_deck_json(proposal.deck);
  if (!proposed) return std::unexpected(review_error::Json{proposed.error()});
  auto current = services.canonical_deck_json(state.deck);
  if (!current) return std::unexpected(review_error::Json{current.error()});
  if (*proposed == *current) return FollowUpOutcome::Unchanged;
  auto next_review = LUMIVALE_TRY(pin_review(state, proposal.deck, proposal.assets));

  // After the undo the deck is the starting deck: try the commands there first.
  core::Deck trial = change.start_deck;
  if (proposal.commands.empty() ||
      !fitted_apply_command(state.text_measurer, state.assets, core::cmd::Batch{proposal.commands}, trial) ||
      trial.slides.empty()) {
    return std::unexpected(review_error::InvalidApplication{});
  }
  if (!replace_last_change(state, proposal.commands)) return std::unexpected(review_error::InvalidApplication{});
  change.applied_review = std::move(next_review);
  change.applied_generation = state.deck_generation;
  return FollowUpOutcome::Changed;
}

bool replace_last_change(EditorState& state, std::vector<core::Command> commands) {
  const std::vector<core::ElementId> saved = state.selected_ids;
  undo(state);
  bool committed = false;
  if (!interaction_busy(state) && !commands.empty()) committed = commit_command_batch(state, std::move(commands));
  if (!state.deck.slides.empty()) state.current_slide = std::min(state.current_slide, state.deck.slides.size() - 1);
  state.selected_ids.clear();
  if (const core::Slide* slide = current_slide(state)) {
    for (const auto& id : saved) {
      if (has_element(*slide, id)) state.selected_ids.push_back(id);
    }
  }
  state.table_cell_selection = selected_table_cell_range(state);
  return committed;
}

}  // namespace lumivale::editor
