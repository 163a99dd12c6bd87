#include "lumivale/app/export_pdf.hpp"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "lumivale/base/overloaded.hpp"

namespace lumivale::app {

ExportPdfParse parse_export_pdf_args(std::span<const std::string> arguments) {
  if (std::ranges::find(arguments, "--export-pdf") == arguments.end()) return ExportNotRequested{};
  std::optional<std::filesystem::path> output;
  std::optional<std::filesystem::path> open;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool has_value = i + 1 < arguments.size();
    if (argument == "--open") {
      if (!has_value) return ExportArgsError{"--open attend un chemin de fichier .deck"};
      open = arguments[++i];
    } else if (argument == "--export-pdf") {
      if (!has_value) return ExportArgsError{"--export-pdf attend un chemin de sortie .pdf"};
      output = arguments[++i];
    } else {
      return ExportArgsError{"argument inconnu avec --export-pdf : " + argument};
    }
  }
  if (!output) return ExportNotRequested{};
  return ExportPdfArgs{std::move(*output), std::move(open)};
}

std::string ExportError::display() const {
  return std::visit(base::Overloaded{
                        [](const std::string& text) { return text; },
                        [](const auto& error) { return error.display(); },
                    },
                    static_cast<const variant&>(*this));
}

std::expected<void, ExportError> export_pdf_command(const ExportPdfArgs& args, const LineSink& report) {
  std::expected<ToolDeck, ExportError> loaded = [&]() -> std::expected<ToolDeck, ExportError> {
    if (!args.open) {
      auto demo = build_demo_deck();
      if (!demo) return std::unexpected(std::move(demo.error()));
      return std::move(*demo);
    }
    auto deck = load_tool_deck(*args.open, report);
    if (!deck) return std::unexpected(std::move(deck.error()));
    return std::move(*deck);
  }();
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

std::optional<int> run_export_pdf_mode(std::span<const std::string> arguments, const LineSink& report) {
  ExportPdfParse parsed = parse_export_pdf_args(arguments);
  if (const auto* error = std::get_if<ExportArgsError>(&parsed)) {
    report(error->text);
    return 2;
  }
  const auto* args = std::get_if<ExportPdfArgs>(&parsed);
  if (!args) return std::nullopt;
  if (auto done = export_pdf_command(*args, report); !done) {
    report("export-pdf: " + done.error().display());
    return 1;
  }
  return 0;
}

}  // namespace lumivale::app
