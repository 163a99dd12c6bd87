// Patches: a versioned list of commands that turns one deck into another, the
// form in which changes travel between parts of the program that do not share
// the editor (assistant answers, data refreshes, layout proposals).
//
//   Patch patch = diff_decks(before, after);
//   auto applied = apply_patch_to_deck(patch, deck);   // a changed copy; `deck` untouched
//   if (!applied) show(applied.error().display());
//
// A patch read from JSON keeps entries it cannot read as commands ("unknown
// operations") so that applying it can name where they stand; such a patch is
// never applied, not even in part. Its JSON form is in json/patch_json.hpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "lumivale/base/try.hpp"
#include "lumivale/core/commands/command.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/element_hook.hpp"
#include "lumivale/json/value.hpp"

namespace lumivale::core {

// One entry of a patch: a command, or the JSON value of an entry that did not
// read as one, kept as it was read.
struct CommandEntry : std::variant<Command, json::Value> {
  using variant::variant;
  const Command* command() const { return std::get_if<Command>(this); }
  const json::Value* unknown() const { return std::get_if<json::Value>(this); }
  friend bool operator==(const CommandEntry&, const CommandEntry&);
};

struct Patch {
  std::uint32_t version = 1;  // only version 1 is applied
  std::vector<CommandEntry> commands;
  friend bool operator==(const Patch&, const Patch&);
};

namespace patch_error {
struct UnsupportedVersion {
  std::uint32_t version = 0;
  friend bool operator==(const UnsupportedVersion&, const UnsupportedVersion&) = default;
};
struct UnknownOperation {
  std::size_t index = 0;  // of the entry, from 0
  friend bool operator==(const UnknownOperation&, const UnknownOperation&) = default;
};
}  // namespace patch_error

struct PatchError : std::variant<patch_error::UnsupportedVersion, patch_error::UnknownOperation, CommandError> {
  using variant::variant;
  // "unsupported patch version: 2", "unknown patch operation at index 1", or
  // the failing command's own text.
  std::string display() const;
  std::string debug() const;
  friend bool operator==(const PatchError&, const PatchError&);
};

// A patch that applied: the changed copy of the deck and the commands as applied.
struct AppliedPatch {
  Deck deck;
  std::vector<Command> commands;
};

// Version 1, one entry per command, in order.
Patch patch_from_commands(std::vector<Command> commands);

// Applies the patch to a copy of `deck`, all or nothing; `deck` is only read.
[[nodiscard]] std::expected<AppliedPatch, PatchError> apply_patch_to_deck(const Patch& patch, const Deck& deck);
[[nodiscard]] std::expected<AppliedPatch, PatchError> apply_patch_to_deck_with(const Patch& patch, const Deck& deck,
                                                                               ElementHook& hook);

// The commands that bring `from` to `to` in its title, theme, slide list and
// order, slide backgrounds, background images and notes, the slot values and
// overrides of slides bound to the same template on both sides, and the
// elements (presence, transform, kind) of slides bound on neither side.
// Not expressed: language, sizes, theme revisions and active ids, element
// opacity, lock, group, clip, bleed and order, template-made elements and
// binding changes.
Patch diff_decks(const Deck& from, const Deck& to);

// ---- Protected blocks --------------------------------------------------------------

// The protected-block check of a document, served by its protection set: it
// judges a patched copy against the source deck. `Findings` is what it reports
// beside an accepted patch, `Error` its refusal.
template <typename Findings, typename Error>
class ProtectedBlockCheck {
 public:
  virtual ~ProtectedBlockCheck() = default;
  [[nodiscard]] virtual std::expected<Findings, Error> check_protected_blocks(const Deck& source,
                                                                              const AppliedPatch& applied) = 0;
  // The check's error for a patch that could not be applied, from its text.
  [[nodiscard]] virtual Error patch_failed(std::string message) = 0;
};

template <typename Findings>
struct ProtectedPatch {
  AppliedPatch applied;
  Findings findings;
};

// Applies the patch, then runs the protected-block check on the result. A patch
// that does not apply gives the check's `patch_failed` with the patch error's text.
template <typename Findings, typename Error>
[[nodiscard]] std::expected<ProtectedPatch<Findings>, Error> apply_patch_protected(
    const Patch& patch, const Deck& source, ProtectedBlockCheck<Findings, Error>& check, ElementHook& hook) {
  auto applied = apply_patch_to_deck_with(patch, source, hook);
  if (!applied) return std::unexpected(check.patch_failed(applied.error().display()));
  auto findings = LUMIVALE_TRY(check.check_protected_blocks(source, *applied));
  return ProtectedPatch<Findings>{std::move(*applied), std::move(findings)};
}

}  // namespace lumivale::core
