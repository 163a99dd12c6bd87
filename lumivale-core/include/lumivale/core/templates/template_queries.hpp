// Questions asked of a template as a whole: which styles it states literally
// instead of through the theme, which image files and extra theme colours it
// needs, the chart label style a new binding starts with; and the equality
// tests of overrides and run styles that template editing relies on.
#pragma once

#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/model/template.hpp"
#include "lumivale/core/model/template_binding.hpp"

namespace lumivale::core {

struct ThemeColors;

// (item key, literal value) of every colour and font family the template's
// items state themselves, in element order, repeat zones included.
std::vector<LiteralStyle> template_literal_styles(const Template& tmpl);

// The asset paths its images name, references ("$slots.", "$item.",
// "$colors.", "$fonts.") and empty paths left out, repeat zones at any depth.
std::set<std::string> template_image_assets(const Template& tmpl);
void collect_template_image_assets(std::span<const TemplateElement> elements, std::set<std::string>& assets);

// Names of "$colors.extra.<name>" references that the theme's extra colours
// lack, each once, in order of first use.
std::vector<std::string> missing_extra_colors(const Template& tmpl, const ThemeColors& colors);

// Whether an item, or an item of a repeat zone at any depth, is a chart.
bool template_element_has_chart(const TemplateElement& element);

// The label style of a new binding: theme text colour, body font and theme
// palette when the template has a chart, with a decimal comma for French
// (primary subtag "fr" in any case); empty labels otherwise.
ChartLabels default_chart_labels(const Template& tmpl, std::string_view language);

// Compact JSON of a colour reference: the colour object, or the quoted reference.
std::string color_ref_to_json_text(const ColorRef& color);

// Equal keys, props and JSON values; values compare kind and all, so 1 and
// 1.0 differ. A property override never equals a delete override.
bool override_eq(const Override& a, const Override& b);

// Same style, texts aside (absent differs from any stated value).
bool run_style_eq(const TemplateRun& a, const TemplateRun& b);

}  // namespace lumivale::core
