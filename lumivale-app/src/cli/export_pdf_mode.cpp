#include "lumivale/app/cli/export_pdf_mode.hpp"

#include <utility>

#include <fmt/format.h>

#include "lumivale/app/cli/texts.hpp"

namespace lumivale::app::cli {

ExportPdfParse parse_export_pdf_args(std::span<const std::string> arguments) {
  auto read = read_export_args(arguments, "--export-pdf", texts::pdf_needs_output, {});
  if (!read) return std::move(read.error());
  if (!*read) return ExportNotRequested{};
  return ExportPdfArgs{std::move((*read)->output), std::move((*read)->open)};
}

std::expected<void, exporting::ExportError> export_pdf_command(const ExportPdfArgs& args, const LineSink& report) {
  auto loaded = exporting::load_export_deck(args.open, report);
  if (!loaded) return std::unexpected(std::move(loaded.error()));
  return exporting::export_pdf_file(
      loaded->deck, loaded->images, args.output,
      [&](std::size_t page, std::size_t count) { report(fmt::format(fmt::runtime(texts::pdf_page), page, count)); },
      [&](const render::pdf::PdfWarning& warning) {
        report(fmt::format(fmt::runtime(texts::pdf_warning), warning.display()));
      });
}

std::optional<int> run_export_pdf_mode(std::span<const std::string> arguments, const LineSink& report) {
  return run_parsed_export<ExportPdfArgs>(parse_export_pdf_args(arguments), texts::pdf_failure, report,
                                          export_pdf_command);
}

}  // namespace lumivale::app::cli
