#include "lumivale/core/model/deck.hpp"

#include <algorithm>
#include <array>
#include <type_traits>

#include <fmt/format.h>

#include "lumivale/base/hex.hpp"
#include "lumivale/core/model/json/deck_json_calls.hpp"
#include "lumivale/core/model/slide_background.hpp"
#include "lumivale/core/text/text_util.hpp"
#include "lumivale/crypto/sha256.hpp"

namespace lumivale::core {

Theme default_theme() {
  Theme theme;
  theme.id = "default";
  theme.name = "Default";
  theme.colors.background = *parse_hex_color("#F5F2EA");
  theme.colors.surface = *parse_hex_color("#FFFFFF");
  theme.colors.text = *parse_hex_color("#181B29");
  theme.colors.accent = *parse_hex_color("#0F62FE");
  theme.colors.positive = parse_hex_color("#3BC8A9");
  theme.colors.negative = parse_hex_color("#FF7B5C");
  theme.colors.muted = parse_hex_color("#6B6E78");
  theme.fonts = {"Sora", "Inter", "JetBrains Mono"};
  return theme;
}

std::string default_language() { return "fr"; }

Slide new_slide(double width, double height) {
  Slide slide;
  slide.id = new_slide_id();
  slide.size = {width, height};
  slide.background = Background(*parse_hex_color("#F5F2EA"));
  return slide;
}

Deck new_deck(std::string title) {
  Theme theme = default_theme();
  Slide slide = new_slide(default_slide_size.w, default_slide_size.h);
  apply_theme_background(slide, theme);
  Deck deck;
  deck.format_version = std::string(document_format_version);
  deck.id = new_deck_id();
  deck.title = std::move(title);
  deck.language = default_language();
  deck.size = default_slide_size;
  deck.theme = theme;
  deck.active_theme_id = "default";
  deck.active_theme_revision_id = std::string(default_theme_revision_id);
  deck.theme_revisions.push_back(ThemeSnapshot{"default", std::string(default_theme_revision_id), std::move(theme)});
  deck.slides.push_back(std::move(slide));
  return deck;
}

const ThemeSnapshot* find_theme_revision(const Deck& deck, std::string_view theme_id, std::string_view revision_id) {
  for (const auto& snapshot : deck.theme_revisions) {
    if (snapshot.theme_id == theme_id && snapshot.revision_id == revision_id) return &snapshot;
  }
  return nullptr;
}

const ThemeSnapshot* active_theme_revision(const Deck& deck) {
  if (!deck.active_theme_id || !deck.active_theme_revision_id) return nullptr;
  return find_theme_revision(deck, *deck.active_theme_id, *deck.active_theme_revision_id);
}

std::expected<const Theme*, BindingThemeError> resolve_binding_theme(const Deck& deck, const TemplateBinding& binding) {
  const auto& theme_id = binding.theme_id;
  const auto& revision_id = binding.theme_revision_id;
  if (!theme_id && !revision_id) return &deck.theme;
  if (!theme_id || !revision_id) {
    return std::unexpected(BindingThemeError{BindingThemeError::Kind::IncompleteReference, theme_id, revision_id});
  }
  const ThemeSnapshot* snapshot = find_theme_revision(deck, *theme_id, *revision_id);
  if (snapshot == nullptr) {
    return std::unexpected(BindingThemeError{BindingThemeError::Kind::RevisionNotFound, theme_id, revision_id});
  }
  return &snapshot->style;
}

void reconcile_active_theme(Deck& deck) {
  if (const ThemeSnapshot* active = active_theme_revision(deck)) {
    deck.theme = active->style;
    return;
  }
  for (const auto& snapshot : deck.theme_revisions) {
    if (snapshot.style == deck.theme) {
      deck.active_theme_id = snapshot.theme_id;
      deck.active_theme_revision_id = snapshot.revision_id;
      return;
    }
  }
  std::string revision = legacy_theme_revision_id(deck.theme);
  deck.theme_revisions.push_back(ThemeSnapshot{deck.theme.id, revision, deck.theme});
  deck.active_theme_id = deck.theme.id;
  deck.active_theme_revision_id = std::move(revision);
}

std::string legacy_theme_revision_id(const Theme& theme) {
  return "legacy-" + base::to_hex(crypto::sha256(theme_to_text(theme)));
}

namespace {

constexpr std::array<std::string_view, 7> color_roles = {"background", "surface",  "text", "accent",
                                                         "positive",   "negative", "muted"};
constexpr std::size_t max_extra_colors = 8;

}  // namespace

std::string BackgroundImageError::display() const {
  if (kind == Kind::OpacityOutOfRange) {
    return fmt::format("background image opacity {} is outside 0..1", display_f32(image.opacity));
  }
  return fmt::format("background image asset \"{}\" must be a path under assets/", image.asset);
}

std::string BackgroundImageError::debug() const {
  const char* name = kind == Kind::OpacityOutOfRange ? "OpacityOutOfRange" : "AssetOutsideAssets";
  return fmt::format("{}({})", name, display());
}

std::string ThemeError::display() const {
  using namespace theme_error;
  return std::visit(
      [](const auto& e) -> std::string {
        using E = std::remove_cvref_t<decltype(e)>;
        if constexpr (std::is_same_v<E, BackgroundImageError>) {
          return e.display();
        } else if constexpr (std::is_same_v<E, EmptyName>) {
          return "theme name is empty";
        } else if constexpr (std::is_same_v<E, EmptyFont>) {
          return fmt::format("font of role \"{}\" is empty", e.role);
        } else if constexpr (std::is_same_v<E, TooManyExtraColors>) {
          return fmt::format("a theme declares at most {} extra colors, got {}", max_extra_colors, e.count);
        } else if constexpr (std::is_same_v<E, InvalidExtraColorName>) {
          return fmt::format(
              "extra color name \"{}\" is invalid: use 1 to {} lower-case letters, digits or single inner hyphens",
              e.name, 32);
        } else if constexpr (std::is_same_v<E, ExtraColorIsRole>) {
          return fmt::format("extra color name \"{}\" is a theme role: pick another name", e.name);
        } else {
          static_assert(std::is_same_v<E, DuplicateExtraColor>);
          return fmt::format("extra color \"{}\" is declared twice", e.name);
        }
      },
      static_cast<const variant&>(*this));
}

std::string ThemeError::debug() const {
  if (const auto* image = std::get_if<BackgroundImageError>(this)) {
    return "BackgroundImage(" + image->debug() + ")";
  }
  static constexpr std::array<std::string_view, std::variant_size_v<variant>> names = {
      "BackgroundImage",       "EmptyName",        "EmptyFont",          "TooManyExtraColors",
      "InvalidExtraColorName", "ExtraColorIsRole", "DuplicateExtraColor"};
  return fmt::format("{}({})", names[index()], display());
}

std::optional<BackgroundImageError> check_background_image(const BackgroundImage& image) {
  if (!image.asset.starts_with("assets/") || !is_safe_asset_path(image.asset)) {
    return BackgroundImageError{BackgroundImageError::Kind::AssetOutsideAssets, image};
  }
  if (!std::isfinite(image.opacity) || image.opacity < 0.0f || image.opacity > 1.0f) {
    return BackgroundImageError{BackgroundImageError::Kind::OpacityOutOfRange, image};
  }
  return std::nullopt;
}

std::optional<ThemeError> check_extra_colors(const std::vector<NamedColor>& extra) {
  using namespace theme_error;
  if (extra.size() > max_extra_colors) return TooManyExtraColors{extra.size()};
  for (std::size_t i = 0; i < extra.size(); ++i) {
    const std::string& name = extra[i].name;
    if (!is_slug(name)) return InvalidExtraColorName{name};
    for (auto role : color_roles) {
      if (name == role) return ExtraColorIsRole{name};
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (extra[j].name == name) return DuplicateExtraColor{name};
    }
  }
  return std::nullopt;
}

std::optional<ThemeError> validate_theme(const Theme& theme) {
  if (theme.background_image) {
    if (auto error = check_background_image(*theme.background_image)) return std::move(*error);
  }
  if (trim_unicode_whitespace(theme.name).empty()) return theme_error::EmptyName{};
  const std::pair<std::string_view, const std::string*> fonts[] = {
      {"display", &theme.fonts.display}, {"body", &theme.fonts.body}, {"mono", &theme.fonts.mono}};
  for (auto [role, family] : fonts) {
    if (trim_unicode_whitespace(*family).empty()) return theme_error::EmptyFont{std::string(role)};
  }
  return check_extra_colors(theme.colors.extra);
}

std::vector<Color> theme_chart_palette(const Theme& theme) {
  std::vector<Color> palette;
  auto add = [&](const Color& color) {
    if (std::find(palette.begin(), palette.end(), color) == palette.end()) palette.push_back(color);
  };
  const auto& colors = theme.colors;
  add(colors.accent);
  for (const auto& extra : colors.extra) add(extra.color);
  add(colors.positive.value_or(colors.accent));
  add(colors.negative.value_or(colors.accent));
  add(colors.muted.value_or(colors.text));
  return palette;
}

std::set<std::string> collect_font_families(const Deck& deck) {
  std::set<std::string> families;
  auto add_theme = [&](const Theme& theme) {
    families.insert(theme.fonts.display);
    families.insert(theme.fonts.body);
    families.insert(theme.fonts.mono);
  };
  add_theme(deck.theme);
  for (const auto& snapshot : deck.theme_revisions) add_theme(snapshot.style);
  for (const auto& slide : deck.slides) {
    for (const auto& element : slide.elements) {
      if (const auto* text = element.kind.as<TextElement>()) families.insert(text->font_family);
    }
  }
  return families;
}

// Out of line: comparing every alternative is a lot of code, compiled once here.
bool operator==(const Slide&, const Slide&) = default;
bool operator==(const Deck&, const Deck&) = default;
bool operator==(const ThemeError&, const ThemeError&) = default;

}  // namespace lumivale::core
