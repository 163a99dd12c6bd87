#include "lumivale/crdt/records_json.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD(crdt::ChartSeparator)
LUMIVALE_JSON_INSTANTIATE_RECORD(crdt::DataGroup)
LUMIVALE_JSON_INSTANTIATE_RECORD(crdt::Group)
