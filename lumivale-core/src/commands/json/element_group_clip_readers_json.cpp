// Reading the commands that set elements' groups and an element's clip.
#include "lumivale/core/commands/json/command_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::SetGroup)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::SetClip)
