// The codecs of the slot definitions, apart from template_json.cpp so that no
// one file compiles them all.
#include "lumivale/core/model/json/template_json.hpp"

LUMIVALE_JSON_INSTANTIATE_CODEC(core::SlotDef)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::TextSlot)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::TextListSlot)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::ListSlot)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::DataSlot)
