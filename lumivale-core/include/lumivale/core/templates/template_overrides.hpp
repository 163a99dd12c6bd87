// Changes a slide keeps for the elements its template produces; they are
// replayed after every regeneration so edits survive slot and theme changes.
#pragma once

#include <string_view>
#include <vector>

namespace lumivale::json {
class Value;
}

namespace lumivale::core {

struct Element;
struct KnownElementKind;
struct Override;

// Sets one property of an element from a JSON value. True when the property
// belongs to the element's kind, whether or not the value was taken.
bool apply_property_override(Element& element, std::string_view prop, const json::Value& value);

// Whether prop can be overridden on an element of that kind.
bool is_overridable_property(std::string_view prop, const KnownElementKind& kind);

// Replays a binding's overrides, pass by pass, on freshly produced elements.
void apply_binding_overrides(std::vector<Element>& elements, const std::vector<Override>& overrides);

}  // namespace lumivale::core
