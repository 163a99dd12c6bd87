#include "lumivale/core/chart_decimal_separator.hpp"

#include "lumivale/core/chart.hpp"
#include "lumivale/core/deck.hpp"

namespace lumivale::core {
namespace {

std::string language_separator(std::string_view language) { return language_decimal_comma(language).value_or(""); }

// Chart labels write the default separator as "." or as nothing.
bool labels_separator_matches(std::string_view labels_separator, std::string_view separator) {
  return labels_separator == separator || (separator.empty() && labels_separator == ".");
}

// The labels of the slide's binding, when it has one and they style anything.
template <typename S>
auto* binding_labels(S& slide) {
  auto* binding = slide.template_binding ? slide.template_binding->binding() : nullptr;
  return binding == nullptr || binding->chart_labels.empty() ? nullptr : &binding->chart_labels;
}

}  // namespace

std::optional<std::pair<std::string, std::string>> decimal_separator_change(std::string_view old_language,
                                                                            std::string_view new_language) {
  std::string old_separator = language_separator(old_language);
  std::string new_separator = language_separator(new_language);
  if (old_separator == new_separator) return std::nullopt;
  return std::pair{std::move(old_separator), std::move(new_separator)};
}

bool slide_uses_decimal_separator(const Slide& slide, std::string_view old_separator,
                                  std::string_view new_separator, bool include_binding) {
  for (const auto& element : slide.elements) {
    if (element.template_key) continue;
    const auto* chart = element.kind.as<ChartElement>();
    if (chart != nullptr && (chart->decimal_separator == old_separator || chart->decimal_separator == new_separator)) {
      return true;
    }
  }
  if (!include_binding) return false;
  const ChartLabels* labels = binding_labels(slide);
  return labels != nullptr && (labels_separator_matches(labels->decimal_separator, old_separator) ||
                               labels_separator_matches(labels->decimal_separator, new_separator));
}

bool replace_chart_decimal_separator(Slide& slide, std::string_view old_separator, std::string_view new_separator,
                                     bool include_binding) {
  bool changed = false;
  for (auto& element : slide.elements) {
    if (element.template_key) continue;
    auto* chart = element.kind.as<ChartElement>();
    if (chart != nullptr && chart->decimal_separator == old_separator) {
      chart->decimal_separator = new_separator;
      changed = true;
    }
  }
  if (!include_binding) return changed;
  ChartLabels* labels = binding_labels(slide);
  if (labels == nullptr || !labels_separator_matches(labels->decimal_separator, old_separator)) return changed;
  labels->decimal_separator = new_separator;
  if (labels->empty()) labels->decimal_separator = ".";
  return true;
}

}  // namespace lumivale::core
