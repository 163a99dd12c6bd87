#include "lumivale/core/commands/json/command_json.hpp"

#include "command_reads.hpp"
#include "lumivale/core/model/json/codec_halves.hpp"

// The writers are in command_writers_json.cpp.
LUMIVALE_JSON_INSTANTIATE_CODEC_READER(core::Command)

namespace lumivale::core {

json::Result<Command> command_from_text(std::string_view text) { return json::from_text<Command>(text); }

json::Result<Command> command_from_value(const json::Value& value) { return json::from_value<Command>(value); }

std::string command_to_text(const Command& command, json::Layout layout) { return json::to_text(command, layout); }

json::Value command_to_value(const Command& command) { return json::to_value(command); }

}  // namespace lumivale::core
