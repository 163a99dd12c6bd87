// The readers of the slot definitions, apart from template_json.cpp so that no
// one file compiles them all; their writers are in template_slots_writers_json.cpp.
#include "lumivale/core/model/json/template_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_CODEC_READER(core::SlotDef)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::TextSlot)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::TextListSlot)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::ListSlot)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::DataSlot)
