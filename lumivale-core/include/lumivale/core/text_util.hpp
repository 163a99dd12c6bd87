// Small text helpers shared by the model: Unicode white space trimming and the
// plain decimal display of numbers used inside messages.
#pragma once

#include <string>
#include <string_view>

namespace lumivale::core {

// Removes Unicode white space (the White_Space property) at both ends.
std::string_view trim_unicode_whitespace(std::string_view text);

// The shortest decimal that reads back to the same 32-bit value, written
// without exponent and without a fraction for whole numbers ("2", "1.5",
// "0.0001"); "NaN", "inf", "-inf" for the others.
std::string display_f32(float value);

}  // namespace lumivale::core
