// The writers of the template kinds' styles and of the decor and icon kinds
// (see template_styles_json.cpp).
#include "lumivale/core/model/json/template_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::TemplateStroke)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::TemplateShadow)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::TemplateGradient)
LUMIVALE_JSON_INSTANTIATE_CODEC_WRITERS(core::TemplateImageFilter)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::TemplateDecor)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::TemplateIcon)
