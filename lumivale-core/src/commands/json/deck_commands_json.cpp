// The codecs of the command variants on the deck, its language and themes, and
// of batches, apart from command_json.cpp so that no one file compiles them all.
#include "lumivale/core/commands/json/command_json.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::SetTitle)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::SetLanguage)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::RestoreLanguage)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::SetTheme)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::UpsertThemeRevision)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::RemoveThemeRevision)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::SetActiveTheme)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::Batch)
