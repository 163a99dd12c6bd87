// The reader of the table template kind; its writers are in template_data_kinds_json.cpp.
#include "lumivale/core/model/json/template_data_kinds_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::TemplateTable)
