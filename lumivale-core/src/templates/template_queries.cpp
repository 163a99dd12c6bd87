#include "lumivale/core/templates/template_queries.hpp"

#include <algorithm>

#include "lumivale/core/model/chart.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/json/template_binding_json.hpp"

namespace lumivale::core {
namespace {

bool is_reference(std::string_view text) {
  return text.starts_with(color_reference_prefix) || text.starts_with(font_reference_prefix) ||
         text.starts_with(slot_reference_prefix) || text.starts_with(item_reference_prefix);
}

// Calls `visit` with every colour of an item, in the order the extra colour
// check reports names.
template <class Visit>
void for_each_item_color(const TemplateItem& item, Visit&& visit) {
  auto optional = [&](const std::optional<ColorRef>& color) {
    if (color) visit(*color);
  };
  std::visit(
      [&](const auto& kind) {
        using Kind = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<Kind, TemplateShape>) {
          optional(kind.fill);
          if (kind.fill_gradient) {
            for (const auto& stop : kind.fill_gradient->stops) visit(stop.color);
          }
          if (kind.stroke) visit(kind.stroke->color);
          if (kind.shadow) visit(kind.shadow->color);
        } else if constexpr (std::is_same_v<Kind, TemplateImage>) {
          if (kind.filter) {
            if (const auto* duotone = std::get_if<TemplateDuotone>(&*kind.filter)) {
              visit(duotone->shadow);
              visit(duotone->highlight);
            }
          }
        } else if constexpr (std::is_same_v<Kind, TemplateChart>) {
          optional(kind.label_color);
        } else if constexpr (std::is_same_v<Kind, TemplateDecor> || std::is_same_v<Kind, TemplateIcon>) {
          visit(kind.color);
        } else if constexpr (std::is_same_v<Kind, TemplateTable>) {
          if (kind.border) visit(kind.border->color);
          optional(kind.header_fill);
          optional(kind.body_fill);
          optional(kind.text_color);
          optional(kind.header_text_color);
        } else {
          static_assert(std::is_same_v<Kind, TemplateText>);
          visit(kind.color);
          optional(kind.highlight);
          for (const auto& run : kind.runs) optional(run.color);
          for (const auto& run : kind.runs) {
            if (run.highlight.state == TemplateRunHighlight::State::Color) visit(run.highlight.color);
          }
        }
      },
      static_cast<const TemplateKind::variant&>(item.kind));
}

template <class Visit>
void for_each_item(std::span<const TemplateElement> elements, Visit&& visit) {
  for (const auto& element : elements) {
    if (const auto* zone = element.zone()) {
      for_each_item(zone->elements, visit);
    } else {
      visit(*element.item());
    }
  }
}

}  // namespace

std::vector<LiteralStyle> template_literal_styles(const Template& tmpl) {
  std::vector<LiteralStyle> styles;
  for (const auto& element : tmpl.elements) collect_literal_styles(element, styles);
  return styles;
}

std::set<std::string> template_image_assets(const Template& tmpl) {
  std::set<std::string> assets;
  collect_template_image_assets(tmpl.elements, assets);
  return assets;
}

void collect_template_image_assets(std::span<const TemplateElement> elements, std::set<std::string>& assets) {
  for_each_item(elements, [&](const TemplateItem& item) {
    const auto* image = std::get_if<TemplateImage>(&item.kind);
    if (image != nullptr && !image->asset.empty() && !is_reference(image->asset)) assets.insert(image->asset);
  });
}

std::vector<std::string> missing_extra_colors(const Template& tmpl, const ThemeColors& colors) {
  std::vector<std::string> missing;
  auto check = [&](const ColorRef& color) {
    const std::string* reference = color.reference();
    if (reference == nullptr || !reference->starts_with(extra_color_reference_prefix)) return;
    const std::string_view name = std::string_view(*reference).substr(extra_color_reference_prefix.size());
    const bool in_theme = std::any_of(colors.extra.begin(), colors.extra.end(),
                                      [&](const NamedColor& extra) { return extra.name == name; });
    if (!in_theme && std::find(missing.begin(), missing.end(), name) == missing.end()) missing.emplace_back(name);
  };
  for_each_item(tmpl.elements, [&](const TemplateItem& item) { for_each_item_color(item, check); });
  return missing;
}

bool template_element_has_chart(const TemplateElement& element) {
  if (const auto* zone = element.zone()) {
    return std::any_of(zone->elements.begin(), zone->elements.end(), template_element_has_chart);
  }
  return std::holds_alternative<TemplateChart>(element.item()->kind);
}

ChartLabels default_chart_labels(const Template& tmpl, std::string_view language) {
  if (std::none_of(tmpl.elements.begin(), tmpl.elements.end(), template_element_has_chart)) return {};
  ChartLabels labels;
  labels.label_color = ColorRef(std::string(color_reference_prefix) + "text");
  labels.font_family = std::string(font_reference_prefix) + "body";
  labels.decimal_separator = language_decimal_comma(language).value_or("");
  labels.theme_palette = true;
  return labels;
}

std::string color_ref_to_json_text(const ColorRef& color) { return json::to_text(color); }

bool override_eq(const Override& a, const Override& b) {
  return static_cast<const Override::variant&>(a) == static_cast<const Override::variant&>(b);
}

bool run_style_eq(const TemplateRun& a, const TemplateRun& b) { return same_template_run_style(a, b); }

}  // namespace lumivale::core
