// The deck's story outline inside the shared document: root map
// "story_outline", key "bytes", holding the bytes of the bundle asset
// "assets/.lumivale/outline.json" (a byte buffer), a null when the deck has
// none, or nothing before the first seeding. Edits write it with a
// compare-and-set against the state captured before the edit, so that an
// outline edited against a stale state is refused.
//
//   auto expected = read_outline_register(document);
//   auto changed = set_outline_register_if_changed(document, *expected, new_bytes);
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "lumivale/core/bundle/asset_map.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/crdt/document.hpp"
#include "lumivale/ydoc/doc.hpp"

namespace lumivale::crdt {

inline constexpr std::string_view outline_asset_path = "assets/.lumivale/outline.json";
// Bytes read from the register, seeded or copied into the bundle.
inline constexpr std::size_t outline_stored_limit = 67'108'864;
// Bytes an edit writes.
inline constexpr std::size_t outline_edit_limit = 2'097'152;

struct OutlineRegisterError {
  enum class Kind : std::uint8_t { NotInitialized, SourceChanged, UnsupportedState, TooLarge };
  Kind kind = Kind::UnsupportedState;
  std::size_t limit = 0;  // TooLarge only

  std::string display() const;
  friend bool operator==(const OutlineRegisterError&, const OutlineRegisterError&) = default;
};

// Uninitialized: the key holds nothing; Empty: a null (no outline); Bytes:
// the outline, shared and never changed in place.
struct OutlineRegisterState {
  struct Uninitialized {
    friend bool operator==(Uninitialized, Uninitialized) = default;
  };
  struct Empty {
    friend bool operator==(Empty, Empty) = default;
  };
  using Bytes = std::shared_ptr<const std::string>;
  std::variant<Uninitialized, Empty, Bytes> value;

  bool uninitialized() const noexcept { return std::holds_alternative<Uninitialized>(value); }
  bool empty() const noexcept { return std::holds_alternative<Empty>(value); }
  // The outline bytes, or null for the other two states.
  const std::string* bytes() const noexcept;
  // Same kind and, for bytes, the same bytes.
  friend bool operator==(const OutlineRegisterState& a, const OutlineRegisterState& b);
};

[[nodiscard]] std::expected<OutlineRegisterState, OutlineRegisterError> outline_register_state(
    const ydoc::ReadTxn& txn, const ydoc::MapRef& story_outline);
// In one read transaction; a document without the root reads as uninitialized.
[[nodiscard]] std::expected<OutlineRegisterState, OutlineRegisterError> read_outline_register(SharedDocument& document);

// Stores the bundle's outline (or a null) when the register was never
// seeded; an initialized register is left as it is. Origin "outline-seed".
[[nodiscard]] std::expected<void, OutlineRegisterError> seed_outline(SharedDocument& document,
                                                                     const core::AssetMap& assets);

// Makes the bundle's outline asset mirror the register; an uninitialized
// register leaves the assets as they are, and so does every failure.
[[nodiscard]] std::expected<void, OutlineRegisterError> apply_outline_state_to_assets(const OutlineRegisterState& state,
                                                                                      core::AssetMap& assets);
[[nodiscard]] std::expected<void, OutlineRegisterError> copy_outline_to_bundle(SharedDocument& document,
                                                                               core::AssetMap& assets);

// Writes the new outline (none: no outline) when the register still holds
// `expected`; true when something was written. Origin "local".
[[nodiscard]] std::expected<bool, OutlineRegisterError> set_outline_register_if_changed(
    SharedDocument& document, const OutlineRegisterState& expected, std::optional<std::string_view> bytes);

}  // namespace lumivale::crdt
