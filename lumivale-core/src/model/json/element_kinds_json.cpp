// The codecs of the larger element kinds, apart from element_json.cpp so that
// neither file compiles them all.
#include "lumivale/core/model/json/element_json.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD(core::TextElement)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::ShapeElement)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::ImageElement)
