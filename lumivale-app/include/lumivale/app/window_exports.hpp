// The exports as the window runs them: each export's progress callback wired
// to the window's title, and the texts of a failed export in the UI language.
//
//   auto written = exporting::export_png(deck, images, folder, "Rapport", png_export_progress(window, language));
//   // "PNG export: slide 2 of 4…" in the title before each slide
//
// A null window shows nothing. Putting the usual title back afterwards is the
// window's business.
#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "lumivale/app/window.hpp"
#include "lumivale/export/export_video.hpp"
#include "lumivale/export/progress.hpp"
#include "lumivale/render/pdf/document.hpp"

namespace lumivale::app {

// "PDF export: slide 2 of 4…" (French "Export PDF : slide 2 sur 4…") before
// each page.
render::pdf::PdfProgress pdf_export_progress(EditorWindow* window, Language language);
// "PNG export: slide 2 of 4…" before each slide.
exporting::ItemProgress png_export_progress(EditorWindow* window, Language language);
// "PowerPoint export: element 2 of 4…" before each decor picture.
exporting::ItemProgress decor_export_progress(EditorWindow* window, Language language);

// "Video export: slide 2 of 5…" (French "Export vidéo : slide 2 sur 5…"),
// then "Encoding the video…".
void show_video_progress(EditorWindow* window, Language language, const exporting::VideoProgress& step);

// What the window shows for a failed video export: the missing-ffmpeg
// message in the UI language, any other error's display text.
std::string video_error_text(Language language, const exporting::VideoError& error);

// The window's video export: the pipeline with the window's options (scale 1,
// 30 frames per second, the chosen seconds) and its progress in the title.
[[nodiscard]] std::expected<void, exporting::VideoError> export_video(const core::Deck& deck,
                                                                      const render::ImageStore& images,
                                                                      const std::filesystem::path& output,
                                                                      const exporting::VideoOptions& options,
                                                                      EditorWindow* window, Language language);

}  // namespace lumivale::app
