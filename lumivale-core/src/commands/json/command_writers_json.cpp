// The writers of the command codec, apart from its reader in command_json.cpp.
#include "lumivale/core/commands/json/command_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_CODEC_WRITERS(core::Command)
