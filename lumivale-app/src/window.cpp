#include "lumivale/app/window.hpp"

#include <fmt/format.h>

namespace lumivale::app {
namespace {

// The counts after an export's label, in each language.
constexpr ExportLabels progress_title_formats{"{} {} sur {}\u2026", "{} {} of {}\u2026"};

}  // namespace

void set_export_progress_title(EditorWindow* window, Language language, const ExportLabels& labels, std::size_t number,
                               std::size_t count) {
  if (window == nullptr) return;
  if (language == Language::french) {
    window->set_title(fmt::format(fmt::runtime(progress_title_formats.french), labels.french, number, count));
  } else {
    window->set_title(fmt::format(fmt::runtime(progress_title_formats.english), labels.english, number, count));
  }
}

}  // namespace lumivale::app
