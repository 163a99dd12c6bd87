// Reading the commands that detach and apply a slide's template.
#include "lumivale/core/commands/json/command_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::DetachTemplate)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::ApplyTemplate)
