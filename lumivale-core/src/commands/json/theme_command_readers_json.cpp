// Reading the commands on the deck's themes and their revisions.
#include "lumivale/core/commands/json/command_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::SetTheme)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::UpsertThemeRevision)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::RemoveThemeRevision)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::SetActiveTheme)
