// The fonts a text can be set in: the machine's fonts (found by fontconfig,
// scanned once per process) and fonts registered from memory (the built-in
// families, a deck's font files), with CSS Fonts 4 matching and per-character
// fallback.
//
//   text::FontCollection fonts(text::FontCollection::Options{.system_fonts = true});
//   auto ids = fonts.register_font_data(blob, {.family = "Brand", .weight = 700.0f});
//   auto face = fonts.match(*fonts.family_id("Brand"), {.weight = 700, .style = text::FontStyle::Italic});
//   // face->font, face->coords, face->synthetic_oblique
//
// A registered family hides a system family of the same name (ASCII letters
// compared without case). A collection belongs to one thread at a time; the
// system font list, loaded font files and HarfBuzz faces behind it are shared
// by the whole process.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lumivale/blob/blob.hpp"
#include "lumivale/text/font_data.hpp"

namespace lumivale::text {

// Unique in the process; families of the system and of every collection take
// ids from one counter.
using FamilyId = std::uint64_t;

enum class FontStyle : std::uint8_t {
  Normal,   // upright
  Italic,   // an italic design
  Oblique,  // a slanted upright design
};

enum class GenericFamily : std::uint8_t {
  Serif,
  SansSerif,
  Monospace,
  Cursive,
  Fantasy,
  SystemUi,
  UiSerif,
  UiSansSerif,
  UiMonospace,
  UiRounded,
  Emoji,
  Math,
  Fangsong,
};
inline constexpr std::size_t generic_family_count = 13;

// The keyword of a generic family ("sans-serif"); `parse_generic_family`
// matches a keyword exactly (callers lower-case names first).
std::string_view generic_family_keyword(GenericFamily family);
std::optional<GenericFamily> parse_generic_family(std::string_view keyword);

// Where a face's bytes come from: a file of the system or data registered from memory.
using FontSource = std::variant<std::string, blob::Blob>;

struct FaceInfo {
  FontStyle style = FontStyle::Normal;
  float width = 1.0f;     // 1 = normal; 0.5 ultra-condensed to 2 ultra-expanded
  float weight = 400.0f;  // 1 to 1000
  FontSource source;
  std::uint32_t index = 0;  // face index in the source
};

struct FamilyInfo {
  FamilyId id = 0;
  std::string name;
  std::vector<FaceInfo> faces;
  bool registered = false;  // from memory, not from the system
};

// Values that replace what a face's own tables say.
struct FontOverrides {
  std::optional<std::string> family;
  std::optional<FontStyle> style;
  std::optional<float> width;
  std::optional<float> weight;
};

struct FontQuery {
  float weight = 400.0f;
  FontStyle style = FontStyle::Normal;
  float width = 1.0f;
};

// A face chosen for a query.
struct FontMatch {
  FamilyId family = 0;
  std::size_t face = 0;  // index into the family's faces
  FontData font;
  // Normalised coordinates, one per axis of a variable face (wght from the
  // query's weight; ital or slnt when italic or oblique was asked of an upright
  // face that has them); empty for a static face.
  std::vector<std::int16_t> coords;
  // Degrees of synthetic slant when italic or oblique was asked and the face
  // has neither the style nor an axis for it.
  std::optional<float> synthetic_oblique;
};

// One entry of a family list: a named family or a generic one.
using FamilyChoice = std::variant<FamilyId, GenericFamily>;

class FontCollection {
 public:
  struct Options {
    bool system_fonts = true;
  };

  explicit FontCollection(Options options);
  FontCollection(FontCollection&&) noexcept;
  FontCollection& operator=(FontCollection&&) noexcept;
  ~FontCollection();

  // Registers every readable face of a font file. Without overrides, the
  // family is name id 16 (else 1), weight and width come from OS/2 and the
  // style from fsSelection bits 0 (italic) and 9 (oblique) only. Returns the
  // ids of the families that received faces, each once, in face order; a file
  // that cannot be read gives none. Faces join an existing registered family
  // of the same name.
  std::vector<FamilyId> register_font_data(const blob::Blob& data, const FontOverrides& overrides = {});
  // Removes every registered font; the system's stay.
  void remove_registered();
  // Removes the registered faces of `family` with exactly this width, style
  // and weight; true when one went.
  bool remove_face(FamilyId family, float width, FontStyle style, float weight);

  // Registered families first, then the system's not hidden by them (every
  // name of a system family that has several).
  std::vector<std::string> family_names() const;
  std::optional<FamilyInfo> family(FamilyId id) const;
  std::optional<FamilyId> family_id(std::string_view name) const;
  std::optional<FamilyInfo> family_by_name(std::string_view name) const;
  // The first family fontconfig prefers for the generic family, by name (so a
  // registered family of that name takes its place).
  std::optional<FamilyId> generic_family(GenericFamily generic) const;

  // The face of `family` the CSS Fonts 4 rules choose for the query (width,
  // then style, then weight). Nothing when the family is unknown or empty, or
  // the chosen face's file cannot be read.
  std::optional<FontMatch> match(FamilyId family, const FontQuery& query) const;

  // The face for one character: the first family of the list whose chosen face
  // maps it, then the sans-serif family, then a system family fontconfig finds
  // covering it (remembered for the process). Characters shown as emoji by
  // default (Emoji_Presentation) try the emoji family first. Nothing when no
  // font has it.
  std::optional<FontMatch> match_character(std::span<const FamilyChoice> families, char32_t c,
                                           const FontQuery& query) const;

  // The bytes of a face, loading a system file once per process.
  std::optional<FontData> face_data(const FaceInfo& face) const;

  // Changes whenever the registered fonts change, and differs between
  // collections: callers cache matches as long as it stays the same.
  std::uint64_t revision() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace lumivale::text
