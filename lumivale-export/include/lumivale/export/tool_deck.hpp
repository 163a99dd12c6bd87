// The deck a command-line mode works on, with the decoded pictures of its
// assets: read from a .deck file, or the built-in French demo deck.
//
//   auto loaded = open_path ? load_tool_deck(*open_path, print_line) : build_demo_deck();
//   if (!loaded) fail(loaded.error().display());
//   auto exported = render::pdf::write_pdf_document(loaded->deck, loaded->images, loaded->deck.title);
//
// Both run on the thread that paints the deck afterwards: loading gives that
// thread's scene text context the deck's fonts.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "lumivale/core/bundle/asset_map.hpp"
#include "lumivale/core/bundle/deck_document.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/render/paint/image_store.hpp"

namespace lumivale::exporting {

struct ToolDeck {
  core::Deck deck;
  render::ImageStore images;  // every decodable asset outside "assets/fonts/", by path
};

// Receives one line of text, without its line feed.
using LineSink = std::function<void(std::string_view line)>;

// Why the demo deck could not be built.
struct DemoDeckError {
  enum class Kind : std::uint8_t {
    MissingTemplate,  // the standard pack lacks one of the templates; `detail` is its id
    Command,          // a command building it was refused; `detail` is the refusal's text
  };
  Kind kind = Kind::MissingTemplate;
  std::string detail;
  std::string display() const;  // "template standard absent: kpi", or the refusal's text
  std::string debug() const;
  friend bool operator==(const DemoDeckError&, const DemoDeckError&) = default;
};

// Opens the bundle under its limits, attaches the library templates its
// slides are bound to, loads its fonts into the thread's scene text context
// and decodes its pictures. An asset that does not decode is reported as
// "lumivale: warning: failed to decode image asset ...: ..." and left out.
[[nodiscard]] std::expected<ToolDeck, core::BundleError> load_tool_deck(const std::filesystem::path& path,
                                                                        const LineSink& warn);

// "Démo": the "titre", "cartes" and "kpi" templates of the standard pack with
// their placeholder values, notes on the second slide, no images.
[[nodiscard]] std::expected<ToolDeck, DemoDeckError> build_demo_deck();

inline constexpr std::string_view demo_deck_title = "Démo";
inline constexpr std::string_view demo_deck_notes = "Insister sur le délai de mise en œuvre et le budget.";

}  // namespace lumivale::exporting
