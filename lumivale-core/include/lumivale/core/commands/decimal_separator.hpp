// Charts print numbers with the separator of the deck's language ("," for
// French, empty meaning the default point otherwise). When the language
// changes, separators equal to the old language's take the new one's; charts
// made by a template (elements with a template key) are left to the template.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace lumivale::core {

struct Slide;

// The separators of the old and the new language, or nothing when they are
// the same.
std::optional<std::pair<std::string, std::string>> decimal_separator_change(std::string_view old_language,
                                                                            std::string_view new_language);

// Whether the slide has something that replacing `old_separator` would touch
// or that already uses `new_separator`: a free chart, or, with
// `include_binding`, the non-empty chart labels of the slide's binding (where
// "." and the empty separator match alike).
bool slide_uses_decimal_separator(const Slide& slide, std::string_view old_separator, std::string_view new_separator,
                                  bool include_binding);

struct SeparatorReplacement {
  bool free_charts = false;   // some chart element changed
  bool chart_labels = false;  // the binding's labels changed: the slide needs rebuilding
  explicit operator bool() const { return free_charts || chart_labels; }
};

// Gives `new_separator` to every free chart using `old_separator` and, with
// `include_binding`, to the binding's chart labels using it. Labels never
// become empty by it: they take "." rather than nothing.
SeparatorReplacement replace_chart_decimal_separator(Slide& slide, std::string_view old_separator,
                                                     std::string_view new_separator, bool include_binding);

}  // namespace lumivale::core
