// The writers of the element command variants; their readers are in the
// element_*_readers_json.cpp files.
#include "lumivale/core/commands/json/command_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::InsertElement)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::DeleteElement)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::MoveElement)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::SetTransform)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::SetElementKind)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::SetZIndex)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::SetGroup)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::cmd::SetClip)
