// Reading the commands that set an element's kind, z-index, group and clip.
#include "lumivale/core/commands/json/command_json.hpp"

#include "model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::SetElementKind)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::SetZIndex)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::SetGroup)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::SetClip)
