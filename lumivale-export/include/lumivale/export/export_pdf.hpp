// The PDF export of a whole deck to a file, and the deck a command-line
// export works on.
//
//   auto loaded = load_export_deck(open_path, print_line);      // none: the demo deck
//   if (!loaded) return fail(loaded.error().display());
//   auto done = export_pdf_file(loaded->deck, loaded->images, "out.pdf", progress, warn);
//
// The file is replaced whole, so a failed export leaves an earlier file as it
// was.
#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "lumivale/core/bundle/deck_document.hpp"
#include "lumivale/export/progress.hpp"
#include "lumivale/export/tool_deck.hpp"
#include "lumivale/fs/write.hpp"
#include "lumivale/render/pdf/document.hpp"

namespace lumivale::exporting {

// Why nothing was written: the deck could not be read or built, a page is
// refused, or the file could not be written.
struct ExportError : std::variant<core::BundleError, DemoDeckError, render::pdf::PdfExportError, fs::Error> {
  using variant::variant;
  std::string display() const;
  std::string debug() const;  // the alternative's name: "Bundle"
};

// Told of each warning of the document once its pages are made, before the
// file is written.
using PdfWarningSink = std::function<void(const render::pdf::PdfWarning& warning)>;

// Writes the deck's PDF, titled after the deck, with `progress` before each
// page, then replaces `output` whole.
[[nodiscard]] std::expected<void, ExportError> export_pdf_file(const core::Deck& deck, const render::ImageStore& images,
                                                               const std::filesystem::path& output,
                                                               const ItemProgress& progress,
                                                               const PdfWarningSink& warn);

// The deck of a command-line export: the .deck at `open`, or the demo deck.
[[nodiscard]] std::expected<ToolDeck, ExportError> load_export_deck(const std::optional<std::filesystem::path>& open,
                                                                    const LineSink& report);

}  // namespace lumivale::exporting
