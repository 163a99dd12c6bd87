// The readers of the strokes, shadows, gradients and filters of template kinds,
// and of the decor and icon kinds, apart from template_json.cpp so that no one
// file compiles them all; their writers are in template_styles_writers_json.cpp.
#include "lumivale/core/model/json/template_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::TemplateStroke)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::TemplateShadow)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::TemplateGradient)
LUMIVALE_JSON_INSTANTIATE_CODEC_READER(core::TemplateImageFilter)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::TemplateDecor)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::TemplateIcon)
