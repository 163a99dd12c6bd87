// The writers of the slot definitions (see template_slots_json.cpp).
#include "lumivale/core/model/json/template_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_CODEC_WRITERS(core::SlotDef)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::TextSlot)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::TextListSlot)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::ListSlot)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::DataSlot)
