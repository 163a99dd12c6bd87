// Whether a value reads back equal from its own JSON text. A value that
// does not (a NaN is written as null and reads back as none or not at all) is
// refused before it reaches the shared document, where every peer reads JSON.
// Compiled once in round_trip.cpp, beside the codecs.
#pragma once

#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/element.hpp"

namespace lumivale::core {

bool survives_json(const Element& value);
bool survives_json(const ElementKind& value);
bool survives_json(const PathData& value);
bool survives_json(const Background& value);
bool survives_json(const BackgroundImage& value);
bool survives_json(const Slide& value);
bool survives_json(const Theme& value);
bool survives_json(const ThemeSnapshot& value);

}  // namespace lumivale::core
