#include "lumivale/core/commands/patch.hpp"

#include <type_traits>

#include <fmt/format.h>

#include "lumivale/base/try.hpp"

namespace lumivale::core {

std::string PatchError::display() const {
  return std::visit(
      [](const auto& e) -> std::string {
        using E = std::remove_cvref_t<decltype(e)>;
        if constexpr (std::is_same_v<E, patch_error::UnsupportedVersion>) {
          return fmt::format("unsupported patch version: {}", e.version);
        } else if constexpr (std::is_same_v<E, patch_error::UnknownOperation>) {
          return fmt::format("unknown patch operation at index {}", e.index);
        } else {
          return e.display();
        }
      },
      static_cast<const variant&>(*this));
}

std::string PatchError::debug() const {
  return std::visit(
      [&](const auto& e) -> std::string {
        using E = std::remove_cvref_t<decltype(e)>;
        if constexpr (std::is_same_v<E, patch_error::UnsupportedVersion>) {
          return fmt::format("UnsupportedVersion({})", e.version);
        } else if constexpr (std::is_same_v<E, patch_error::UnknownOperation>) {
          return fmt::format("UnknownOperation({})", e.index);
        } else {
          return "Command(" + e.debug() + ")";
        }
      },
      static_cast<const variant&>(*this));
}

Patch patch_from_commands(std::vector<Command> commands) {
  Patch patch;
  patch.commands.reserve(commands.size());
  for (Command& command : commands) patch.commands.emplace_back(std::move(command));
  return patch;
}

std::expected<AppliedPatch, PatchError> apply_patch_to_deck(const Patch& patch, const Deck& deck) {
  NoElementHook hook;
  return apply_patch_to_deck_with(patch, deck, hook);
}

std::expected<AppliedPatch, PatchError> apply_patch_to_deck_with(const Patch& patch, const Deck& deck,
                                                                 ElementHook& hook) {
  if (patch.version != 1) return std::unexpected(patch_error::UnsupportedVersion{patch.version});
  // Every entry is checked before anything is applied.
  for (std::size_t i = 0; i < patch.commands.size(); ++i) {
    if (!patch.commands[i].command()) return std::unexpected(patch_error::UnknownOperation{i});
  }
  AppliedPatch applied{deck, {}};
  applied.commands.reserve(patch.commands.size());
  for (const CommandEntry& entry : patch.commands) applied.commands.push_back(*entry.command());
  // All or nothing through the copy: on failure it is dropped, so the commands
  // are applied one by one rather than through a batch holding a second copy.
  for (const Command& command : applied.commands) {
    LUMIVALE_TRY(apply_command(applied.deck, command, hook));
  }
  return applied;
}

// Out of line: comparing every alternative is a lot of code, compiled once here.
bool operator==(const CommandEntry&, const CommandEntry&) = default;
bool operator==(const PatchError&, const PatchError&) = default;
bool operator==(const Patch&, const Patch&) = default;

}  // namespace lumivale::core
