// Turning template references into values: theme colours and fonts, slot and
// item texts, and paragraphs scaled to a slide. None of these fails: a
// reference that names nothing falls back (colours, fonts) or yields nothing
// (texts, and the element holding it is then left out).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "lumivale/core/model/values.hpp"

namespace lumivale::core {

struct ThemeColors;
struct ThemeFonts;
struct ColorRef;
struct SlotValue;
struct TextParagraph;

using SlotRecord = std::map<std::string, std::string>;
using SlotValues = std::map<std::string, SlotValue>;

// A literal stays; "$colors.<role>" gives the role's colour (positive and
// negative fall back to accent, muted to text); "$colors.extra.<name>" the
// first extra colour of that name, else accent; any other text the text colour.
Color resolve_color_reference(const ThemeColors& colors, const ColorRef& color);

// "$fonts.display", "$fonts.body" and "$fonts.mono" give the theme's family;
// any other text is a family name itself.
std::string resolve_font_reference(const ThemeFonts& fonts, std::string_view family);

// The text a text position stands for: a slot's text value ("$slots."), a
// field of the current repeat record ("$item."), or the text itself; none for
// theme references, missing slots or fields, non-text values and "$item."
// outside a repeat zone (`item` null).
std::optional<std::string> resolve_text_reference(std::string_view text, const SlotValues& slots,
                                                  const SlotRecord* item);

// A template paragraph for a slide: line spacing in points times `scale_x`,
// kept within 1..1584; proportional spacing and list settings unchanged.
TextParagraph scale_paragraph(const TextParagraph& paragraph, double scale_x);

}  // namespace lumivale::core
