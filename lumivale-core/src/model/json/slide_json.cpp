// The slide and background codecs, apart from the deck's.
#include "lumivale/core/model/json/deck_json.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD(core::Slide)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::BackgroundImage)
LUMIVALE_JSON_INSTANTIATE_CODEC(core::Background)

namespace lumivale::core {

std::string slide_to_text(const Slide& slide, json::Layout layout) { return json::to_text(slide, layout); }

json::Value background_to_value(const Background& background) { return json::to_value(background); }

json::Value background_image_to_value(const BackgroundImage& image) { return json::to_value(image); }

}  // namespace lumivale::core
