// Decks, slides and themes: one whole presentation with its slides in order,
// page size, language, current theme and the theme revisions its slides may be
// pinned to; the built-in defaults and the operations that keep a deck's theme
// information consistent.
#pragma once

#include <expected>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lumivale/core/model/element.hpp"
#include "lumivale/core/model/format_version.hpp"
#include "lumivale/core/model/template_binding.hpp"
#include "lumivale/core/model/template_store.hpp"
#include "lumivale/core/model/values.hpp"

namespace lumivale::core {

inline constexpr std::string_view default_theme_revision_id = "01KZ513V000DEFA7THEME00000";

// The slide's fill; a tagged value with a single variant.
struct Background : std::variant<Color> {
  using variant::variant;
  const Color& color() const { return std::get<Color>(*this); }
};

struct BackgroundImage {
  std::string asset;  // beginning "assets/"
  ImageFit fit = ImageFit::Cover;
  float opacity = 1.0f;
  std::optional<Color> overlay;
  friend bool operator==(const BackgroundImage&, const BackgroundImage&) = default;
};

struct NamedColor {
  std::string name;  // a slug
  Color color;
  friend bool operator==(const NamedColor&, const NamedColor&) = default;
};

struct ThemeColors {
  Color background;
  Color surface;
  Color text;
  Color accent;
  std::optional<Color> positive;
  std::optional<Color> negative;
  std::optional<Color> muted;
  std::vector<NamedColor> extra;  // at most 8
  friend bool operator==(const ThemeColors&, const ThemeColors&) = default;
};

struct ThemeFonts {
  std::string display;
  std::string body;
  std::string mono;
  friend bool operator==(const ThemeFonts&, const ThemeFonts&) = default;
};

struct Theme {
  std::string id;
  std::string name;
  ThemeColors colors;
  ThemeFonts fonts;
  std::optional<BackgroundImage> background_image;  // given to new and re-themed slides
  friend bool operator==(const Theme&, const Theme&) = default;
};

// One theme revision, identified by (theme_id, revision_id).
struct ThemeSnapshot {
  std::string theme_id;
  std::string revision_id;
  Theme style;
  friend bool operator==(const ThemeSnapshot&, const ThemeSnapshot&) = default;
};

struct Slide {
  SlideId id;
  Size size;
  Background background;
  std::optional<BackgroundImage> background_image;
  std::vector<Element> elements;  // back to front
  std::optional<std::string> notes;
  std::optional<SlideTemplate> template_binding;  // the "template" member
  friend bool operator==(const Slide&, const Slide&);
};

struct Deck {
  std::string format_version{document_format_version};
  Ulid id;
  std::string title;
  std::string language = "fr";
  Size size = default_slide_size;
  Theme theme;
  std::optional<std::string> active_theme_id;
  std::optional<std::string> active_theme_revision_id;
  std::vector<ThemeSnapshot> theme_revisions;  // insertion order
  std::vector<Slide> slides;

  // Not part of the JSON form.
  TemplateStore templates;
  // The language was filled in with the default, not read from the document.
  bool language_local_only = false;

  friend bool operator==(const Deck&, const Deck&);
};

Theme default_theme();
std::string default_language();
Slide new_slide(double width, double height);
Deck new_deck(std::string title);

const ThemeSnapshot* find_theme_revision(const Deck& deck, std::string_view theme_id, std::string_view revision_id);
const ThemeSnapshot* active_theme_revision(const Deck& deck);
[[nodiscard]] std::expected<const Theme*, BindingThemeError> resolve_binding_theme(const Deck& deck,
                                                                                   const TemplateBinding& binding);

// Makes the current theme, the active ids and the stored revisions agree.
void reconcile_active_theme(Deck& deck);
// "legacy-" and the SHA-256 of the theme's compact text (71 characters).
std::string legacy_theme_revision_id(const Theme& theme);

// ---- The theme check ------------------------------------------------------------

// A background image, of a theme or a slide, that the checks refuse.
struct BackgroundImageError {
  enum class Kind {
    AssetOutsideAssets,  // the asset is not a safe path under "assets/"
    OpacityOutOfRange,   // the opacity is not a number within 0..1
  };
  Kind kind = Kind::AssetOutsideAssets;
  BackgroundImage image;

  // "background image opacity 1.5 is outside 0..1".
  std::string display() const;
  // "OpacityOutOfRange(background image opacity 1.5 is outside 0..1)".
  std::string debug() const;
  friend bool operator==(const BackgroundImageError&, const BackgroundImageError&) = default;
};

namespace theme_error {
struct EmptyName {
  friend bool operator==(const EmptyName&, const EmptyName&) = default;
};
// The font of that role is empty or only white space.
struct EmptyFont {
  std::string role;  // "display", "body" or "mono"
  friend bool operator==(const EmptyFont&, const EmptyFont&) = default;
};
struct TooManyExtraColors {
  std::size_t count = 0;
  friend bool operator==(const TooManyExtraColors&, const TooManyExtraColors&) = default;
};
// Not a slug.
struct InvalidExtraColorName {
  std::string name;
  friend bool operator==(const InvalidExtraColorName&, const InvalidExtraColorName&) = default;
};
struct ExtraColorIsRole {
  std::string name;
  friend bool operator==(const ExtraColorIsRole&, const ExtraColorIsRole&) = default;
};
struct DuplicateExtraColor {
  std::string name;
  friend bool operator==(const DuplicateExtraColor&, const DuplicateExtraColor&) = default;
};
}  // namespace theme_error

// The first thing the theme check finds wrong with a theme.
struct ThemeError : std::variant<BackgroundImageError, theme_error::EmptyName, theme_error::EmptyFont,
                                 theme_error::TooManyExtraColors, theme_error::InvalidExtraColorName,
                                 theme_error::ExtraColorIsRole, theme_error::DuplicateExtraColor> {
  using variant::variant;
  // "theme name is empty", "font of role "body" is empty", or the background image's text.
  std::string display() const;
  // "EmptyName(theme name is empty)", "BackgroundImage(OpacityOutOfRange(...))".
  std::string debug() const;
  friend bool operator==(const ThemeError&, const ThemeError&);
};

// The asset must be a safe path under "assets/", the opacity within 0..1.
[[nodiscard]] std::optional<BackgroundImageError> check_background_image(const BackgroundImage& image);
[[nodiscard]] std::optional<ThemeError> validate_theme(const Theme& theme);
[[nodiscard]] std::optional<ThemeError> check_extra_colors(const std::vector<NamedColor>& extra);

std::vector<Color> theme_chart_palette(const Theme& theme);
std::set<std::string> collect_font_families(const Deck& deck);

}  // namespace lumivale::core
