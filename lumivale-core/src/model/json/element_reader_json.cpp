// The readers of elements and text runs, apart from their writers
// (element_json.cpp) and from the reader of element kinds
// (element_kind_reader_json.cpp).
#include "lumivale/core/model/json/element_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::Element)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::TextRun)

namespace lumivale::core {

json::Result<Element> element_from_text(std::string_view text) { return json::from_text<Element>(text); }

json::Result<std::vector<Element>> elements_from_text(std::string_view text) {
  return json::from_text<std::vector<Element>>(text);
}

}  // namespace lumivale::core
