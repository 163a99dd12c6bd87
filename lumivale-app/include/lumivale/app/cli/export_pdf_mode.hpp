// The `--export-pdf` mode: a deck to a PDF file without a window.
//
//   auto parsed = parse_export_pdf_args(arguments);        // after the program's path
//   if (auto* args = std::get_if<ExportPdfArgs>(&parsed)) {
//     auto done = export_pdf_command(*args, print_to_stderr);
//     return done ? 0 : (print("export-pdf: " + done.error().display()), 1);
//   }
//
// Grammar errors are French texts printed alone with status 2; progress and
// warnings go to the sink as "export-pdf : ..." lines. The file is replaced
// whole, so a failed export leaves an earlier file as it was.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "lumivale/app/cli/export_args.hpp"
#include "lumivale/export/export_pdf.hpp"

namespace lumivale::app::cli {

struct ExportPdfArgs {
  std::filesystem::path output;
  std::optional<std::filesystem::path> open;  // none: the demo deck
  friend bool operator==(const ExportPdfArgs&, const ExportPdfArgs&) = default;
};

using ExportPdfParse = std::variant<ExportNotRequested, ExportArgsError, ExportPdfArgs>;

// Reads every argument after the program's path, in order, as
// `read_export_args` says; "--export-pdf" has no option of its own.
[[nodiscard]] ExportPdfParse parse_export_pdf_args(std::span<const std::string> arguments);

// Loads the deck (the demo deck without `open`), writes its PDF with
// "export-pdf : slide N sur M" before each page and one
// "export-pdf : avertissement : ..." line per warning, then replaces the
// output whole.
[[nodiscard]] std::expected<void, exporting::ExportError> export_pdf_command(const ExportPdfArgs& args,
                                                                             const LineSink& report);

// What main does with the arguments: nothing when the mode is not requested,
// else the process's exit status (2 grammar, 1 failure, 0 done) after printing
// to the sink.
[[nodiscard]] std::optional<int> run_export_pdf_mode(std::span<const std::string> arguments, const LineSink& report);

}  // namespace lumivale::app::cli
