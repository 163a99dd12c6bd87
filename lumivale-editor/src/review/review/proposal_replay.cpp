// Proposals and layout variants replayed by `PlainReviewServices` on the current deck.
#include <utility>

#include "lumivale/core/model/template_store.hpp"
#include "lumivale/editor/review/review_services.hpp"

namespace lumivale::editor {

std::expected<std::vector<core::Command>, TextSplitError> PlainReviewServices::replay_proposal_check(
    const PatchProposal& proposal, const core::Deck& deck, const core::AssetMap& assets) {
  using Kind = TextSplitError::Kind;
  auto source = review_fingerprint(deck, assets);
  if (!source) return std::unexpected(TextSplitError{Kind::InvalidPatch, {}});
  if (fingerprint_hex(*source) != proposal.source_fingerprint)
    return std::unexpected(TextSplitError{Kind::StaleSource, {}});
  auto applied = core::apply_patch_to_deck(proposal.patch, deck);
  if (!applied) return std::unexpected(TextSplitError{Kind::InvalidPatch, {}});
  auto replayed = canonical_deck_json(applied->deck);
  auto recorded = canonical_deck_json(proposal.result);
  if (!replayed || !recorded || *replayed != *recorded) return std::unexpected(TextSplitError{Kind::InvalidPatch, {}});
  return std::move(applied->commands);
}

std::expected<LayoutVariantSelection, LayoutVariantError> PlainReviewServices::select_layout_variant(
    const LayoutVariantSet& set, const core::Deck& deck, const core::AssetMap& assets, std::size_t index) {
  auto source = review_fingerprint(deck, assets);
  if (!source || fingerprint_hex(*source) != set.revision) return std::unexpected(LayoutVariantError{});
  if (index >= set.candidates.size())
    return std::unexpected(LayoutVariantError{LayoutVariantError::Kind::NoCandidate, {}});
  const LayoutVariantCandidate& candidate = set.candidates[index];
  LayoutVariantSelection selection{.base_deck = deck, .assets = candidate.assets, .commands = {}};
  core::template_store_insert(selection.base_deck.templates, candidate.pack, candidate.tmpl);
  auto commands = replay_proposal_check(candidate.proposal, selection.base_deck, selection.assets);
  if (!commands) return std::unexpected(LayoutVariantError{LayoutVariantError::Kind::Replay, commands.error()});
  selection.commands = std::move(*commands);
  return selection;
}

}  // namespace lumivale::editor
