// UTF-8 encoding of one code point, shared by the readers that decode escapes.
#pragma once

#include <string>

namespace lumivale::json {

// Appends the UTF-8 bytes of `c`, which must be a scalar value below 0x110000.
void append_utf8(std::string& out, char32_t c);

}  // namespace lumivale::json
