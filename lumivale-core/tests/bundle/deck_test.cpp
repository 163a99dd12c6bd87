// Decks, slides and themes: defaults, theme reconciliation and checks, and the
// JSON forms of their small records.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "lumivale/core/bundle/deck_document.hpp"
#include "lumivale/core/model/json/deck_json.hpp"
#include "lumivale/core/text/text_util.hpp"

#include "fixture_files.hpp"

namespace lumivale::core {
namespace {

using fixture_files::read_fixture;

std::vector<std::string> top_level_keys(std::string_view deck_json) {
  // The members of the root object in the order printed: lines indented by two.
  std::vector<std::string> keys;
  std::istringstream lines{std::string(deck_json)};
  for (std::string line; std::getline(lines, line);) {
    if (line.size() > 3 && line.starts_with("  \"") && line[2] == '"')
      keys.push_back(line.substr(3, line.find('"', 3) - 3));
  }
  return keys;
}

TEST(DeckNew, defaults) {
  Deck deck = new_deck("Demo");
  ASSERT_EQ(deck.slides.size(), 1u);
  EXPECT_EQ(deck.slides[0].size, (Size{1920, 1080}));
  EXPECT_EQ(deck.slides[0].background.color(), *parse_hex_color("#F5F2EA"));
  EXPECT_FALSE(deck.slides[0].background_image);
  ASSERT_EQ(deck.theme_revisions.size(), 1u);
  EXPECT_EQ(deck.theme_revisions[0].theme_id, "default");
  EXPECT_EQ(deck.theme_revisions[0].revision_id, "01KZ513V000DEFA7THEME00000");
  EXPECT_EQ(deck.theme_revisions[0].style, deck.theme);
  EXPECT_EQ(active_theme_revision(deck), &deck.theme_revisions[0]);
  Deck reconciled = deck;
  reconcile_active_theme(reconciled);
  EXPECT_EQ(reconciled, deck);
  EXPECT_EQ(collect_font_families(deck), (std::set<std::string>{"Inter", "JetBrains Mono", "Sora"}));
  EXPECT_EQ(theme_chart_palette(deck.theme),
            (std::vector<Color>{*parse_hex_color("#0F62FE"), *parse_hex_color("#3BC8A9"), *parse_hex_color("#FF7B5C"),
                                *parse_hex_color("#6B6E78")}));

  auto text = deck_json_text(deck);
  EXPECT_EQ(top_level_keys(text),
            (std::vector<std::string>{"active_theme_id", "active_theme_revision_id", "format_version", "id", "language",
                                      "size", "slides", "theme", "theme_revisions", "title"}));
  EXPECT_TRUE(deck_to_text(deck).starts_with(R"({"format_version":"0.35.0","id":")"));
  EXPECT_NE(text.find(R"("notes": null)"), std::string::npos);
  EXPECT_NE(text.back(), '\n');
}

TEST(DeckTheme, reconcile_cases) {
  Deck deck = new_deck("x");
  // Active ids name a revision whose style differs: the revision wins.
  deck.theme.name = "Stale";
  reconcile_active_theme(deck);
  EXPECT_EQ(deck.theme.name, "Default");

  // No ids, theme equal to a stored revision: adopt it.
  deck.active_theme_id.reset();
  deck.active_theme_revision_id.reset();
  reconcile_active_theme(deck);
  EXPECT_EQ(deck.active_theme_revision_id, "01KZ513V000DEFA7THEME00000");
  EXPECT_EQ(deck.theme_revisions.size(), 1u);

  // No ids, no revisions: a legacy revision, once.
  deck.active_theme_id.reset();
  deck.active_theme_revision_id.reset();
  deck.theme_revisions.clear();
  reconcile_active_theme(deck);
  ASSERT_EQ(deck.theme_revisions.size(), 1u);
  EXPECT_EQ(deck.active_theme_id, "default");
  EXPECT_EQ(deck.active_theme_revision_id->size(), 71u);
  EXPECT_TRUE(deck.active_theme_revision_id->starts_with("legacy-"));
  Deck again = deck;
  reconcile_active_theme(again);
  EXPECT_EQ(again, deck);

  // Dangling ids and a theme matching nothing: a new legacy revision replaces them.
  deck.active_theme_revision_id = "gone";
  deck.theme.name = "Changed";
  reconcile_active_theme(deck);
  EXPECT_EQ(deck.theme_revisions.size(), 2u);
  EXPECT_EQ(deck.active_theme_revision_id, legacy_theme_revision_id(deck.theme));
}

// The legacy id is the SHA-256 of the theme's compact text; the digest below
// was computed with sha256sum over tests/fixtures/default_theme.compact.json.
TEST(DeckTheme, legacy_id_matches_independent_digest) {
  std::string compact = read_fixture("default_theme.compact.json");
  while (!compact.empty() && compact.back() == '\n') compact.pop_back();
  EXPECT_EQ(theme_to_text(default_theme()), compact);
  std::string expected = read_fixture("default_theme.sha256");
  EXPECT_EQ(legacy_theme_revision_id(default_theme()), "legacy-" + expected.substr(0, 64));
}

TEST(DeckTheme, binding_theme_resolution) {
  Deck deck = new_deck("x");
  TemplateBinding binding{.pack = "p", .id = "i"};
  EXPECT_EQ(*resolve_binding_theme(deck, binding), &deck.theme);
  binding.theme_id = "default";
  EXPECT_EQ(resolve_binding_theme(deck, binding).error().display(),
            "template binding has an incomplete theme reference");
  binding.theme_revision_id = "nope";
  EXPECT_EQ(resolve_binding_theme(deck, binding).error().display(), "theme revision not found: default/nope");
  binding.theme_revision_id = std::string(default_theme_revision_id);
  EXPECT_EQ(*resolve_binding_theme(deck, binding), &deck.theme_revisions[0].style);
}

TEST(DeckTheme, checks) {
  auto named = [](std::initializer_list<std::string_view> names) {
    std::vector<NamedColor> colors;
    for (auto name : names) colors.push_back({std::string(name), Color{}});
    return colors;
  };
  // The check's verdict as the user reads it.
  auto shown = [](const std::optional<ThemeError>& error) {
    return error ? std::optional<std::string>(error->display()) : std::nullopt;
  };
  struct ExtraCase {
    std::vector<NamedColor> extra;
    std::optional<std::string> problem;
  };
  const ExtraCase extra_cases[] = {
      {named({"a", "b", "c", "d", "e", "f", "g", "h", "Bad"}), "a theme declares at most 8 extra colors, got 9"},
      {named({"brand", "brand"}), "extra color \"brand\" is declared twice"},
      {named({"Text"}),
       "extra color name \"Text\" is invalid: use 1 to 32 lower-case letters, digits or single inner hyphens"},
      {named({"text"}), "extra color name \"text\" is a theme role: pick another name"},
      {named({"brand-2"}), std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : extra_cases) EXPECT_EQ(shown(check_extra_colors(c.extra)), c.problem);

  Theme theme = default_theme();
  EXPECT_EQ(validate_theme(theme), std::nullopt);
  theme.background_image = BackgroundImage{"images/a.png"};
  EXPECT_EQ(shown(validate_theme(theme)), "background image asset \"images/a.png\" must be a path under assets/");
  theme.background_image = BackgroundImage{"assets/../a.png"};
  EXPECT_EQ(shown(validate_theme(theme)), "background image asset \"assets/../a.png\" must be a path under assets/");
  theme.background_image = BackgroundImage{"assets/a.png", ImageFit::Cover, 1.5f};
  EXPECT_EQ(shown(validate_theme(theme)), "background image opacity 1.5 is outside 0..1");
  theme.background_image->opacity = 2.0f;
  EXPECT_EQ(shown(validate_theme(theme)), "background image opacity 2 is outside 0..1");
  theme.background_image->opacity = std::nanf("");
  EXPECT_EQ(shown(validate_theme(theme)), "background image opacity NaN is outside 0..1");
  theme.background_image.reset();
  theme.name = "   ";
  EXPECT_EQ(shown(validate_theme(theme)), "theme name is empty");
  theme.name = "Ok";
  theme.fonts.body = "\xE2\x80\x83\t";  // an em space and a tab
  EXPECT_EQ(shown(validate_theme(theme)), "font of role \"body\" is empty");
  EXPECT_EQ(validate_theme(theme), ThemeError(theme_error::EmptyFont{"body"}));
}

TEST(DeckTheme, check_errors_name_their_case) {
  const BackgroundImage image{"assets/a.png", ImageFit::Cover, 1.5f};
  EXPECT_EQ(check_background_image(image),
            (BackgroundImageError{BackgroundImageError::Kind::OpacityOutOfRange, image}));
  EXPECT_EQ(check_background_image(BackgroundImage{"assets/a.png"}), std::nullopt);
  const std::pair<ThemeError, std::string_view> cases[] = {
      {theme_error::EmptyName{}, "EmptyName(theme name is empty)"},
      {theme_error::EmptyFont{"mono"}, R"(EmptyFont(font of role "mono" is empty))"},
      {theme_error::TooManyExtraColors{9}, "TooManyExtraColors(a theme declares at most 8 extra colors, got 9)"},
      {theme_error::InvalidExtraColorName{"A"},
       R"(InvalidExtraColorName(extra color name "A" is invalid: use 1 to 32 lower-case letters, digits or single inner hyphens))"},
      {theme_error::ExtraColorIsRole{"text"},
       R"(ExtraColorIsRole(extra color name "text" is a theme role: pick another name))"},
      {theme_error::DuplicateExtraColor{"brand"}, R"(DuplicateExtraColor(extra color "brand" is declared twice))"},
      {BackgroundImageError{BackgroundImageError::Kind::OpacityOutOfRange, image},
       "BackgroundImage(OpacityOutOfRange(background image opacity 1.5 is outside 0..1))"},
      {BackgroundImageError{BackgroundImageError::Kind::AssetOutsideAssets, BackgroundImage{"a.png"}},
       R"(BackgroundImage(AssetOutsideAssets(background image asset "a.png" must be a path under assets/)))"},
  };
  for (const auto& [error, debug] : cases) EXPECT_EQ(error.debug(), debug);
}

TEST(DeckTheme, palette_skips_repeats) {
  Theme theme = default_theme();
  theme.colors.positive = theme.colors.accent;
  auto palette = theme_chart_palette(theme);
  EXPECT_EQ(std::count(palette.begin(), palette.end(), theme.colors.accent), 1);
  theme.colors.positive.reset();
  theme.colors.negative.reset();
  theme.colors.muted.reset();
  EXPECT_EQ(theme_chart_palette(theme), (std::vector<Color>{theme.colors.accent, theme.colors.text}));
}

TEST(DeckForms, record_edge_cases) {
  struct Case {
    std::string (*run)(std::string_view);
    std::string_view input;
    std::string_view expected;
  };
  const Case cases[] = {
      {+[](std::string_view in) {
         auto v = json::from_text<BackgroundImage>(in);
         return v ? json::to_text(*v) + " " + json::print(json::to_value(*v)) : v.error().display();
       },
       R"({"asset":"assets/a.png","opacity":0.3})",
       R"({"asset":"assets/a.png","fit":"cover","opacity":0.3} {"asset":"assets/a.png","fit":"cover","opacity":0.30000001192092896})"},
      {+[](std::string_view in) {
         auto v = json::from_text<BackgroundImage>(in);
         return v ? json::to_text(*v) : v.error().display();
       },
       R"({"asset":"a","opacity":1.0,"fit":"contain"})", R"({"asset":"a","fit":"contain"})"},
      {+[](std::string_view in) {
         auto v = json::from_text<Background>(in);
         return v ? json::to_text(*v) : v.error().display();
       },
       R"({"colour":[1,2,3,4]})", "unknown variant `colour`, expected `color` at line 1 column 9"},
      {+[](std::string_view in) {
         auto v = json::from_text<Background>(in);
         return v ? json::to_text(*v) : v.error().display();
       },
       R"("color")", "invalid type: unit variant, expected newtype variant"},
      {+[](std::string_view in) {
         auto v = json::from_value<Background>(*json::parse(in));
         return v ? json::to_text(*v) : v.error().display();
       },
       R"({"color":[1,2,3,4],"x":1})", "invalid value: map, expected map with a single key"},
      {+[](std::string_view in) {
         auto v = json::from_value<Background>(*json::parse(in));
         return v ? json::to_text(*v) : v.error().display();
       },
       R"({})", "invalid value: map, expected map with a single key"},
      {+[](std::string_view in) {
         auto v = json::from_text<ThemeColors>(in);
         return v ? json::to_text(*v) : v.error().display();
       },
       R"({"background":[0,0,0,255],"surface":[0,0,0,255],"text":[0,0,0,255],"accent":[0,0,0,255],"extra":[]})",
       R"({"background":{"r":0,"g":0,"b":0,"a":255},"surface":{"r":0,"g":0,"b":0,"a":255},"text":{"r":0,"g":0,"b":0,"a":255},"accent":{"r":0,"g":0,"b":0,"a":255}})"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.run(c.input), c.expected) << c.input;

  Deck deck = new_deck("t");
  json::Value value = deck_to_value(deck);
  value.as_object().erase("language");
  value.as_object().erase("theme_revisions");
  value.as_object().find("slides")->as_array()[0].as_object().insert("extra_member", json::Value(1));
  auto read = deck_from_value(value);
  ASSERT_TRUE(read) << read.error().display();
  EXPECT_EQ(read->language, "fr");
  EXPECT_TRUE(read->theme_revisions.empty());
  value.as_object().erase("title");
  EXPECT_EQ(deck_from_value(value).error().display(), "missing field `title`");
}

TEST(TextUtil, display_and_trim) {
  const std::pair<float, std::string_view> numbers[] = {
      {1.5f, "1.5"},        {2.0f, "2"},    {0.3f, "0.3"}, {-0.0f, "-0"}, {1e20f, "100000000000000000000"},
      {1e-7f, "0.0000001"}, {-2.5f, "-2.5"}};
  for (auto [value, text] : numbers) EXPECT_EQ(display_f32(value), text);
  EXPECT_EQ(display_f32(-std::numeric_limits<float>::infinity()), "-inf");
  EXPECT_EQ(trim_unicode_whitespace("\xE3\x80\x80 a b\xC2\xA0\n"), "a b");
  EXPECT_EQ(trim_unicode_whitespace("\xC2\xA0"), "");
}

}  // namespace
}  // namespace lumivale::core
