#include "lumivale/core/model/json/round_trip.hpp"

#include "lumivale/core/model/json/deck_json.hpp"
#include "lumivale/core/model/json/element_json.hpp"

namespace lumivale::core {
namespace {

template <class T>
bool reads_back(const T& value) {
  auto back = json::from_text<T>(json::to_text(value));
  return back && *back == value;
}

}  // namespace

bool survives_json(const Element& value) { return reads_back(value); }
bool survives_json(const ElementKind& value) { return reads_back(value); }
bool survives_json(const PathData& value) { return reads_back(value); }
bool survives_json(const Background& value) { return reads_back(value); }
bool survives_json(const BackgroundImage& value) { return reads_back(value); }
bool survives_json(const Slide& value) { return reads_back(value); }
bool survives_json(const Theme& value) { return reads_back(value); }
bool survives_json(const ThemeSnapshot& value) { return reads_back(value); }

}  // namespace lumivale::core
