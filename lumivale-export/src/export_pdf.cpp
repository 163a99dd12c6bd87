#include "lumivale/export/export_pdf.hpp"

#include <utility>

#include "lumivale/base/overloaded.hpp"

namespace lumivale::exporting {

std::string ExportError::display() const {
  return std::visit([](const auto& error) { return std::string(error.display()); }, static_cast<const variant&>(*this));
}

std::string ExportError::debug() const {
  static constexpr std::string_view names[] = {"Bundle", "DemoDeck", "Pdf", "File"};
  static_assert(std::size(names) == std::variant_size_v<variant>);
  return std::string(names[index()]);
}

std::expected<void, ExportError> export_pdf_file(const core::Deck& deck, const render::ImageStore& images,
                                                 const std::filesystem::path& output, const ItemProgress& progress,
                                                 const PdfWarningSink& warn) {
  auto exported = render::pdf::write_pdf_document(deck, images, deck.title, progress);
  if (!exported) return std::unexpected(std::move(exported.error()));
  if (warn) {
    for (const render::pdf::PdfWarning& warning : exported->warnings) warn(warning);
  }
  // Whole or not at all: a failed write or a kill leaves the earlier file.
  if (auto written = fs::write_file_atomically(output, exported->bytes); !written) {
    return std::unexpected(std::move(written.error()));
  }
  return {};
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

}  // namespace lumivale::exporting
