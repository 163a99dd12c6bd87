// JSON form of patches: {"version": 1, "commands": [...]} or [version, commands].
// "version" may be left out (1); "commands" may not. An entry that does not
// read as a command is kept as its JSON value, so reading a patch never fails
// because of one bad command; applying it does.
#pragma once

#include "lumivale/core/commands/json/command_json.hpp"
#include "lumivale/core/commands/patch.hpp"

namespace lumivale::json {

template <>
struct Codec<core::CommandEntry> {
  static constexpr std::string_view name = "CommandEntry";
  static constexpr auto tagging = untagged;
  static constexpr auto variants = std::make_tuple(alternative<core::Command>(), alternative<Value>());
};

template <>
struct Codec<core::Patch> {
  static constexpr std::string_view name = "Patch";
  static constexpr auto fields = std::make_tuple(field<&core::Patch::version>("version", dflt(std::uint32_t{1})),
                                                 field<&core::Patch::commands>("commands"));
};

}  // namespace lumivale::json

// Reading and writing patches whole, compiled once in patch_json.cpp.
#include "lumivale/core/commands/json/patch_json_calls.hpp"
