// The codecs of the command variants on template bindings, apart from
// command_json.cpp so that no one file compiles them all.
#include "lumivale/core/commands/json/command_json.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::SetSlotValue)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::SetOverride)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::SetOverrides)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::ClearOverrides)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::DetachTemplate)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::ApplyTemplate)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::RestoreTemplateState)
