#include "lumivale/core/commands/json/patch_json.hpp"

namespace lumivale::core {

json::Result<Patch> patch_from_text(std::string_view text) { return json::from_text<Patch>(text); }

std::string patch_to_text(const Patch& patch, json::Layout layout) { return json::to_text(patch, layout); }

std::string command_entry_to_text(const CommandEntry& entry, json::Layout layout) {
  return json::to_text(entry, layout);
}

}  // namespace lumivale::core
