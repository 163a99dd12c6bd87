// The writers of the larger element kinds, apart from element_json.cpp so that
// neither file compiles them all; their readers are in
// element_kinds_reader_json.cpp and shape_image_reader_json.cpp.
#include "lumivale/core/model/json/element_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::TextElement)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::ShapeElement)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::ImageElement)
