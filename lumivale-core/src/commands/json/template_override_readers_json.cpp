// Reading the commands that set and clear a slide's overrides.
#include "lumivale/core/commands/json/command_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::SetOverrides)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::ClearOverrides)
