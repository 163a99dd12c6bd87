// JSON forms of decks, slides, backgrounds, themes and theme revisions.
// deck.json is printed from the value form (`deck_to_value(deck)`), so its
// members stand in byte order; the text form keeps declaration order.
#pragma once

#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/json/element_json.hpp"
#include "lumivale/core/model/json/template_binding_json.hpp"

namespace lumivale::json {

template <>
struct Codec<core::Background> {
  static constexpr std::string_view name = "Background";
  static constexpr auto tagging = externally_tagged;
  static constexpr auto variants = std::make_tuple(newtype_variant<core::Color>("color", "Color"));
};

template <>
struct Codec<core::BackgroundImage> {
  static constexpr std::string_view name = "BackgroundImage";
  static constexpr auto fields =
      std::make_tuple(field<&core::BackgroundImage::asset>("asset"),
                      field<&core::BackgroundImage::fit>("fit", dflt(core::ImageFit::Cover)),
                      field<&core::BackgroundImage::opacity>("opacity", dflt(1.0f), write::unless_eq(1.0f)),
                      field<&core::BackgroundImage::overlay>("overlay", optional_may_end, write::when_present));
};

template <>
struct Codec<core::NamedColor> {
  static constexpr std::string_view name = "NamedColor";
  static constexpr auto fields =
      std::make_tuple(field<&core::NamedColor::name>("name"), field<&core::NamedColor::color>("color"));
};

template <>
struct Codec<core::ThemeColors> {
  static constexpr std::string_view name = "ThemeColors";
  static constexpr auto fields = std::make_tuple(
      field<&core::ThemeColors::background>("background"), field<&core::ThemeColors::surface>("surface"),
      field<&core::ThemeColors::text>("text"), field<&core::ThemeColors::accent>("accent"),
      field<&core::ThemeColors::positive>("positive", optional_may_end, write::when_present),
      field<&core::ThemeColors::negative>("negative", optional_may_end, write::when_present),
      field<&core::ThemeColors::muted>("muted", optional_may_end, write::when_present),
      field<&core::ThemeColors::extra>("extra", dflt(), write::unless_empty));
};

template <>
struct Codec<core::ThemeFonts> {
  static constexpr std::string_view name = "ThemeFonts";
  static constexpr auto fields =
      std::make_tuple(field<&core::ThemeFonts::display>("display"), field<&core::ThemeFonts::body>("body"),
                      field<&core::ThemeFonts::mono>("mono"));
};

template <>
struct Codec<core::Theme> {
  static constexpr std::string_view name = "Theme";
  static constexpr auto fields =
      std::make_tuple(field<&core::Theme::id>("id"), field<&core::Theme::name>("name"),
                      field<&core::Theme::colors>("colors"), field<&core::Theme::fonts>("fonts"),
                      field<&core::Theme::background_image>("background_image", optional_may_end, write::when_present));
};

template <>
struct Codec<core::ThemeSnapshot> {
  static constexpr std::string_view name = "ThemeSnapshot";
  static constexpr auto fields = std::make_tuple(field<&core::ThemeSnapshot::theme_id>("theme_id"),
                                                 field<&core::ThemeSnapshot::revision_id>("revision_id"),
                                                 field<&core::ThemeSnapshot::style>("style"));
};

template <>
struct Codec<core::Slide> {
  static constexpr std::string_view name = "Slide";
  static constexpr auto fields = std::make_tuple(
      field<&core::Slide::id>("id"), field<&core::Slide::size>("size"), field<&core::Slide::background>("background"),
      field<&core::Slide::background_image>("background_image", optional_may_end, write::when_present),
      field<&core::Slide::elements>("elements"),
      field<&core::Slide::notes>("notes", optional_may_end, write::null_when_absent),
      field<&core::Slide::template_binding>("template", optional_may_end, write::when_present));
};

template <>
struct Codec<core::Deck> {
  static constexpr std::string_view name = "Deck";
  static constexpr auto fields = std::make_tuple(
      field<&core::Deck::format_version>("format_version"), field<&core::Deck::id>("id"),
      field<&core::Deck::title>("title"),
      field<&core::Deck::language>("language", dflt_from([] { return core::default_language(); })),
      field<&core::Deck::size>("size"), field<&core::Deck::theme>("theme"),
      field<&core::Deck::active_theme_id>("active_theme_id", optional_may_end, write::when_present),
      field<&core::Deck::active_theme_revision_id>("active_theme_revision_id", optional_may_end, write::when_present),
      field<&core::Deck::theme_revisions>("theme_revisions", dflt(), write::unless_empty),
      field<&core::Deck::slides>("slides"));
};

}  // namespace lumivale::json

// Reading and writing decks whole, compiled once in deck_json.cpp.
#include "lumivale/core/model/json/deck_json_calls.hpp"

// Compiled once, in deck_json.cpp.
LUMIVALE_JSON_EXTERN_RECORD(core::Deck)
LUMIVALE_JSON_EXTERN_RECORD(core::Slide)
LUMIVALE_JSON_EXTERN_RECORD(core::Theme)
LUMIVALE_JSON_EXTERN_RECORD(core::ThemeSnapshot)
LUMIVALE_JSON_EXTERN_RECORD(core::BackgroundImage)
LUMIVALE_JSON_EXTERN_CODEC(core::Background)
