// Reading the commands that set an element's kind and z-index.
#include "lumivale/core/commands/json/command_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::SetElementKind)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::SetZIndex)
