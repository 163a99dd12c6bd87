// The codecs of the strokes, shadows, gradients and filters of template kinds,
// and of the decor and icon kinds, apart from template_json.cpp so that no one
// file compiles them all.
#include "lumivale/core/model/json/template_json.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD(core::TemplateStroke)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::TemplateShadow)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::TemplateGradient)
LUMIVALE_JSON_INSTANTIATE_CODEC(core::TemplateImageFilter)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::TemplateDecor)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::TemplateIcon)
