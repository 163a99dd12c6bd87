// Whether a text is one JSON value, exactly as JavaScript's JSON.parse accepts
// it: a JavaScript peer parses embeds, formats, legacy JSON content and
// awareness states this way and refuses the whole message when one fails.
#pragma once

#include <string_view>

namespace lumivale::ydoc {

/// `text` must already be well-formed UTF-8. Nesting costs no stack, whatever its depth.
bool is_json_text(std::string_view text);

}  // namespace lumivale::ydoc
