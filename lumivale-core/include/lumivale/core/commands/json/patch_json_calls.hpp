// Reading and writing patches as JSON without the codec machinery: each call
// is the codec of patch_json.hpp, compiled once in patch_json.cpp rather than
// again in every file that reads or writes a patch.
#pragma once

#include <string>
#include <string_view>

#include "lumivale/core/commands/json/command_json_calls.hpp"
#include "lumivale/core/commands/patch.hpp"

namespace lumivale::core {

[[nodiscard]] json::Result<Patch> patch_from_text(std::string_view text);
std::string patch_to_text(const Patch& patch, json::Layout layout = json::Layout::Compact);
// A command as written, or the JSON value kept for an entry that is none.
std::string command_entry_to_text(const CommandEntry& entry, json::Layout layout = json::Layout::Compact);

}  // namespace lumivale::core
