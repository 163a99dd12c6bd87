// What the editor needs of the review code: reviews of patches with the
// fingerprint that pins their source, their protected application, proposals
// replayed on the current deck, layout variants and the data refresh
// operations. The editor reaches all of it through `ReviewServices`;
// `PlainReviewServices` reviews patches without protected blocks or recipes.
//
//   auto review = services.review_patch(deck, assets, patch, hook);
//   if (!review) show(review.error().display());
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "lumivale/core/bundle/asset_map.hpp"
#include "lumivale/core/commands/patch.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/element_hook.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/crdt/prepared_data_refresh.hpp"

namespace lumivale::editor {

// SHA-256 over the canonical deck, its templates and its assets.
using ReviewFingerprint = std::array<std::uint8_t, 32>;

// The user's decision for one protected block of a patch.
struct ProtectionChoice {
  std::string block;
  std::string choice;
  friend bool operator==(const ProtectionChoice&, const ProtectionChoice&) = default;
};

// A patch applied to a copy of a deck: what it was made from, what it gives and how.
struct PatchReview {
  ReviewFingerprint source_fingerprint{};
  core::Deck expected;
  std::vector<core::Command> commands;
  std::vector<std::string> changes;  // one line per command, shown to the user
  std::vector<ProtectionChoice> choices;
};

namespace review_error {
struct Recipe {
  std::string message;
  friend bool operator==(const Recipe&, const Recipe&) = default;
};
struct Patch {
  std::string message;
  friend bool operator==(const Patch&, const Patch&) = default;
};
struct Json {
  std::string message;
  friend bool operator==(const Json&, const Json&) = default;
};
struct Choices {
  std::vector<std::string> missing;
  std::vector<std::string> unknown;
  friend bool operator==(const Choices&, const Choices&) = default;
};
struct Conflict {
  std::vector<std::string> blocks;
  friend bool operator==(const Conflict&, const Conflict&) = default;
};
struct StaleSource {
  friend bool operator==(StaleSource, StaleSource) = default;
};
struct Busy {
  friend bool operator==(Busy, Busy) = default;
};
struct InvalidApplication {
  friend bool operator==(InvalidApplication, InvalidApplication) = default;
};
}  // namespace review_error

struct ProtectedReviewError : std::variant<review_error::Recipe, review_error::Patch, review_error::Json,
                                           review_error::Choices, review_error::Conflict, review_error::StaleSource,
                                           review_error::Busy, review_error::InvalidApplication> {
  using variant::variant;
  std::string display() const;
  template <class T>
  bool is() const noexcept {
    return std::holds_alternative<T>(*this);
  }
  friend bool operator==(const ProtectedReviewError&, const ProtectedReviewError&) = default;
};

// The error of preparing and replaying proposals.
struct TextSplitError {
  enum class Kind : std::uint8_t {
    Busy,
    StaleSource,
    MissingTarget,
    LockedTarget,
    NoExactMapping,
    Unmeasurable,
    NoOverflow,
    NoFittingSplit,
    TooManySlides,
    InvalidPatch,
    ProtectedBlocks,
  };
  Kind kind = Kind::InvalidPatch;
  std::vector<std::string> missing;  // ProtectedBlocks only

  // The variant's name.
  std::string_view debug() const noexcept;
  friend bool operator==(const TextSplitError&, const TextSplitError&) = default;
};

// Busy and StaleSource keep their meaning, missing choices become
// ProtectedBlocks, everything else InvalidPatch.
TextSplitError proposal_error_from_editor(const ProtectedReviewError& error);

// A change computed elsewhere against some state of a deck: the fingerprint of
// that state (hexadecimal), its patch and the deck it gave.
struct PatchProposal {
  std::string source_fingerprint;
  core::Patch patch;
  core::Deck result;
};

// One proposed layout of a slide: the template it uses and the proposal that
// puts the slide's content into it.
struct LayoutVariantCandidate {
  std::string pack;
  core::Template tmpl;
  PatchProposal proposal;
  core::AssetMap assets;
};

struct LayoutVariantSet {
  core::SlideId slide;
  std::string revision;  // fingerprint of the deck the set was made for
  std::vector<LayoutVariantCandidate> candidates;
};

struct LayoutVariantSelection {
  core::Deck base_deck;
  core::AssetMap assets;
  std::vector<core::Command> commands;
};

struct LayoutVariantError {
  enum class Kind : std::uint8_t { StaleSet, NoCandidate, Replay };
  Kind kind = Kind::StaleSet;
  std::optional<TextSplitError> replay;  // Replay only
  friend bool operator==(const LayoutVariantError&, const LayoutVariantError&) = default;
};

// A modified copy of the deck to review as a patch.
struct CopyReviewRequest {
  core::Deck copy;
  core::AssetMap copy_assets;
};
// A data source given new input.
struct SourceRefreshRequest {
  std::string source_id;
  std::string input;
};
// A data import prepared by the import dialog, with its options.
struct ImportRefreshRequest {
  std::string import;
  std::string options;
};

class ReviewServices {
 public:
  virtual ~ReviewServices() = default;

  [[nodiscard]] virtual std::expected<PatchReview, ProtectedReviewError> review_patch(const core::Deck& deck,
                                                                                      const core::AssetMap& assets,
                                                                                      const core::Patch& patch,
                                                                                      core::ElementHook& hook) = 0;
  // Success when the deck and assets still have the review's source fingerprint.
  [[nodiscard]] virtual std::expected<void, ProtectedReviewError> check_review_source(const PatchReview& review,
                                                                                      const core::Deck& deck,
                                                                                      const core::AssetMap& assets) = 0;
  // The review's commands once they reproduce its expected deck on a copy.
  [[nodiscard]] virtual std::expected<std::vector<core::Command>, ProtectedReviewError> apply_protected_review(
      const PatchReview& review, const core::Deck& deck, const core::AssetMap& assets, core::ElementHook& hook) = 0;
  // The text two decks are compared by; an error text when it cannot be written.
  [[nodiscard]] virtual std::expected<std::string, std::string> canonical_deck_json(const core::Deck& deck) = 0;
  // The review with its patch resolved against the deck's protected blocks and the choices.
  [[nodiscard]] virtual std::expected<PatchReview, ProtectedReviewError> resolve_protection(
      const PatchReview& review, const core::Deck& deck, const core::AssetMap& assets,
      const std::vector<ProtectionChoice>& choices, core::ElementHook& hook) = 0;
  [[nodiscard]] virtual std::expected<std::vector<core::Command>, TextSplitError> replay_proposal_check(
      const PatchProposal& proposal, const core::Deck& deck, const core::AssetMap& assets) = 0;
  [[nodiscard]] virtual std::expected<LayoutVariantSelection, LayoutVariantError> select_layout_variant(
      const LayoutVariantSet& set, const core::Deck& deck, const core::AssetMap& assets, std::size_t index) = 0;

  [[nodiscard]] virtual std::expected<PatchReview, ProtectedReviewError> review_copy_as_patch(
      const core::Deck& deck, const core::AssetMap& assets, const CopyReviewRequest& request,
      core::ElementHook& hook) = 0;
  [[nodiscard]] virtual std::expected<crdt::PreparedDataRefresh, ProtectedReviewError> refresh_source_from_input(
      const core::Deck& deck, const core::AssetMap& assets, const SourceRefreshRequest& request,
      core::ElementHook& hook) = 0;
  [[nodiscard]] virtual std::expected<crdt::PreparedDataRefresh, ProtectedReviewError> refresh_with_import(
      const core::Deck& deck, const core::AssetMap& assets, const ImportRefreshRequest& request,
      core::ElementHook& hook) = 0;
};

// The fingerprint of a deck with its templates and assets, each part
// length-prefixed after a fixed tag; a Json error when the deck cannot be written.
[[nodiscard]] std::expected<ReviewFingerprint, ProtectedReviewError> review_fingerprint(const core::Deck& deck,
                                                                                        const core::AssetMap& assets);
std::string fingerprint_hex(const ReviewFingerprint& fingerprint);

// Reviews without protected blocks or recipes: the patch applied to a copy,
// proposals replayed when their source fingerprint still matches. Data
// refreshes are not available through it.
class PlainReviewServices : public ReviewServices {
 public:
  [[nodiscard]] std::expected<PatchReview, ProtectedReviewError> review_patch(const core::Deck& deck,
                                                                              const core::AssetMap& assets,
                                                                              const core::Patch& patch,
                                                                              core::ElementHook& hook) override;
  [[nodiscard]] std::expected<void, ProtectedReviewError> check_review_source(const PatchReview& review,
                                                                              const core::Deck& deck,
                                                                              const core::AssetMap& assets) override;
  [[nodiscard]] std::expected<std::vector<core::Command>, ProtectedReviewError> apply_protected_review(
      const PatchReview& review, const core::Deck& deck, const core::AssetMap& assets,
      core::ElementHook& hook) override;
  [[nodiscard]] std::expected<std::string, std::string> canonical_deck_json(const core::Deck& deck) override;
  [[nodiscard]] std::expected<PatchReview, ProtectedReviewError> resolve_protection(
      const PatchReview& review, const core::Deck& deck, const core::AssetMap& assets,
      const std::vector<ProtectionChoice>& choices, core::ElementHook& hook) override;
  [[nodiscard]] std::expected<std::vector<core::Command>, TextSplitError> replay_proposal_check(
      const PatchProposal& proposal, const core::Deck& deck, const core::AssetMap& assets) override;
  [[nodiscard]] std::expected<LayoutVariantSelection, LayoutVariantError> select_layout_variant(
      const LayoutVariantSet& set, const core::Deck& deck, const core::AssetMap& assets, std::size_t index) override;
  [[nodiscard]] std::expected<PatchReview, ProtectedReviewError> review_copy_as_patch(const core::Deck& deck,
                                                                                      const core::AssetMap& assets,
                                                                                      const CopyReviewRequest& request,
                                                                                      core::ElementHook& hook) override;
  [[nodiscard]] std::expected<crdt::PreparedDataRefresh, ProtectedReviewError> refresh_source_from_input(
      const core::Deck& deck, const core::AssetMap& assets, const SourceRefreshRequest& request,
      core::ElementHook& hook) override;
  [[nodiscard]] std::expected<crdt::PreparedDataRefresh, ProtectedReviewError> refresh_with_import(
      const core::Deck& deck, const core::AssetMap& assets, const ImportRefreshRequest& request,
      core::ElementHook& hook) override;
};

}  // namespace lumivale::editor
