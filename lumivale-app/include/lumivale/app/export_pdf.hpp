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
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "lumivale/app/tool_deck.hpp"
#include "lumivale/app/window.hpp"
#include "lumivale/core/bundle/deck_document.hpp"
#include "lumivale/fs/write.hpp"
#include "lumivale/render/pdf/document.hpp"

namespace lumivale::app {

struct ExportPdfArgs {
  std::filesystem::path output;
  std::optional<std::filesystem::path> open;  // none: the demo deck
  friend bool operator==(const ExportPdfArgs&, const ExportPdfArgs&) = default;
};

// No "--export-pdf", or its only one was the value of "--open".
struct ExportNotRequested {
  friend bool operator==(const ExportNotRequested&, const ExportNotRequested&) = default;
};

// A French text such as "argument inconnu avec --export-pdf : --seconds".
struct ExportArgsError {
  std::string text;
  friend bool operator==(const ExportArgsError&, const ExportArgsError&) = default;
};

using ExportPdfParse = std::variant<ExportNotRequested, ExportArgsError, ExportPdfArgs>;

// The output and deck paths both export grammars read.
struct ExportPaths {
  std::filesystem::path output;
  std::optional<std::filesystem::path> open;
};
// What a mode's own option did with an argument: not one of its options, or
// took it with the next argument as its value (`value` is null when none).
enum class ExtraOption : std::uint8_t { NotMine, Taken };
using ExtraOptionReader =
    std::function<std::expected<ExtraOption, ExportArgsError>(std::string_view argument, const std::string* value)>;
// The shared walk: "--open", `mode_option` (refused last with `missing_output`)
// and what `extra` takes; anything else is "argument inconnu avec <mode> : ...".
// None when the mode is not requested.
std::expected<std::optional<ExportPaths>, ExportArgsError> read_export_args(std::span<const std::string> arguments,
                                                                           std::string_view mode_option,
                                                                           std::string_view missing_output,
                                                                           const ExtraOptionReader& extra);

// Reads every argument after the program's path, in order. A later "--open"
// or "--export-pdf" replaces an earlier one; a value is never read as an
// option; file extensions are not looked at.
ExportPdfParse parse_export_pdf_args(std::span<const std::string> arguments);

// Why nothing was written: the deck could not be read or built, a page is
// refused, or the file could not be written.
struct ExportError : std::variant<core::BundleError, std::string, render::pdf::PdfExportError, fs::Error> {
  using variant::variant;
  std::string display() const;
};

// Loads the deck (the demo deck without `open`), writes its PDF with
// "export-pdf : slide N sur M" before each page and one
// "export-pdf : avertissement : ..." line per warning, then replaces the
// output whole.
std::expected<void, ExportError> export_pdf_command(const ExportPdfArgs& args, const LineSink& report);

// The window's PDF progress hook: "PDF export: slide 2 of 4…" (French
// "Export PDF : slide 2 sur 4…") in the title before each page; nothing
// without a window.
render::pdf::PdfProgress pdf_export_progress(EditorWindow* window, bool french);

// What main does with the arguments: nothing when the mode is not requested,
// else the process's exit status (2 grammar, 1 failure, 0 done) after printing
// to the sink.
std::optional<int> run_export_pdf_mode(std::span<const std::string> arguments, const LineSink& report);

// The deck of a command-line export: the .deck at `open`, or the demo deck.
std::expected<ToolDeck, ExportError> load_export_deck(const std::optional<std::filesystem::path>& open,
                                                      const LineSink& report);

// The exit status of a parsed export mode, as `run_export_pdf_mode` says;
// a failure is printed after `failure_prefix` ("export-pdf: ").
template <class Args, class Parse, class Command>
std::optional<int> run_parsed_export(const Parse& parsed, std::string_view failure_prefix, const LineSink& report,
                                     const Command& command) {
  if (const auto* error = std::get_if<ExportArgsError>(&parsed)) {
    report(error->text);
    return 2;
  }
  const auto* args = std::get_if<Args>(&parsed);
  if (!args) return std::nullopt;
  if (auto done = command(*args, report); !done) {
    report(std::string(failure_prefix) + done.error().display());
    return 1;
  }
  return 0;
}

}  // namespace lumivale::app
