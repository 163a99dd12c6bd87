// The codec of repeat zones, apart from template_json.cpp so that no one file
// compiles them all.
#include "lumivale/core/model/json/template_json.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD(core::RepeatZone)
