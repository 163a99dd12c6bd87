// The form check of language tags (BCP 47), such as a deck's language.
#pragma once

#include <string_view>

namespace lumivale::core {

// Well-formed by RFC 5646: a grandfathered tag in any case, or language,
// extended languages, script, region, variants, extensions and private use
// in that order. Subtags are not looked up in any registry.
bool is_valid_language_tag(std::string_view tag);

}  // namespace lumivale::core
