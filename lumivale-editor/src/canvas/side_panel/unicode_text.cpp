#include "lumivale/editor/side_panel/unicode_text.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utypes.h>

namespace lumivale::editor {

std::string unicode_lower(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  std::u16string utf16(text.size(), u'\0');
  int32_t length = 0;
  u_strFromUTF8(utf16.data(), static_cast<int32_t>(utf16.size()), &length, text.data(),
                static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) return std::string(text);
  utf16.resize(static_cast<std::size_t>(length));
  // Lower-casing may lengthen a text (U+0130 gives i and a combining dot): measure first.
  status = U_ZERO_ERROR;
  length = u_strToLower(nullptr, 0, utf16.data(), static_cast<int32_t>(utf16.size()), "", &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::string(text);
  std::u16string lower(static_cast<std::size_t>(length), u'\0');
  status = U_ZERO_ERROR;
  u_strToLower(lower.data(), length, utf16.data(), static_cast<int32_t>(utf16.size()), "", &status);
  if (U_FAILURE(status)) return std::string(text);
  // Three UTF-8 bytes at most for each UTF-16 unit.
  std::string out(lower.size() * 3, '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length, lower.data(), static_cast<int32_t>(lower.size()),
              &status);
  if (U_FAILURE(status)) return std::string(text);
  out.resize(static_cast<std::size_t>(length));
  return out;
}

bool is_unicode_letter_or_digit(char32_t c) { return u_isalnum(static_cast<UChar32>(c)) != 0; }

}  // namespace lumivale::editor
