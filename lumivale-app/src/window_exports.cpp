#include "lumivale/app/window_exports.hpp"

#include "lumivale/base/overloaded.hpp"

namespace lumivale::app {
namespace {

exporting::ItemProgress titled_progress(EditorWindow* window, Language language, const ExportLabels& labels) {
  return [window, language, &labels](std::size_t number, std::size_t count) {
    set_export_progress_title(window, language, labels, number, count);
  };
}

}  // namespace

render::pdf::PdfProgress pdf_export_progress(EditorWindow* window, Language language) {
  return titled_progress(window, language, pdf_export_labels);
}

exporting::ItemProgress png_export_progress(EditorWindow* window, Language language) {
  return titled_progress(window, language, png_export_labels);
}

exporting::ItemProgress decor_export_progress(EditorWindow* window, Language language) {
  return titled_progress(window, language, pptx_export_labels);
}

void show_video_progress(EditorWindow* window, Language language, const exporting::VideoProgress& step) {
  if (window == nullptr) return;
  std::visit(base::Overloaded{
                 [&](const exporting::VideoProgress::Slide& slide) {
                   set_export_progress_title(window, language, video_export_labels, slide.number, slide.count);
                 },
                 [&](const exporting::VideoProgress::Encoding&) {
                   window->set_title(exporting::message_text(language, exporting::MessageId::AppEncodingVideo));
                 },
             },
             step.step);
}

std::string video_error_text(Language language, const exporting::VideoError& error) {
  if (std::holds_alternative<exporting::VideoExportError>(error)) {
    return std::string(exporting::message_text(language, exporting::MessageId::AppFfmpegMissing));
  }
  return error.display();
}

std::expected<void, exporting::VideoError> export_video(const core::Deck& deck, const render::ImageStore& images,
                                                        const std::filesystem::path& output,
                                                        const exporting::VideoOptions& options, EditorWindow* window,
                                                        Language language) {
  return exporting::export_video_frames(deck, images, output, options, [&](const exporting::VideoProgress& step) {
    show_video_progress(window, language, step);
  });
}

}  // namespace lumivale::app
