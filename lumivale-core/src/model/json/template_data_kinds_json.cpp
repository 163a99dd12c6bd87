// The codecs of the template kinds that carry data, charts and tables, apart
// from template_json.cpp so that no one file compiles them all.
#include "lumivale/core/model/json/template_json.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD(core::TemplateChart)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::TemplateTable)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::TableMerge)
