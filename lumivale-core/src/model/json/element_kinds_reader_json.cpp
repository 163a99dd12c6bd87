// The reader of text elements, apart from its writers (element_kinds_json.cpp)
// and from the readers of shapes and images (shape_image_reader_json.cpp).
#include "lumivale/core/model/json/element_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::TextElement)
