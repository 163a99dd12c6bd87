// Decks, slides and themes: defaults, theme reconciliation and checks, and the
// deck.json document with its line points, warnings and version checks.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "lumivale/core/bundle/deck_document.hpp"
#include "lumivale/core/model/json/deck_json.hpp"
#include "lumivale/core/text/text_util.hpp"

namespace lumivale::core {
namespace {

std::string read_fixture(const std::string& name) {
  std::ifstream file(std::string(LUMIVALE_FIXTURES) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> top_level_keys(std::string_view deck_json) {
  // The members of the root object in the order printed: lines indented by two.
  std::vector<std::string> keys;
  std::istringstream lines{std::string(deck_json)};
  for (std::string line; std::getline(lines, line);) {
    if (line.size() > 3 && line.starts_with("  \"") && line[2] == '"') keys.push_back(line.substr(3, line.find('"', 3) - 3));
  }
  return keys;
}

TEST(Deck_new, defaults) {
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
            (std::vector<Color>{*parse_hex_color("#0F62FE"), *parse_hex_color("#3BC8A9"),
                                *parse_hex_color("#FF7B5C"), *parse_hex_color("#6B6E78")}));

  auto text = deck_json_text(deck);
  EXPECT_EQ(top_level_keys(text),
            (std::vector<std::string>{"active_theme_id", "active_theme_revision_id", "format_version", "id", "language",
                                      "size", "slides", "theme", "theme_revisions", "title"}));
  EXPECT_TRUE(json::to_text(deck).starts_with(R"({"format_version":"0.35.0","id":")"));
  EXPECT_NE(text.find(R"("notes": null)"), std::string::npos);
  EXPECT_NE(text.back(), '\n');
}

TEST(Deck_theme, reconcile_cases) {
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
TEST(Deck_theme, legacy_id_matches_independent_digest) {
  std::string compact = read_fixture("default_theme.compact.json");
  while (!compact.empty() && compact.back() == '\n') compact.pop_back();
  EXPECT_EQ(json::to_text(default_theme()), compact);
  std::string expected = read_fixture("default_theme.sha256");
  EXPECT_EQ(legacy_theme_revision_id(default_theme()), "legacy-" + expected.substr(0, 64));
}

TEST(Deck_theme, binding_theme_resolution) {
  Deck deck = new_deck("x");
  TemplateBinding binding{.pack = "p", .id = "i"};
  EXPECT_EQ(*resolve_binding_theme(deck, binding), &deck.theme);
  binding.theme_id = "default";
  EXPECT_EQ(resolve_binding_theme(deck, binding).error().display(), "template binding has an incomplete theme reference");
  binding.theme_revision_id = "nope";
  EXPECT_EQ(resolve_binding_theme(deck, binding).error().display(), "theme revision not found: default/nope");
  binding.theme_revision_id = std::string(default_theme_revision_id);
  EXPECT_EQ(*resolve_binding_theme(deck, binding), &deck.theme_revisions[0].style);
}

TEST(Deck_theme, checks) {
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

TEST(Deck_theme, check_errors_name_their_case) {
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

TEST(Deck_theme, palette_skips_repeats) {
  Theme theme = default_theme();
  theme.colors.positive = theme.colors.accent;
  auto palette = theme_chart_palette(theme);
  EXPECT_EQ(std::count(palette.begin(), palette.end(), theme.colors.accent), 1);
  theme.colors.positive.reset();
  theme.colors.negative.reset();
  theme.colors.muted.reset();
  EXPECT_EQ(theme_chart_palette(theme), (std::vector<Color>{theme.colors.accent, theme.colors.text}));
}

TEST(Deck_forms, record_edge_cases) {
  struct Case {
    std::string (*run)(std::string_view);
    std::string_view input;
    std::string_view expected;
  };
  const Case cases[] = {
      {+[](std::string_view in) { auto v = json::from_text<BackgroundImage>(in); return v ? json::to_text(*v) + " " + json::print(json::to_value(*v)) : v.error().display(); },
       R"({"asset":"assets/a.png","opacity":0.3})",
       R"({"asset":"assets/a.png","fit":"cover","opacity":0.3} {"asset":"assets/a.png","fit":"cover","opacity":0.30000001192092896})"},
      {+[](std::string_view in) { auto v = json::from_text<BackgroundImage>(in); return v ? json::to_text(*v) : v.error().display(); },
       R"({"asset":"a","opacity":1.0,"fit":"contain"})", R"({"asset":"a","fit":"contain"})"},
      {+[](std::string_view in) { auto v = json::from_text<Background>(in); return v ? json::to_text(*v) : v.error().display(); },
       R"({"colour":[1,2,3,4]})", "unknown variant `colour`, expected `color` at line 1 column 9"},
      {+[](std::string_view in) { auto v = json::from_text<Background>(in); return v ? json::to_text(*v) : v.error().display(); },
       R"("color")", "invalid type: unit variant, expected newtype variant"},
      {+[](std::string_view in) { auto v = json::from_value<Background>(*json::parse(in)); return v ? json::to_text(*v) : v.error().display(); },
       R"({"color":[1,2,3,4],"x":1})", "invalid value: map, expected map with a single key"},
      {+[](std::string_view in) { auto v = json::from_value<Background>(*json::parse(in)); return v ? json::to_text(*v) : v.error().display(); },
       R"({})", "invalid value: map, expected map with a single key"},
      {+[](std::string_view in) { auto v = json::from_text<ThemeColors>(in); return v ? json::to_text(*v) : v.error().display(); },
       R"({"background":[0,0,0,255],"surface":[0,0,0,255],"text":[0,0,0,255],"accent":[0,0,0,255],"extra":[]})",
       R"({"background":{"r":0,"g":0,"b":0,"a":255},"surface":{"r":0,"g":0,"b":0,"a":255},"text":{"r":0,"g":0,"b":0,"a":255},"accent":{"r":0,"g":0,"b":0,"a":255}})"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.run(c.input), c.expected) << c.input;

  Deck deck = new_deck("t");
  json::Value value = json::to_value(deck);
  value.as_object().erase("language");
  value.as_object().erase("theme_revisions");
  value.as_object().find("slides")->as_array()[0].as_object().insert("extra_member", json::Value(1));
  auto read = json::from_value<Deck>(value);
  ASSERT_TRUE(read) << read.error().display();
  EXPECT_EQ(read->language, "fr");
  EXPECT_TRUE(read->theme_revisions.empty());
  value.as_object().erase("title");
  EXPECT_EQ(json::from_value<Deck>(value).error().display(), "missing field `title`");
}

TEST(Deck_document, round_trips_fixture_byte_for_byte) {
  std::string text = read_fixture("deck.json");
  while (!text.empty() && text.back() == '\n') text.pop_back();
  auto document = read_deck_json(text);
  ASSERT_TRUE(document) << document.error().display();
  EXPECT_EQ(deck_json_text(document->deck), text);
  EXPECT_FALSE(document->deck.language_local_only);
}

TEST(Deck_document, read_failures_and_versions) {
  const std::string good = deck_json_text(new_deck("t"));
  auto with_version = [&](std::string_view version) {
    std::string text = good;
    auto at = text.find("\"0.35.0\"");
    return text.replace(at, 8, std::string(version));
  };
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"{", "malformed bundle: deck.json: EOF while parsing an object at line 1 column 1"},
      {with_version("\"0.35\""), "unsupported format version: 0.35"},
      {with_version("\"v0.35.0\""), "unsupported format version: v0.35.0"},
      {with_version("35"), "malformed bundle: deck.json: missing format_version"},
      {with_version("\"0.35.1\""), "deck format 0.35.1 is newer than supported format 0.35.0"},
      {with_version("\"1.0.0\""), "deck format 1.0.0 is newer than supported format 0.35.0"},
      {with_version("\"0.20.3\""), ""},
      {with_version("\"+0.35.0\""), ""},
      {with_version("\"0.-1.0\""), "unsupported format version: 0.-1.0"},
      {with_version("\"" + std::string(100, '9') + "\""), "unsupported format version: " + std::string(64, '9')},
      {R"({"format_version":"0.35.0","slides":[]})", "malformed bundle: deck.json: missing field `id`"},
  };
  for (const auto& c : cases) {
    auto read = read_deck_json(c.text);
    EXPECT_EQ(read ? std::string() : read.error().display(), c.expected) << c.text.substr(0, 80);
  }
  json::Value empty_slides = *json::parse(good);
  empty_slides.as_object().find("slides")->as_array().clear();
  EXPECT_EQ(read_deck_json(json::print(empty_slides)).error().display(), "malformed bundle: deck.json: slides must not be empty");
  json::Value no_language = *json::parse(good);
  no_language.as_object().erase("language");
  auto local = read_deck_json(json::print(no_language));
  ASSERT_TRUE(local);
  EXPECT_TRUE(local->deck.language_local_only);
  EXPECT_EQ(local->deck.language, "fr");
}

json::Value line_deck(const Transform& transform) {
  return *json::parse(R"({"slides":[{"elements":[{"id":"01HZX3M5K8Q2W7R9T4V6B1N0CD","transform":)" +
                      json::print(json::to_value(transform)) + R"(,"kind":{"type":"shape","shape":"line"}}]}]})");
}

TEST(Deck_document, line_points) {
  struct Case {
    Transform stored;
    LinePoints points;
    Transform read_back;
  };
  const Case cases[] = {
      {{100, 200, 300, 10, 0}, {100, 205, 400, 205}, {100, 200, 300, 10, 0}},
      {{100, 200, 300, 4, 0}, {100, 202, 400, 202}, {100, 198, 300, 8, 0}},
  };
  for (const auto& c : cases) {
    LinePoints points = line_end_points(c.stored);
    EXPECT_EQ(points.from_x, c.points.from_x);
    EXPECT_EQ(points.from_y, c.points.from_y);
    EXPECT_EQ(points.to_x, c.points.to_x);
    EXPECT_EQ(points.to_y, c.points.to_y);
    json::Value deck = line_deck(c.stored);
    lines_to_points(deck);
    lines_from_points(deck);
    auto element = deck.find("slides")->as_array()[0].find("elements")->as_array()[0];
    EXPECT_EQ(*json::from_value<Transform>(*element.find("transform")), c.read_back);
    EXPECT_EQ(element.find("kind")->find("from"), nullptr);
  }
  for (double rotation : {90.0, 30.0, 180.0}) {
    Transform stored{0, 0, 100, 10, rotation};
    json::Value deck = line_deck(stored);
    lines_to_points(deck);
    lines_from_points(deck);
    auto element = deck.find("slides")->as_array()[0].find("elements")->as_array()[0];
    EXPECT_EQ(*json::from_value<Transform>(*element.find("transform")), stored) << rotation;
  }
  {
    json::Value deck = line_deck({0, 0, 100, 10, 450});
    lines_to_points(deck);
    lines_from_points(deck);
    auto read = *json::from_value<Transform>(*deck.find("slides")->as_array()[0].find("elements")->as_array()[0].find("transform"));
    EXPECT_NEAR(read.rotation, 90, 1e-9);
    EXPECT_NEAR(read.w, 100, 1e-9);
  }
  {
    auto points = line_end_points({0, 0, 100, 10, 90});
    EXPECT_NEAR(points.from_x, 50, 1e-9);
    EXPECT_NEAR(points.from_y, -45, 1e-9);
    EXPECT_NEAR(points.to_y, 55, 1e-9);
  }
}

TEST(Deck_document, warnings) {
  auto deck = *json::parse(R"({"slides":[
    {"elements":[{"id":"01HZX3M5K8Q2W7R9T4V6B1N0CD","transform":{"w":-5,"h":-0.0}}]},
    {"elements":[]},
    {"elements":[{"id":"01HZX3M5K8Q2W7R9T4V6B1N0CE"},{"id":"01HZX3M5K8Q2W7R9T4V6B1N0CD"},{"id":"bad"},
                 {"id":"01HZX3M5K8Q2W7R9T4V6B1N0CE","transform":{"h":-1.5}},{"id":"01HZX3M5K8Q2W7R9T4V6B1N0CE"}]}]})");
  auto warnings = deck_json_warnings(deck);
  ASSERT_EQ(warnings.size(), 4u);
  EXPECT_EQ(std::get<NegativeDimension>(warnings[0]), (NegativeDimension{-5.0, "width", "/slides/0/elements/0/transform/w"}));
  EXPECT_EQ(std::get<NegativeDimension>(warnings[1]), (NegativeDimension{-1.5, "height", "/slides/2/elements/3/transform/h"}));
  auto id = ElementId{*ulid::from_text("01HZX3M5K8Q2W7R9T4V6B1N0CE")};
  EXPECT_EQ(std::get<DuplicateElementId>(warnings[2]), (DuplicateElementId{"/slides/2/elements/3/id", "/slides/2/elements/0/id", id}));
  EXPECT_EQ(std::get<DuplicateElementId>(warnings[3]), (DuplicateElementId{"/slides/2/elements/4/id", "/slides/2/elements/0/id", id}));
}

TEST(Deck_document, prune_keeps_referenced_revisions) {
  Deck deck = new_deck("t");
  Theme other = default_theme();
  other.id = "other";
  deck.theme_revisions.push_back({"other", "r1", other});
  deck.theme_revisions.push_back({"other", "r2", other});
  deck.theme_revisions.push_back({"third", "r1", other});
  deck.theme_revisions.push_back({"unused", "x", other});
  deck.slides[0].template_binding = SlideTemplate(TemplateBinding{.pack = "p", .id = "i", .theme_id = "other"});
  Slide second = new_slide(1920, 1080);
  second.template_binding = SlideTemplate(TemplateBinding{.pack = "p", .id = "i", .theme_revision_id = "r1"});
  deck.slides.push_back(second);
  prune_theme_revisions(deck);
  std::vector<std::string> kept;
  for (const auto& snapshot : deck.theme_revisions) kept.push_back(snapshot.theme_id + "/" + snapshot.revision_id);
  EXPECT_EQ(kept, (std::vector<std::string>{"default/01KZ513V000DEFA7THEME00000", "other/r1", "other/r2", "third/r1"}));
}

TEST(Text_util, display_and_trim) {
  const std::pair<float, std::string_view> numbers[] = {{1.5f, "1.5"}, {2.0f, "2"},     {0.3f, "0.3"},
                                                        {-0.0f, "-0"}, {1e20f, "100000000000000000000"},
                                                        {1e-7f, "0.0000001"}, {-2.5f, "-2.5"}};
  for (auto [value, text] : numbers) EXPECT_EQ(display_f32(value), text);
  EXPECT_EQ(display_f32(-std::numeric_limits<float>::infinity()), "-inf");
  EXPECT_EQ(trim_unicode_whitespace("\xE3\x80\x80 a b\xC2\xA0\n"), "a b");
  EXPECT_EQ(trim_unicode_whitespace("\xC2\xA0"), "");
}

}  // namespace
}  // namespace lumivale::core
