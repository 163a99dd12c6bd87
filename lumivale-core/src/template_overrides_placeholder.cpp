// Stand-in until the property overrides land: no property is overridable and
// replaying overrides changes nothing.
#include "lumivale/core/template_overrides.hpp"

namespace lumivale::core {

bool apply_property_override(Element&, std::string_view, const json::Value&) { return false; }

bool is_overridable_property(std::string_view, const KnownElementKind&) { return false; }

void apply_binding_overrides(std::vector<Element>&, const std::vector<Override>&) {}

}  // namespace lumivale::core
