// Reading the commands that set a slot's value and a slide's overrides.
#include "lumivale/core/commands/json/command_json.hpp"

#include "model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::SetSlotValue)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::SetOverride)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::SetOverrides)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::ClearOverrides)
