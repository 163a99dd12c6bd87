// The number-fields reads of whole templates; their parts are read in
// number_fields_template_part_reads.cpp.
#include "lumivale/core/model/json/template_json.hpp"
#include "number_fields_reads.hpp"

namespace lumivale::core::testing {

template Outcome read_as<Template>(From, std::string_view);

}  // namespace lumivale::core::testing
