// Reading the commands that move and transform elements.
#include "lumivale/core/commands/json/command_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::MoveElement)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::SetTransform)
