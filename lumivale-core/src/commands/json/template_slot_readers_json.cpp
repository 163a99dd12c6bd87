// Reading the commands that set a slot's value and one override.
#include "lumivale/core/commands/json/command_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::SetSlotValue)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::SetOverride)
