#include "lumivale/editor/review/review_services.hpp"

#include <utility>

#include "lumivale/base/hex.hpp"
#include "lumivale/base/overloaded.hpp"
#include "lumivale/core/model/json/deck_json_calls.hpp"
#include "lumivale/core/model/json/template_json_calls.hpp"
#include "lumivale/core/model/template_store.hpp"
#include "lumivale/crypto/sha256.hpp"
#include "lumivale/json/writer.hpp"

namespace lumivale::editor {
namespace {

std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const auto& item : items) {
    if (!text.empty()) text += ", ";
    text += item;
  }
  return text;
}

// The length (8 bytes, little-endian) then the bytes: no two part lists hash alike.
void add_part(crypto::Sha256& hash, std::string_view bytes) {
  std::array<std::uint8_t, 8> length{};
  std::uint64_t n = bytes.size();
  for (auto& byte : length) {
    byte = static_cast<std::uint8_t>(n & 0xFF);
    n >>= 8;
  }
  hash.update(std::span<const std::uint8_t>(length));
  hash.update(bytes);
}

// The value form prints its members sorted: the order fields were written in does not count.
std::string canonical_text(const core::Deck& deck) { return json::print(core::deck_to_value(deck)); }

}  // namespace

std::string ProtectedReviewError::display() const {
  return std::visit(base::Overloaded{
                        [](const review_error::Recipe& e) { return e.message; },
                        [](const review_error::Patch& e) { return e.message; },
                        [](const review_error::Json& e) { return "review JSON is invalid: " + e.message; },
                        [](const review_error::Choices& e) {
                          return "explicit protection choices required; missing: " + joined(e.missing) +
                                 ", unknown: " + joined(e.unknown);
                        },
                        [](const review_error::Conflict& e) {
                          return "resolved patch still changes preserved or unreviewed blocks: " + joined(e.blocks);
                        },
                        [](review_error::StaleSource) { return std::string("protected review source has changed"); },
                        [](review_error::Busy) {
                          return std::string("protected review cannot be applied while the editor is busy");
                        },
                        [](review_error::InvalidApplication) {
                          return std::string("protected review did not produce the approved result");
                        },
                    },
                    static_cast<const variant&>(*this));
}

std::string_view TextSplitError::debug() const noexcept {
  switch (kind) {
    case Kind::Busy: return "Busy";
    case Kind::StaleSource: return "StaleSource";
    case Kind::MissingTarget: return "MissingTarget";
    case Kind::LockedTarget: return "LockedTarget";
    case Kind::NoExactMapping: return "NoExactMapping";
    case Kind::Unmeasurable: return "Unmeasurable";
    case Kind::NoOverflow: return "NoOverflow";
    case Kind::NoFittingSplit: return "NoFittingSplit";
    case Kind::TooManySlides: return "TooManySlides";
    case Kind::InvalidPatch: return "InvalidPatch";
    case Kind::ProtectedBlocks: return "ProtectedBlocks";
  }
  return "InvalidPatch";
}

TextSplitError proposal_error_from_editor(const ProtectedReviewError& error) {
  using Kind = TextSplitError::Kind;
  if (error.is<review_error::Busy>()) return {Kind::Busy, {}};
  if (error.is<review_error::StaleSource>()) return {Kind::StaleSource, {}};
  if (const auto* choices = std::get_if<review_error::Choices>(&error)) return {Kind::ProtectedBlocks, choices->missing};
  return {Kind::InvalidPatch, {}};
}

std::expected<ReviewFingerprint, ProtectedReviewError> review_fingerprint(const core::Deck& deck,
                                                                          const core::AssetMap& assets) {
  crypto::Sha256 hash;
  add_part(hash, "lumivale-review-source-v1");
  add_part(hash, canonical_text(deck));
  for (const auto& [pack, templates] : deck.templates.packs()) {
    for (const auto& [id, stored] : templates) {
      add_part(hash, pack);
      add_part(hash, id);
      add_part(hash, stored ? core::template_to_text(*stored) : std::string());
    }
  }
  for (const auto& [path, bytes] : assets) {
    add_part(hash, path);
    add_part(hash, bytes);
  }
  return hash.finish();
}

std::string fingerprint_hex(const ReviewFingerprint& fingerprint) {
  return base::to_hex(std::span<const std::uint8_t>(fingerprint));
}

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

std::expected<std::string, std::string> PlainReviewServices::canonical_deck_json(const core::Deck& deck) {
  return canonical_text(deck);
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

std::expected<std::vector<core::Command>, TextSplitError> PlainReviewServices::replay_proposal_check(
    const PatchProposal& proposal, const core::Deck& deck, const core::AssetMap& assets) {
  using Kind = TextSplitError::Kind;
  auto source = review_fingerprint(deck, assets);
  if (!source) return std::unexpected(TextSplitError{Kind::InvalidPatch, {}});
  if (fingerprint_hex(*source) != proposal.source_fingerprint) return std::unexpected(TextSplitError{Kind::StaleSource, {}});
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
  if (index >= set.candidates.size()) return std::unexpected(LayoutVariantError{LayoutVariantError::Kind::NoCandidate, {}});
  const LayoutVariantCandidate& candidate = set.candidates[index];
  LayoutVariantSelection selection{.base_deck = deck, .assets = candidate.assets, .commands = {}};
  core::template_store_insert(selection.base_deck.templates, candidate.pack, candidate.tmpl);
  auto commands = replay_proposal_check(candidate.proposal, selection.base_deck, selection.assets);
  if (!commands) return std::unexpected(LayoutVariantError{LayoutVariantError::Kind::Replay, commands.error()});
  selection.commands = std::move(*commands);
  return selection;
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
