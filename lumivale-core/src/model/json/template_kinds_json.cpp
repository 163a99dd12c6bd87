// The codecs of the text, shape and image template kinds, apart from
// template_json.cpp so that no one file compiles them all.
#include "lumivale/core/model/json/template_json.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD(core::TemplateRun)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::TemplateText)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::TemplateShape)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::TemplateImage)
