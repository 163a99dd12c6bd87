// The codecs of the text template kind, apart from template_json.cpp and the
// shape and image kinds so that no one file compiles them all.
#include "lumivale/core/model/json/template_json.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD(core::TemplateRun)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::TemplateText)
