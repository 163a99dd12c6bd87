// Changes from outside the editor (assistant proposals, review screens,
// layout variants) reach the deck only through a preview: the patch applied
// to a copy, its result pinned with `deck_generation`. Applying re-checks the
// source, rehearses the commands on a scratch document, requires the exact
// previewed result and commits them as one undo step.
//
//   auto preview = preview_patch(state, patch);
//   ... the user looks at preview->review ...
//   auto applied = apply_patch(state, *preview);   // StaleSource once anything moved
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "lumivale/editor/review/review_services.hpp"
#include "lumivale/editor/session/state.hpp"

namespace lumivale::editor {

// What a preview was made against when it is not the editor's own deck.
struct ReviewBase {
  PatchReview source_review;  // of an empty patch over the editor's deck: pins it
  core::Deck deck;
  core::AssetMap assets;
};

struct PatchPreview {
  PatchReview review;
  std::uint64_t generation = 0;
  std::shared_ptr<const ReviewBase> base;  // shared by identity
};

// The review code the editor uses; the plain reviews when none was set.
ReviewServices& review_services(EditorState& state);
// A review of an empty patch, without the text measurer: pins the state of a deck and its assets.
[[nodiscard]] std::expected<PatchReview, ProtectedReviewError> pin_review(EditorState& state, const core::Deck& deck,
                                                                          const core::AssetMap& assets);
// A pointer interaction or a text edit: what the review operations call busy.
bool review_busy(const EditorState& state);

[[nodiscard]] std::expected<PatchPreview, ProtectedReviewError> preview_patch(EditorState& state,
                                                                              const core::Patch& patch);
// The templates (pack, template) are added to a copy of the deck first.
[[nodiscard]] std::expected<PatchPreview, ProtectedReviewError> preview_patch_with_templates(
    EditorState& state, const core::Patch& patch, const std::vector<std::pair<std::string, core::Template>>& templates);
[[nodiscard]] std::expected<PatchPreview, TextSplitError> preview_commands(EditorState& state,
                                                                           std::vector<core::Command> commands);

// Busy also during a crop gesture, and InvalidApplication when the commit
// refused the commands: success always means the deck took them (or there
// were none).
[[nodiscard]] std::expected<void, ProtectedReviewError> apply_patch(EditorState& state, const PatchPreview& preview);
[[nodiscard]] std::expected<void, TextSplitError> apply_prepared_proposal(EditorState& state,
                                                                          const PatchPreview& preview);
// The preview re-checked against the editor and resolved with the choices.
[[nodiscard]] std::expected<PatchPreview, ProtectedReviewError> prepare_protected_review(
    EditorState& state, const PatchPreview& preview, const std::vector<ProtectionChoice>& choices);

[[nodiscard]] std::expected<PatchPreview, TextSplitError> preview_text_split_proposal(EditorState& state,
                                                                                      const PatchProposal& proposal);
[[nodiscard]] std::expected<PatchPreview, TextSplitError> preview_text_rewrite_proposal(EditorState& state,
                                                                                        const PatchProposal& proposal);
using LayoutPreviewError = std::variant<LayoutVariantError, TextSplitError>;
[[nodiscard]] std::expected<PatchPreview, LayoutPreviewError> preview_layout_variant(EditorState& state,
                                                                                     const LayoutVariantSet& set,
                                                                                     std::size_t index);

// Two decks compared as the review operations do: compact JSON byte for byte
// first, then their canonical forms; a Json error when a form cannot be written.
[[nodiscard]] std::expected<bool, ProtectedReviewError> same_deck(ReviewServices& services, const core::Deck& a,
                                                                  const core::Deck& b);

}  // namespace lumivale::editor
