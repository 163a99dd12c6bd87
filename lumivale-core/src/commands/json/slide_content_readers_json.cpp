// Reading the commands that set a slide's background and notes.
#include "lumivale/core/commands/json/command_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::SetBackground)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::SetBackgroundImage)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::SetNotes)
