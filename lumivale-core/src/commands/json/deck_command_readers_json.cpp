// Reading the commands that set the deck's title and language, and batches.
#include "lumivale/core/commands/json/command_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::SetTitle)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::SetLanguage)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::RestoreLanguage)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::cmd::Batch)
