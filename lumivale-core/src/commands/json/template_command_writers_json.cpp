// The writers of the template binding command variants; their readers are in
// template_slot_override_readers_json.cpp and template_binding_readers_json.cpp.
#include "lumivale/core/commands/json/command_json.hpp"

#include "model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::SetSlotValue)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::SetOverride)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::SetOverrides)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::ClearOverrides)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::DetachTemplate)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::ApplyTemplate)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::RestoreTemplateState)
