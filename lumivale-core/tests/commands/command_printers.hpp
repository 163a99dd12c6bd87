// Readable test failures: commands, entries and errors printed as their JSON
// or display text instead of raw bytes.
#pragma once

#include <ostream>

#include "lumivale/core/commands/json/patch_json_calls.hpp"

namespace lumivale::core {

inline void PrintTo(const Command& command, std::ostream* out) { *out << command_to_text(command); }
inline void PrintTo(const CommandEntry& entry, std::ostream* out) { *out << command_entry_to_text(entry); }
inline void PrintTo(const Patch& patch, std::ostream* out) { *out << patch_to_text(patch); }
inline void PrintTo(const CommandError& error, std::ostream* out) { *out << error.debug(); }
inline void PrintTo(const PatchError& error, std::ostream* out) { *out << error.debug(); }

}  // namespace lumivale::core
