// The reviews of `PlainReviewServices`: patches applied to a copy; apart from
// the fingerprint and error texts, and from the replay of proposals.
#include <utility>

#include "lumivale/editor/review/review_services.hpp"

namespace lumivale::editor {

std::expected<PatchReview, ProtectedReviewError> PlainReviewServices::review_patch(const core::Deck& deck,
                                                                                   const core::AssetMap& assets,
                                                                                   const core::Patch& patch,
                                                                                   core::ElementHook& hook) {
  auto source = review_fingerprint(deck, assets);
  if (!source) return std::unexpected(source.error());
  auto applied = core::apply_patch_to_deck_with(patch, deck, hook);
  if (!applied) return std::unexpected(review_error::Patch{applied.error().display()});
  PatchReview review{.source_fingerprint = *source, .expected = std::move(applied->deck), .commands = {}};
  for (const auto& command : applied->commands) review.changes.emplace_back(core::command_op(command));
  review.commands = std::move(applied->commands);
  return review;
}

std::expected<void, ProtectedReviewError> PlainReviewServices::check_review_source(const PatchReview& review,
                                                                                   const core::Deck& deck,
                                                                                   const core::AssetMap& assets) {
  auto current = review_fingerprint(deck, assets);
  if (!current) return std::unexpected(current.error());
  if (*current != review.source_fingerprint) return std::unexpected(review_error::StaleSource{});
  return {};
}

std::expected<std::vector<core::Command>, ProtectedReviewError> PlainReviewServices::apply_protected_review(
    const PatchReview& review, const core::Deck& deck, const core::AssetMap& assets, core::ElementHook& hook) {
  if (auto checked = check_review_source(review, deck, assets); !checked) return std::unexpected(checked.error());
  auto applied = core::apply_patch_to_deck_with(core::patch_from_commands(review.commands), deck, hook);
  if (!applied) return std::unexpected(review_error::Patch{applied.error().display()});
  auto result = review_fingerprint(applied->deck, assets);
  if (!result) return std::unexpected(result.error());
  auto expected = review_fingerprint(review.expected, assets);
  if (!expected) return std::unexpected(expected.error());
  if (*result != *expected) return std::unexpected(review_error::InvalidApplication{});
  return std::move(applied->commands);
}

std::expected<PatchReview, ProtectedReviewError> PlainReviewServices::resolve_protection(
    const PatchReview& review, const core::Deck&, const core::AssetMap&, const std::vector<ProtectionChoice>& choices,
    core::ElementHook&) {
  if (!choices.empty()) {
    review_error::Choices unknown;
    for (const auto& choice : choices) unknown.unknown.push_back(choice.block);
    return std::unexpected(std::move(unknown));
  }
  return review;
}

std::expected<PatchReview, ProtectedReviewError> PlainReviewServices::review_copy_as_patch(
    const core::Deck& deck, const core::AssetMap& assets, const CopyReviewRequest& request, core::ElementHook& hook) {
  return review_patch(deck, assets, core::diff_decks(deck, request.copy), hook);
}

std::expected<crdt::PreparedDataRefresh, ProtectedReviewError> PlainReviewServices::refresh_source_from_input(
    const core::Deck&, const core::AssetMap&, const SourceRefreshRequest&, core::ElementHook&) {
  return std::unexpected(review_error::Recipe{"data refresh is not available"});
}

std::expected<crdt::PreparedDataRefresh, ProtectedReviewError> PlainReviewServices::refresh_with_import(
    const core::Deck&, const core::AssetMap&, const ImportRefreshRequest&, core::ElementHook&) {
  return std::unexpected(review_error::Recipe{"data refresh is not available"});
}

}  // namespace lumivale::editor
