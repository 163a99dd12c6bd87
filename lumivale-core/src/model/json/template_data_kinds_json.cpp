// The writers of the template kinds that carry data, charts and tables, and the
// table merges; their readers are in template_chart_reader_json.cpp and
// template_table_reader_json.cpp, so that no one file compiles them all.
#include "lumivale/core/model/json/template_data_kinds_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::TemplateChart)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::TemplateTable)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::TableMerge)
