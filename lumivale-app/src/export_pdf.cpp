#include "lumivale/app/export_pdf.hpp"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "lumivale/base/overloaded.hpp"

namespace lumivale::app {

std::expected<std::optional<ExportPaths>, ExportArgsError> read_export_args(std::span<const std::string> arguments,
                                                                           std::string_view mode_option,
                                                                           std::string_view missing_output,
                                                                           const ExtraOptionReader& extra) {
  if (std::ranges::find(arguments, mode_option) == arguments.end()) return std::nullopt;
  std::optional<std::filesystem::path> output;
  std::optional<std::filesystem::path> open;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const std::string* value = i + 1 < arguments.size() ? &arguments[i + 1] : nullptr;
    if (argument == "--open") {
      if (!value) return std::unexpected(ExportArgsError{"--open attend un chemin de fichier .deck"});
      open = *value;
      ++i;
    } else if (argument == mode_option) {
      if (!value) return std::unexpected(ExportArgsError{std::string(missing_output)});
      output = *value;
      ++i;
    } else {
      auto taken = extra ? extra(argument, value) : ExtraOption::NotMine;
      if (!taken) return std::unexpected(std::move(taken.error()));
      if (*taken == ExtraOption::NotMine) {
        return std::unexpected(ExportArgsError{fmt::format("argument inconnu avec {} : {}", mode_option, argument)});
      }
      ++i;
    }
  }
  if (!output) return std::nullopt;
  return ExportPaths{std::move(*output), std::move(open)};
}

ExportPdfParse parse_export_pdf_args(std::span<const std::string> arguments) {
  auto read = read_export_args(arguments, "--export-pdf", "--export-pdf attend un chemin de sortie .pdf", {});
  if (!read) return std::move(read.error());
  if (!*read) return ExportNotRequested{};
  return ExportPdfArgs{std::move((*read)->output), std::move((*read)->open)};
}

std::string ExportError::display() const {
  return std::visit(base::Overloaded{
                        [](const std::string& text) { return text; },
                        [](const auto& error) { return error.display(); },
                    },
                    static_cast<const variant&>(*this));
}

std::expected<void, ExportError> export_pdf_command(const ExportPdfArgs& args, const LineSink& report) {
  auto loaded = load_export_deck(args.open, report);
  if (!loaded) return std::unexpected(std::move(loaded.error()));
  const auto progress = [&](std::size_t page, std::size_t count) {
    report(fmt::format("export-pdf : slide {} sur {}", page, count));
  };
  auto exported = render::pdf::write_pdf_document(loaded->deck, loaded->images, loaded->deck.title, progress);
  if (!exported) return std::unexpected(std::move(exported.error()));
  for (const render::pdf::PdfWarning& warning : exported->warnings) {
    report("export-pdf : avertissement : " + warning.display());
  }
  // Whole or not at all: a failed write or a kill leaves the earlier file.
  if (auto written = fs::write_file_atomically(args.output, exported->bytes); !written) {
    return std::unexpected(std::move(written.error()));
  }
  return {};
}

render::pdf::PdfProgress pdf_export_progress(EditorWindow* window, bool french) {
  return [window, french](std::size_t page, std::size_t count) {
    set_export_progress_title(window, french, pdf_export_labels, page, count);
  };
}

std::expected<ToolDeck, ExportError> load_export_deck(const std::optional<std::filesystem::path>& open,
                                                      const LineSink& report) {
  if (!open) {
    auto demo = build_demo_deck();
    if (!demo) return std::unexpected(std::move(demo.error()));
    return std::move(*demo);
  }
  auto deck = load_tool_deck(*open, report);
  if (!deck) return std::unexpected(std::move(deck.error()));
  return std::move(*deck);
}

std::optional<int> run_export_pdf_mode(std::span<const std::string> arguments, const LineSink& report) {
  return run_parsed_export<ExportPdfArgs>(parse_export_pdf_args(arguments), "export-pdf: ", report,
                                          export_pdf_command);
}

}  // namespace lumivale::app
