// An outside change applied to the deck (an accepted proposal), kept beside
// the editor while it is the newest undo step: it can be reverted, or
// replaced by a follow-up proposal in one new step. Every operation first
// checks that the change is still exactly the last step.
//
//   auto change = begin_applied_change(state);
//   apply_prepared_proposal(state, preview);
//   capture_applied_change(state, *change);
//   ... later: revert_applied_change(state, *change);
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lumivale/editor/review/review_services.hpp"
#include "lumivale/editor/session/state.hpp"

namespace lumivale::editor {

// Compared by identity: a follow-up belongs to the record holding the same token.
struct AppliedChangeToken {};

struct AppliedChange {
  PatchReview start_review;  // of an empty patch: pins the starting document
  core::Deck start_deck;
  core::AssetMap start_assets;
  std::shared_ptr<const AppliedChangeToken> token;
  std::uint64_t start_depth = 0;
  std::uint64_t start_generation = 0;
  std::optional<PatchReview> applied_review;
  std::uint64_t applied_generation = 0;
};

struct FollowUpProposal {
  PatchReview start_review;
  core::Deck deck;
  std::vector<core::Command> commands;
  std::shared_ptr<const AppliedChangeToken> token;
  core::AssetMap assets;
};

enum class FollowUpOutcome : std::uint8_t { Unchanged, Changed };

[[nodiscard]] std::expected<AppliedChange, ProtectedReviewError> begin_applied_change(EditorState& state);
[[nodiscard]] std::expected<void, ProtectedReviewError> capture_applied_change(EditorState& state,
                                                                               AppliedChange& change);
[[nodiscard]] std::expected<void, ProtectedReviewError> verify_applied_change(const AppliedChange& change,
                                                                              EditorState& state);
[[nodiscard]] std::expected<void, ProtectedReviewError> revert_applied_change(EditorState& state,
                                                                              const AppliedChange& change);
// A dry run on a scratch editor from the starting state.
[[nodiscard]] std::expected<FollowUpProposal, ProtectedReviewError> prepare_follow_up(
    EditorState& state, const AppliedChange& change, const core::Patch& patch,
    const std::vector<std::pair<std::string, core::Template>>& templates);
// Refuses during any gesture before undoing anything, and with
// InvalidApplication when the follow-up's commands would not commit.
[[nodiscard]] std::expected<FollowUpOutcome, ProtectedReviewError> apply_follow_up(EditorState& state,
                                                                                   AppliedChange& change,
                                                                                   const FollowUpProposal& proposal);

// Undoes the newest step and commits the commands as one batch in its place
// (dropped while busy or when empty), keeping the selected ids that still
// exist on the current slide. True when the commands were committed.
bool replace_last_change(EditorState& state, std::vector<core::Command> commands);

}  // namespace lumivale::editor
