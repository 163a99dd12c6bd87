// What the window exports need of the editor window: its title, which is
// their only live feedback while they run on the UI thread.
//
//   set_export_progress_title(window, Language::french, png_export_labels, n, count);
//   // "PNG export: slide 2 of 4…" or "Export PNG : slide 2 sur 4…"
//
// A null window (the window does not exist yet) shows nothing. Putting the
// usual title back afterwards is the window's business.
#pragma once

#include <cstddef>
#include <string_view>

#include "lumivale/export/messages.hpp"

namespace lumivale::app {

using exporting::Language;

// The window layer's title operation; the desktop host implements it.
class EditorWindow {
 public:
  virtual ~EditorWindow() = default;
  virtual void set_title(std::string_view title) = 0;
};

// The word before the counts, in each language.
struct ExportLabels {
  std::string_view french;
  std::string_view english;
};

inline constexpr ExportLabels pdf_export_labels{"Export PDF : slide", "PDF export: slide"};
inline constexpr ExportLabels png_export_labels{"Export PNG : slide", "PNG export: slide"};
inline constexpr ExportLabels pptx_export_labels{"Export PowerPoint : \u00E9l\u00E9ment", "PowerPoint export: element"};
inline constexpr ExportLabels video_export_labels{"Export vid\u00E9o : slide", "Video export: slide"};

// "{label} {number} sur {count}…" in French, "{label} {number} of {count}…"
// in English, before the export works on item `number` (from 1).
void set_export_progress_title(EditorWindow* window, Language language, const ExportLabels& labels, std::size_t number,
                               std::size_t count);

}  // namespace lumivale::app
