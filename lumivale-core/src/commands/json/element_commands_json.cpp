// The codecs of the command variants on elements, apart from command_json.cpp
// so that no one file compiles them all.
#include "lumivale/core/commands/json/command_json.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::InsertElement)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::DeleteElement)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::MoveElement)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::SetTransform)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::SetElementKind)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::SetZIndex)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::SetGroup)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::cmd::SetClip)
