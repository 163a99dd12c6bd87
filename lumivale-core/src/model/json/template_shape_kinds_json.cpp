// The codecs of the shape and image template kinds, apart from the text kind.
#include "lumivale/core/model/json/template_json.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD(core::TemplateShape)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::TemplateImage)
