// The readers of shape and image elements, apart from their writers
// (element_kinds_json.cpp).
#include "lumivale/core/model/json/element_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::ShapeElement)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::ImageElement)
