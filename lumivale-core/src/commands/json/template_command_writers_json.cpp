// The writers of the template binding command variants; their readers are in
// the template_*_readers_json.cpp files.
#include "lumivale/core/commands/json/command_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::SetSlotValue)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::SetOverride)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::SetOverrides)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::ClearOverrides)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::DetachTemplate)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::ApplyTemplate)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::RestoreTemplateState)
