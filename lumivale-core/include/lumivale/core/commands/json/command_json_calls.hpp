// Reading and writing commands as JSON without the codec machinery: each call
// is the codec of command_json.hpp, compiled once in command_json.cpp rather
// than again in every file that reads or writes a command.
#pragma once

#include <string>
#include <string_view>

#include "lumivale/core/commands/command.hpp"
#include "lumivale/json/error.hpp"
#include "lumivale/json/writer.hpp"

namespace lumivale::core {

[[nodiscard]] json::Result<Command> command_from_text(std::string_view text);
[[nodiscard]] json::Result<Command> command_from_value(const json::Value& value);
std::string command_to_text(const Command& command, json::Layout layout = json::Layout::Compact);
json::Value command_to_value(const Command& command);

}  // namespace lumivale::core
