// The decimal separator of charts when a deck's language changes: French
// decks print numbers with a comma, others with the default point (the empty
// separator). A separator equal to the old language's takes the new
// language's; any other separator a user chose stays. Charts a template
// produced are left to the template's chart labels, which change only when
// asked (`include_binding`); the caller then instantiates the slide again.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace lumivale::core {

struct Slide;

// (old separator, new separator), or none when both languages imply the same.
std::optional<std::pair<std::string, std::string>> decimal_separator_change(std::string_view old_language,
                                                                            std::string_view new_language);

// Whether replacing might touch the slide, or it already shows the new
// separator: a free chart with either separator, or (with `include_binding`)
// non-empty chart labels of its binding with either one ("." matching empty).
bool slide_uses_decimal_separator(const Slide& slide, std::string_view old_separator,
                                  std::string_view new_separator, bool include_binding);

// Gives every free chart whose separator is the old one the new one, and with
// `include_binding` the binding's non-empty chart labels too ("." counts as
// empty). Labels left with nothing but an empty separator would stop styling
// charts at all, so they keep "." instead. True when anything changed.
bool replace_chart_decimal_separator(Slide& slide, std::string_view old_separator, std::string_view new_separator,
                                     bool include_binding);

}  // namespace lumivale::core
