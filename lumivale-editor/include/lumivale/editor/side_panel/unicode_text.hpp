// The Unicode character facts the inspector and the icon search need, kept
// behind plain signatures so that ICU stays in one source file.
#pragma once

#include <string>
#include <string_view>

namespace lumivale::editor {

// The full Unicode lower-case mapping of the whole text (root locale); the
// text unchanged when it is not UTF-8.
std::string unicode_lower(std::string_view text);
// A letter or a decimal digit of any script.
bool is_unicode_letter_or_digit(char32_t c);

}  // namespace lumivale::editor
