#include "lumivale/editor/review/patches.hpp"

#include <utility>

#include "lumivale/core/model/template_store.hpp"
#include "lumivale/editor/fitting/fitted.hpp"

namespace lumivale::editor {
namespace {

using Kind = TextSplitError::Kind;

std::expected<PatchReview, ProtectedReviewError> fitted_review_patch_on(EditorState& state, const core::Deck& deck,
                                                                        const core::AssetMap& assets,
                                                                        const core::Patch& patch) {
  ReviewServices& services = review_services(state);
  return state.text_measurer.lend(
      assets, [&](core::ElementHook& hook) { return services.review_patch(deck, assets, patch, hook); });
}

std::expected<PatchReview, ProtectedReviewError> unfitted_review(EditorState& state, const core::Deck& deck,
                                                                 const core::AssetMap& assets,
                                                                 const core::Patch& patch) {
  core::NoElementHook plain;
  return review_services(state).review_patch(deck, assets, patch, plain);
}

}  // namespace

ReviewServices& review_services(EditorState& state) {
  static PlainReviewServices plain;
  return state.review_services ? *state.review_services : plain;
}

std::expected<PatchReview, ProtectedReviewError> pin_review(EditorState& state, const core::Deck& deck,
                                                            const core::AssetMap& assets) {
  return unfitted_review(state, deck, assets, core::patch_from_commands({}));
}

bool review_busy(const EditorState& state) {
  return !std::holds_alternative<pointer::Idle>(state.pointer_interaction) || state.text_edit.has_value();
}

std::expected<PatchPreview, ProtectedReviewError> preview_patch(EditorState& state, const core::Patch& patch) {
  if (review_busy(state)) return std::unexpected(review_error::Busy{});
  const std::uint64_t generation = state.deck_generation;
  auto review = LUMIVALE_TRY(fitted_review_patch_on(state, state.deck, state.assets, patch));
  return PatchPreview{std::move(review), generation, nullptr};
}

std::expected<PatchPreview, ProtectedReviewError> preview_patch_with_templates(
    EditorState& state, const core::Patch& patch,
    const std::vector<std::pair<std::string, core::Template>>& templates) {
  if (templates.empty()) return preview_patch(state, patch);
  if (review_busy(state)) return std::unexpected(review_error::Busy{});
  core::Deck copy = state.deck;
  for (const auto& [pack, tmpl] : templates) core::template_store_insert(copy.templates, pack, tmpl);
  auto pin = LUMIVALE_TRY(pin_review(state, state.deck, state.assets));
  auto review = LUMIVALE_TRY(fitted_review_patch_on(state, copy, state.assets, patch));
  auto base = std::make_shared<const ReviewBase>(ReviewBase{std::move(pin), std::move(copy), state.assets});
  return PatchPreview{std::move(review), state.deck_generation, std::move(base)};
}

std::expected<PatchPreview, TextSplitError> preview_commands(EditorState& state, std::vector<core::Command> commands) {
  std::vector<core::Command> batch;
  batch.emplace_back(core::cmd::Batch{std::move(commands)});
  const core::Patch patch = core::patch_from_commands(std::move(batch));
  if (review_busy(state)) return std::unexpected(TextSplitError{Kind::Busy, {}});
  auto review = fitted_review_patch_on(state, state.deck, state.assets, patch);
  if (!review) return std::unexpected(proposal_error_from_editor(review.error()));
  return PatchPreview{std::move(*review), state.deck_generation, nullptr};
}

namespace {

std::expected<PatchPreview, TextSplitError> preview_recorded_proposal(EditorState& state,
                                                                      const PatchProposal& proposal) {
  if (review_busy(state)) return std::unexpected(proposal_error_from_editor(review_error::Busy{}));
  auto commands = LUMIVALE_TRY(review_services(state).replay_proposal_check(proposal, state.deck, state.assets));
  return preview_commands(state, std::move(commands));
}

}  // namespace

std::expected<PatchPreview, TextSplitError> preview_text_split_proposal(EditorState& state,
                                                                        const PatchProposal& proposal) {
  return preview_recorded_proposal(state, proposal);
}

std::expected<PatchPreview, TextSplitError> preview_text_rewrite_proposal(EditorState& state,
                                                                          const PatchProposal& proposal) {
  return preview_recorded_proposal(state, proposal);
}

std::expected<PatchPreview, LayoutPreviewError> preview_layout_variant(EditorState& state, const LayoutVariantSet& set,
                                                                       std::size_t index) {
  if (review_busy(state)) return std::unexpected(proposal_error_from_editor(review_error::Busy{}));
  auto selection = review_services(state).select_layout_variant(set, state.deck, state.assets, index);
  if (!selection) return std::unexpected(selection.error());
  auto pin = pin_review(state, state.deck, state.assets);
  if (!pin) return std::unexpected(proposal_error_from_editor(pin.error()));
  std::vector<core::Command> batch;
  batch.emplace_back(core::cmd::Batch{std::move(selection->commands)});
  auto review =
      unfitted_review(state, selection->base_deck, selection->assets, core::patch_from_commands(std::move(batch)));
  if (!review) return std::unexpected(proposal_error_from_editor(review.error()));
  auto base = std::make_shared<const ReviewBase>(
      ReviewBase{std::move(*pin), std::move(selection->base_deck), std::move(selection->assets)});
  return PatchPreview{std::move(*review), state.deck_generation, std::move(base)};
}

}  // namespace lumivale::editor
