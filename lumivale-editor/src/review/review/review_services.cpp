#include "lumivale/editor/review/review_services.hpp"

#include <utility>

#include "lumivale/base/hex.hpp"
#include "lumivale/base/overloaded.hpp"
#include "lumivale/core/model/json/deck_json_calls.hpp"
#include "lumivale/core/model/json/template_json_calls.hpp"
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
  return std::visit(
      base::Overloaded{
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
          [](review_error::Busy) { return std::string("protected review cannot be applied while the editor is busy"); },
          [](review_error::InvalidApplication) {
            return std::string("protected review did not produce the approved result");
          },
      },
      static_cast<const variant&>(*this));
}

std::string_view TextSplitError::debug() const noexcept {
  switch (kind) {
    case Kind::Busy:
      return "Busy";
    case Kind::StaleSource:
      return "StaleSource";
    case Kind::MissingTarget:
      return "MissingTarget";
    case Kind::LockedTarget:
      return "LockedTarget";
    case Kind::NoExactMapping:
      return "NoExactMapping";
    case Kind::Unmeasurable:
      return "Unmeasurable";
    case Kind::NoOverflow:
      return "NoOverflow";
    case Kind::NoFittingSplit:
      return "NoFittingSplit";
    case Kind::TooManySlides:
      return "TooManySlides";
    case Kind::InvalidPatch:
      return "InvalidPatch";
    case Kind::ProtectedBlocks:
      return "ProtectedBlocks";
  }
  return "InvalidPatch";
}

TextSplitError proposal_error_from_editor(const ProtectedReviewError& error) {
  using Kind = TextSplitError::Kind;
  if (error.is<review_error::Busy>()) return {Kind::Busy, {}};
  if (error.is<review_error::StaleSource>()) return {Kind::StaleSource, {}};
  if (const auto* choices = std::get_if<review_error::Choices>(&error))
    return {Kind::ProtectedBlocks, choices->missing};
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

std::expected<std::string, std::string> PlainReviewServices::canonical_deck_json(const core::Deck& deck) {
  return canonical_text(deck);
}

}  // namespace lumivale::editor
