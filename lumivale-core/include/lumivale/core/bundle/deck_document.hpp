// deck.json: the deck printed from its value form (keys in byte order,
// two-space indent) with the end points of line shapes, and read back with
// its format-version check, warnings and theme reconciliation. The ZIP bundle
// around it stores and fetches this text.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/json/value.hpp"

namespace lumivale::core {

struct BundleError {
  enum class Kind {
    NotABundle,  // the bytes are no ZIP archive of ours
    Malformed,   // an entry or the document is broken; `detail` says where
    UnsupportedVersion,
    NewerFormat,
    MissingDeckJson,
    Io,
  };
  Kind kind = Kind::Malformed;
  std::string detail;  // the message, the version found, or the i/o text

  std::string display() const;
  std::string debug() const;
  friend bool operator==(const BundleError&, const BundleError&) = default;
};

struct NegativeDimension {
  double value = 0.0;
  std::string dimension;  // "width" or "height"
  std::string pointer;    // /slides/i/elements/j/transform/w
  friend bool operator==(const NegativeDimension&, const NegativeDimension&) = default;
};

struct DuplicateElementId {
  std::string second;
  std::string first;
  ElementId id;
  friend bool operator==(const DuplicateElementId&, const DuplicateElementId&) = default;
};

struct BundleWarning : std::variant<NegativeDimension, DuplicateElementId> {
  using variant::variant;
};

struct ParsedVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  friend auto operator<=>(const ParsedVersion&, const ParsedVersion&) = default;
};

// Removes revisions neither the active ids nor any slide binding refers to.
void prune_theme_revisions(Deck& deck);

// The end points of a line box, in the exact order of operations both passes use.
struct LinePoints {
  double from_x, from_y, to_x, to_y;
};
LinePoints line_end_points(const Transform& transform);

void lines_to_points(json::Value& deck_value);
void lines_from_points(json::Value& deck_value);
std::vector<BundleWarning> deck_json_warnings(const json::Value& deck_value);

// The text of deck.json for a deck (a copy is versioned, reconciled and pruned).
std::string deck_json_text(const Deck& deck);

struct DeckDocument {
  Deck deck;
  std::vector<BundleWarning> warnings;
};

// Reads deck.json text; failures are Malformed ("deck.json: ...") or version errors.
[[nodiscard]] std::expected<DeckDocument, BundleError> read_deck_json(std::string_view text);

}  // namespace lumivale::core
