#include "lumivale/core/commands/decimal_separator.hpp"

#include "lumivale/core/model/chart.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/element.hpp"
#include "lumivale/core/model/template_binding.hpp"

namespace lumivale::core {
namespace {

// Labels spell the default point "." as well as leaving it empty.
bool labels_match(std::string_view labels_separator, std::string_view separator) {
  return labels_separator == separator || (separator.empty() && labels_separator == ".");
}

// The binding's labels when the slide has a binding and its labels say
// something; const or not as the slide is.
template <typename SlideT>
auto* bound_labels(SlideT& slide) {
  decltype(&slide.template_binding->binding()->chart_labels) none = nullptr;
  if (!slide.template_binding) return none;
  auto* binding = slide.template_binding->binding();
  if (!binding || binding->chart_labels.empty()) return none;
  return &binding->chart_labels;
}

template <typename ElementT>
auto* free_chart(ElementT& element) {
  return element.template_key ? nullptr : element.kind.template as<ChartElement>();
}

}  // namespace

std::optional<std::pair<std::string, std::string>> decimal_separator_change(std::string_view old_language,
                                                                            std::string_view new_language) {
  std::string old_separator = language_decimal_comma(old_language).value_or(std::string());
  std::string new_separator = language_decimal_comma(new_language).value_or(std::string());
  if (old_separator == new_separator) return std::nullopt;
  return std::pair{std::move(old_separator), std::move(new_separator)};
}

bool slide_uses_decimal_separator(const Slide& slide, std::string_view old_separator, std::string_view new_separator,
                                  bool include_binding) {
  for (const auto& element : slide.elements) {
    const auto* chart = free_chart(element);
    if (chart && (chart->decimal_separator == old_separator || chart->decimal_separator == new_separator)) return true;
  }
  if (!include_binding) return false;
  const auto* labels = bound_labels(slide);
  if (!labels) return false;
  return labels_match(labels->decimal_separator, old_separator) ||
         labels_match(labels->decimal_separator, new_separator);
}

SeparatorReplacement replace_chart_decimal_separator(Slide& slide, std::string_view old_separator,
                                                     std::string_view new_separator, bool include_binding) {
  SeparatorReplacement changed;
  for (auto& element : slide.elements) {
    auto* chart = free_chart(element);
    if (chart && chart->decimal_separator == old_separator) {
      chart->decimal_separator = new_separator;
      changed.free_charts = true;
    }
  }
  if (!include_binding) return changed;
  auto* labels = bound_labels(slide);
  if (!labels || !labels_match(labels->decimal_separator, old_separator)) return changed;
  labels->decimal_separator = new_separator;
  // Empty labels would read as "no chart label style" on the binding.
  if (labels->empty()) labels->decimal_separator = ".";
  changed.chart_labels = true;
  return changed;
}

}  // namespace lumivale::core
