#include "lumivale/text/text_style.hpp"

#include "lumivale/base/overloaded.hpp"

namespace lumivale::text {

void TextStyle::apply(const StyleProperty& property) {
  std::visit(base::Overloaded{
                 [&](const FontFamilies& value) { families = value; },
                 [&](FontSize value) { size = value.points; },
                 [&](FontWeight value) { weight = value.value; },
                 [&](FontStyle value) { style = value; },
                 [&](Brush value) { brush = value; },
                 [&](LineHeight value) { line_height = value; },
                 [&](LetterSpacing value) { letter_spacing = value.points; },
                 [&](const Underline& value) { underline = value; },
             },
             property);
}

}  // namespace lumivale::text
