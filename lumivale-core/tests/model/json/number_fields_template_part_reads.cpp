// The number-fields reads of a template's parts.
#include "lumivale/core/model/json/template_json.hpp"
#include "number_fields_reads.hpp"

namespace lumivale::core::testing {

template Outcome read_as<TemplateChart>(From, std::string_view);
template Outcome read_as<TemplateGradient>(From, std::string_view);
template Outcome read_as<TemplateRun>(From, std::string_view);
template Outcome read_as<TemplateShape>(From, std::string_view);
template Outcome read_as<TemplateTable>(From, std::string_view);
template Outcome read_as<TemplateText>(From, std::string_view);

}  // namespace lumivale::core::testing
