#include "lumivale/core/templates/template_resolve.hpp"

#include <algorithm>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/core/model/text_paragraph.hpp"

namespace lumivale::core {

Color resolve_color_reference(const ThemeColors& colors, const ColorRef& color) {
  if (const Color* literal = color.literal()) return *literal;
  const std::string_view text = *color.reference();
  // No role reference is this short: "$colors.text" itself and every short text.
  if (text.size() <= 12) return colors.text;
  if (text == "$colors.muted") return colors.muted.value_or(colors.text);
  if (text == "$colors.accent") return colors.accent;
  if (text == "$colors.surface") return colors.surface;
  if (text == "$colors.positive") return colors.positive.value_or(colors.accent);
  if (text == "$colors.negative") return colors.negative.value_or(colors.accent);
  if (text == "$colors.background") return colors.background;
  if (text.starts_with(extra_color_reference_prefix)) {
    const std::string_view name = text.substr(extra_color_reference_prefix.size());
    for (const auto& extra : colors.extra) {
      if (extra.name == name) return extra.color;
    }
    return colors.accent;
  }
  return colors.text;
}

std::string resolve_font_reference(const ThemeFonts& fonts, std::string_view family) {
  if (family == "$fonts.body") return fonts.body;
  if (family == "$fonts.mono") return fonts.mono;
  if (family == "$fonts.display") return fonts.display;
  return std::string(family);
}

std::optional<std::string> resolve_text_reference(std::string_view text, const SlotValues& slots,
                                                  const SlotRecord* item) {
  if (text.size() < 6) return std::string(text);
  if (text.starts_with(color_reference_prefix) || text.starts_with(font_reference_prefix)) return std::nullopt;
  if (text.starts_with(item_reference_prefix)) {
    if (item == nullptr) return std::nullopt;
    auto field = item->find(std::string(text.substr(item_reference_prefix.size())));
    if (field == item->end()) return std::nullopt;
    return field->second;
  }
  if (text.starts_with(slot_reference_prefix)) {
    auto value = slots.find(std::string(text.substr(slot_reference_prefix.size())));
    if (value == slots.end() || value->second.text() == nullptr) return std::nullopt;
    return *value->second.text();
  }
  return std::string(text);
}

TextParagraph scale_paragraph(const TextParagraph& paragraph, double scale_x) {
  TextParagraph scaled = paragraph;
  if (scaled.line_spacing && scaled.line_spacing->kind == LineSpacing::Kind::Points) {
    const auto points = static_cast<float>(static_cast<double>(scaled.line_spacing->value) * scale_x);
    scaled.line_spacing->value = std::max(1.0f, std::min(1584.0f, points));
  }
  return scaled;
}

}  // namespace lumivale::core
