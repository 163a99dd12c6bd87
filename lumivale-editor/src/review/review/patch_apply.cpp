// Applying a reviewed patch: rehearsed on a scratch document before the commit.
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/review/patches.hpp"

#include <utility>

#include "lumivale/core/model/json/deck_json_calls.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/editor/fitting/fitted.hpp"

namespace lumivale::editor {

using Kind = TextSplitError::Kind;

std::expected<bool, ProtectedReviewError> same_deck(ReviewServices& services, const core::Deck& a,
                                                    const core::Deck& b) {
  if (core::deck_to_text(a) == core::deck_to_text(b)) return true;
  auto first = services.canonical_deck_json(a);
  if (!first) return std::unexpected(review_error::Json{first.error()});
  auto second = services.canonical_deck_json(b);
  if (!second) return std::unexpected(review_error::Json{second.error()});
  return *first == *second;
}

std::expected<void, ProtectedReviewError> apply_patch(EditorState& state, const PatchPreview& preview) {
  // A crop gesture counts too: its commit would drop the commands.
  if (interaction_busy(state)) return std::unexpected(review_error::Busy{});
  if (state.deck_generation != preview.generation) return std::unexpected(review_error::StaleSource{});
  ReviewServices& services = review_services(state);
  if (preview.base) {
    if (auto pinned = services.check_review_source(preview.base->source_review, state.deck, state.assets); !pinned) {
      return std::unexpected(pinned.error());
    }
  }
  const core::Deck& source_deck = preview.base ? preview.base->deck : state.deck;
  const core::AssetMap& source_assets = preview.base ? preview.base->assets : state.assets;
  auto commands = LUMIVALE_TRY(state.text_measurer.lend(source_assets, [&](core::ElementHook& hook) {
    return services.apply_protected_review(preview.review, source_deck, source_assets, hook);
  }));
  if (commands.empty()) return {};
  if (preview.review.expected.slides.empty()) return std::unexpected(review_error::InvalidApplication{});

  // Rehearsal on a scratch document: the document must give exactly the previewed deck.
  const core::Command batch = core::cmd::Batch{commands};
  crdt::SharedDocument scratch = crdt::seed_document(source_deck);
  fitted_crdt_write(state.text_measurer, source_assets, scratch, batch);
  const core::Deck read_back = crdt::read_document(scratch);
  const bool same = LUMIVALE_TRY(same_deck(services, read_back, preview.review.expected));
  if (!same) return std::unexpected(review_error::InvalidApplication{});

  // The commit must take the commands; find out before writing anything.
  core::Deck trial = state.deck;
  if (preview.base) trial.templates = preview.base->deck.templates;
  if (!fitted_apply_command(state.text_measurer, source_assets, batch, trial) || trial.slides.empty()) {
    return std::unexpected(review_error::InvalidApplication{});
  }
  if (preview.base) {
    state.deck.templates = preview.base->deck.templates;
    state.assets = preview.base->assets;
    crdt::write_templates(*state.document, state.deck);
  }
  const std::uint64_t before = state.deck_generation;
  apply_commands(state, std::move(commands));
  if (state.deck_generation == before) return std::unexpected(review_error::InvalidApplication{});
  return {};
}

std::expected<PatchPreview, ProtectedReviewError> prepare_protected_review(
    EditorState& state, const PatchPreview& preview, const std::vector<ProtectionChoice>& choices) {
  if (review_busy(state)) return std::unexpected(review_error::Busy{});
  if (state.deck_generation != preview.generation) return std::unexpected(review_error::StaleSource{});
  ReviewServices& services = review_services(state);
  const PatchReview& pin = preview.base ? preview.base->source_review : preview.review;
  if (auto checked = services.check_review_source(pin, state.deck, state.assets); !checked) {
    return std::unexpected(checked.error());
  }
  const core::Deck& deck = preview.base ? preview.base->deck : state.deck;
  const core::AssetMap& assets = preview.base ? preview.base->assets : state.assets;
  auto resolved = LUMIVALE_TRY(state.text_measurer.lend(assets, [&](core::ElementHook& hook) {
    return services.resolve_protection(preview.review, deck, assets, choices, hook);
  }));
  return PatchPreview{std::move(resolved), preview.generation, preview.base};
}

std::expected<void, TextSplitError> apply_prepared_proposal(EditorState& state, const PatchPreview& preview) {
  auto prepared = prepare_protected_review(state, preview, {});
  if (!prepared) return std::unexpected(proposal_error_from_editor(prepared.error()));
  const std::uint64_t before = state.deck_generation;
  auto applied = apply_patch(state, *prepared);
  if (!applied) return std::unexpected(proposal_error_from_editor(applied.error()));
  if (state.deck_generation == before) return std::unexpected(TextSplitError{Kind::InvalidPatch, {}});
  return {};
}

}  // namespace lumivale::editor
