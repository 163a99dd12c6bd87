// The codec of the template kind union, apart from template_json.cpp and the
// kinds' own codecs so that no one file compiles them all.
#include "lumivale/core/model/json/template_json.hpp"

LUMIVALE_JSON_INSTANTIATE_CODEC(core::TemplateKind)
