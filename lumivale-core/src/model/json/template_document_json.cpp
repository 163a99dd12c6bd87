// The reader of the template record itself; its writers are in template_json.cpp.
#include "lumivale/core/model/json/template_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::Template)
