// Small text helpers shared by the model: Unicode white space trimming, the
// plain decimal display of numbers used inside messages, reading a number
// typed as text, and upper-casing a text's first character.
#pragma once

#include <optional>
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

// The number in `text` once Unicode white space is trimmed at both ends, in
// the standard floating-point syntax: an optional sign, digits with an
// optional "." (at least one digit), an optional exponent, or "inf",
// "infinity", "nan" in any letter case. "12", " 3.5 ", "-1e3", "5." and ".5"
// read; "1,5", "", "0x10", "1e" and "n/a" do not. Beyond the double range the
// value is an infinity or zero.
std::optional<double> parse_number_text(std::string_view text);

// The text with its first character upper-cased by the full Unicode mapping
// (which may give several characters: "ß" becomes "SS"); the rest is kept as
// it is. The empty text gives "…" (U+2026), so a sample is never blank.
std::string capitalize_first(std::string_view text);

}  // namespace lumivale::core
