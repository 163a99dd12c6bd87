#include "lumivale/editor/review/applied_change.hpp"

#include <utility>

#include "lumivale/core/model/json/deck_json_calls.hpp"
#include "lumivale/editor/initial_sync/first_exchange.hpp"
#include "lumivale/editor/review/patches.hpp"

namespace lumivale::editor {
namespace {

// The document before its newest step is the starting deck, with the starting review's source.
bool matches_start(EditorState& state, const AppliedChange& change) {
  const std::optional<HistoryState> before = copy_document_state(state);
  return before && core::deck_to_text(before->deck) == core::deck_to_text(change.start_deck) &&
         review_services(state).check_review_source(change.start_review, before->deck, before->assets).has_value();
}

}  // namespace

std::expected<AppliedChange, ProtectedReviewError> begin_applied_change(EditorState& state) {
  if (review_busy(state)) return std::unexpected(review_error::Busy{});
  AppliedChange change;
  change.token = std::make_shared<const AppliedChangeToken>();
  change.start_deck = state.deck;
  change.start_assets = state.assets;
  change.start_review = LUMIVALE_TRY(pin_review(state, state.deck, state.assets));
  change.start_depth = history_depth(state);
  change.start_generation = state.deck_generation;
  return change;
}

std::expected<void, ProtectedReviewError> capture_applied_change(EditorState& state, AppliedChange& change) {
  if (review_busy(state)) return std::unexpected(review_error::Busy{});
  if (change.applied_review || state.deck_generation <= change.start_generation ||
      history_depth(state) != change.start_depth + 1) {
    return std::unexpected(review_error::StaleSource{});
  }
  if (!matches_start(state, change)) return std::unexpected(review_error::InvalidApplication{});
  change.applied_review = LUMIVALE_TRY(pin_review(state, state.deck, state.assets));
  change.applied_generation = state.deck_generation;
  return {};
}

std::expected<void, ProtectedReviewError> verify_applied_change(const AppliedChange& change, EditorState& state) {
  if (review_busy(state)) return std::unexpected(review_error::Busy{});
  if (!change.applied_review || state.deck_generation != change.applied_generation ||
      history_depth(state) != change.start_depth + 1) {
    return std::unexpected(review_error::StaleSource{});
  }
  ReviewServices& services = review_services(state);
  if (auto checked = services.check_review_source(*change.applied_review, state.deck, state.assets); !checked) {
    return std::unexpected(checked.error());
  }
  if (!matches_start(state, change)) return std::unexpected(review_error::InvalidApplication{});
  return {};
}

}  // namespace lumivale::editor
