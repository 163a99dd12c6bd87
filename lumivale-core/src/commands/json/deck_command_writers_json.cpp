// The writers of the deck, language, theme and batch command variants; their
// readers are in deck_command_readers_json.cpp and theme_command_readers_json.cpp.
#include "lumivale/core/commands/json/command_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::SetTitle)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::SetLanguage)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::RestoreLanguage)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::SetTheme)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::UpsertThemeRevision)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::RemoveThemeRevision)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::SetActiveTheme)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::Batch)
