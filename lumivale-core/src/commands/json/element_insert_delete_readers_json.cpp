// Reading the commands that insert and delete elements.
#include "lumivale/core/commands/json/command_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::InsertElement)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::DeleteElement)
