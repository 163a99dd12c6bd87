// Small text helpers shared by the model: Unicode white space trimming and the
// plain decimal display of numbers used inside messages.
#pragma once

#include <string>
#include <string_view>

namespace lumivale::core {

// Unicode White_Space: the ASCII space, tab to carriage return, U+0085,
// no-break spaces, the typographic spaces and the line and paragraph separators.
bool is_white_space(char32_t c);

// Removes Unicode white space (the White_Space property) at both ends.
std::string_view trim_unicode_whitespace(std::string_view text);

// The shortest decimal that reads back to the same 32-bit value, written
// without exponent and without a fraction for whole numbers ("2", "1.5",
// "0.0001"); "NaN", "inf", "-inf" for the others.
std::string display_f32(float value);

}  // namespace lumivale::core
