#include "lumivale/app/window.hpp"

#include <fmt/format.h>

namespace lumivale::app {

void set_export_progress_title(EditorWindow* window, bool french, const ExportLabels& labels, std::size_t number,
                               std::size_t count) {
  if (window == nullptr) return;
  if (french) {
    window->set_title(fmt::format("{} {} sur {}\u2026", labels.french, number, count));
  } else {
    window->set_title(fmt::format("{} {} of {}\u2026", labels.english, number, count));
  }
}

}  // namespace lumivale::app
