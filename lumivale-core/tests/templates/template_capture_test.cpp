// Capturing a slide as a template with theme references, and sample slot
// values for previews.
#include <gtest/gtest.h>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/json/template_binding_json_calls.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/core/templates/template_capture.hpp"
#include "lumivale/core/templates/template_slot_check.hpp"

namespace lumivale::core {
namespace {

constexpr Color white{255, 255, 255, 255};
constexpr Color surface{100, 100, 100, 255};
constexpr Color black{0, 0, 0, 255};
constexpr Color red{200, 0, 0, 255};
constexpr Color blue{0, 0, 200, 255};
constexpr Color green{0, 160, 0, 255};

Theme test_theme() {
  Theme theme;
  theme.colors = ThemeColors{.background = white, .surface = surface, .text = black, .accent = red};
  theme.colors.extra = {{"brand", blue}, {"brand", green}};
  theme.fonts = ThemeFonts{"Playfair", "Inter", "JetBrains Mono"};
  return theme;
}

Element element(KnownElementKind kind, Transform box = {10, 20, 300, 40, 0}) {
  Element out;
  out.transform = box;
  out.kind = std::move(kind);
  return out;
}

TextElement text(std::string content, Color color = black, std::string family = "Inter") {
  TextElement out;
  out.content = std::move(content);
  out.font_family = std::move(family);
  out.font_size = 24.0f;
  out.color = color;
  return out;
}

const TemplateItem& item_at(const Template& tmpl, std::size_t index) { return *tmpl.elements.at(index).item(); }

TEST(ColorRole, nearest_theme_colour_with_earlier_roles_winning_ties) {
  ThemeColors colors = test_theme().colors;
  const std::pair<Color, std::string_view> cases[] = {
      {red, "$colors.accent"},
      {white, "$colors.background"},
      {Color{250, 250, 250, 255}, "$colors.background"},
      // 50 from surface and 50 from text on every channel: surface comes first.
      {Color{50, 50, 50, 255}, "$colors.surface"},
      // Missing positive, negative and muted stand for accent and text, which come first.
      {black, "$colors.text"},
      {blue, "$colors.extra.brand"},
      {green, "$colors.extra.brand"},  // the second "brand" names green, but the text is the same
      {Color{0, 0, 0, 0}, "$colors.text"},
      {Color{255, 255, 255, 0}, "$colors.background"},
  };
  for (const auto& [color, expected] : cases) {
    EXPECT_EQ(nearest_color_reference(color, colors), expected)
        << int(color.r) << "," << int(color.g) << "," << int(color.b) << "," << int(color.a);
  }
  colors.positive = Color{0, 200, 0, 255};
  colors.negative = Color{200, 0, 0, 254};
  colors.muted = Color{128, 128, 128, 255};
  EXPECT_EQ(nearest_color_reference(Color{0, 190, 0, 255}, colors), "$colors.positive");
  EXPECT_EQ(nearest_color_reference(Color{200, 0, 0, 254}, colors), "$colors.negative");
  EXPECT_EQ(nearest_color_reference(Color{130, 128, 128, 255}, colors), "$colors.muted");
  EXPECT_EQ(nearest_color_reference(red, ThemeColors{}), "$colors.background");
}

TEST(FontRole, ascii_case_insensitive_match_else_body) {
  const ThemeFonts fonts = test_theme().fonts;
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Inter", "$fonts.body"},          {"INTER", "$fonts.body"},         {"playfair", "$fonts.display"},
      {"JetBrains MONO", "$fonts.mono"}, {"Georgia", "$fonts.body"},       {"", "$fonts.body"},
      {"Playfair ", "$fonts.body"},      {"PLAYFA\u0130R", "$fonts.body"},  // ASCII case only
  };
  for (const auto& [family, expected] : cases) EXPECT_EQ(font_role_reference(family, fonts), expected) << family;
  // Display is compared first.
  EXPECT_EQ(font_role_reference("Same", ThemeFonts{"Same", "same", "SAME"}), "$fonts.display");
  EXPECT_EQ(font_role_reference("Mono", ThemeFonts{"A", "B", "mono"}), "$fonts.mono");
  EXPECT_EQ(font_role_reference("", ThemeFonts{"A", "", "C"}), "$fonts.body");
}

TEST(TemplateCapture, chart_text_and_shape_give_texte1_and_forme2) {
  Slide slide;
  slide.size = {1280, 720};
  ShapeElement shape{.shape = ShapeKind::of(ShapeKind::Known::Ellipse), .fill = blue};
  shape.stroke = Stroke{Color{50, 50, 50, 255}, 3.0};
  slide.elements = {element(ChartElement{}), element(text("Bonjour", red)), element(shape, {1, 2, 3, 4, 45})};
  slide.elements[1].opacity = 0.5f;
  slide.elements[1].locked = true;
  slide.elements[1].template_key = "old";

  const Template tmpl = capture_template_from_slide(slide, test_theme(), "mine", "My layout");
  EXPECT_EQ(tmpl.format_version, "0.19.0");
  EXPECT_EQ(tmpl.id, "mine");
  EXPECT_EQ(tmpl.name, "My layout");
  EXPECT_EQ(tmpl.description, std::nullopt);
  EXPECT_EQ(tmpl.size, (Size{1280, 720}));
  EXPECT_TRUE(tmpl.slots.empty());
  ASSERT_EQ(tmpl.elements.size(), 2u);

  const TemplateItem& captured_text = item_at(tmpl, 0);
  EXPECT_EQ(captured_text.key, "texte1");
  EXPECT_EQ(captured_text.transform, (TemplateTransform{10, 20, 300.0, 40.0, 0}));
  EXPECT_EQ(captured_text.opacity, 0.5f);
  EXPECT_TRUE(captured_text.locked);
  TemplateText expected_text;
  expected_text.content = "Bonjour";
  expected_text.font_family = "$fonts.body";
  expected_text.font_size = 24.0f;
  expected_text.color = std::string("$colors.accent");
  EXPECT_EQ(std::get<TemplateText>(captured_text.kind), expected_text);

  const TemplateItem& captured_shape = item_at(tmpl, 1);
  EXPECT_EQ(captured_shape.key, "forme2");
  EXPECT_EQ(captured_shape.transform, (TemplateTransform{1, 2, 3.0, 4.0, 45}));
  EXPECT_FALSE(captured_shape.locked);
  const auto& template_shape = std::get<TemplateShape>(captured_shape.kind);
  EXPECT_EQ(template_shape.shape, ShapeKind::of(ShapeKind::Known::Ellipse));
  EXPECT_EQ(template_shape.fill, ColorRef(std::string("$colors.extra.brand")));
  EXPECT_EQ(template_shape.stroke, (TemplateStroke{std::string("$colors.surface"), 3.0}));
}

TEST(TemplateCapture, every_colour_and_font_becomes_a_reference) {
  TextElement styled = text("Hi there", Color{50, 50, 50, 255}, "PLAYFAIR");
  styled.highlight = blue;
  styled.link = "https://example.com";
  styled.underline = true;
  styled.tracking = 1.5f;
  styled.paragraphs = {TextParagraph{.list = TextList{}}};
  styled.runs = {
      TextRun{.text = "Hi", .weight = FontWeight::Bold, .color = red, .link = "x", .highlight = RunHighlight::none()},
      TextRun{.text = " ", .highlight = RunHighlight::of(white)}, TextRun{.text = "there", .italic = true}};

  ShapeElement shape{.shape = ShapeKind::of(ShapeKind::Known::Rectangle)};
  shape.fill_gradient = Gradient{LinearGradient{}, {{0.0f, white}, {1.0f, black}}};
  shape.shadow = Shadow{Color{0, 0, 0, 128}, 4, 1, 2};
  shape.stroke_dash = std::pair{4.0, 2.0};
  shape.corner_radius = 6;

  ImageElement image{.asset = "assets/a.png", .corner_radius = 3.0, .filter = ImageFilter(Duotone{black, white})};
  ImageElement referencing{.asset = "$slots.photo", .filter = ImageFilter(Grayscale{})};

  Slide slide;
  slide.elements = {element(styled),
                    element(shape),
                    element(image),
                    element(referencing),
                    element(DecorElement{.motif = DecorMotif::Topo, .color = red, .stroke_width = 2, .density = 7}),
                    element(IconElement{.name = "star", .color = white, .stroke_width = 3})};
  Element unknown;
  unknown.kind = UnknownElementKind{json::Value(json::Object{})};
  slide.elements.insert(slide.elements.begin() + 1, unknown);

  const Template tmpl = capture_template_from_slide(slide, test_theme(), "id", "name");
  ASSERT_EQ(tmpl.elements.size(), 6u);
  std::vector<std::string> keys;
  for (const auto& e : tmpl.elements) keys.push_back(e.item()->key);
  EXPECT_EQ(keys, (std::vector<std::string>{"texte1", "forme2", "image3", "image4", "decor5", "icone6"}));

  const auto& t = std::get<TemplateText>(item_at(tmpl, 0).kind);
  EXPECT_EQ(t.font_family, "$fonts.display");
  EXPECT_EQ(t.color, ColorRef(std::string("$colors.surface")));
  EXPECT_EQ(t.highlight, ColorRef(std::string("$colors.extra.brand")));
  EXPECT_TRUE(t.underline);
  EXPECT_EQ(t.tracking, 1.5f);
  EXPECT_EQ(t.paragraphs, styled.paragraphs);
  const std::vector<TemplateRun> runs = {
      {.text = "Hi",
       .weight = FontWeight::Bold,
       .color = std::string("$colors.accent"),
       .highlight = TemplateRunHighlight::none()},
      {.text = " ", .highlight = TemplateRunHighlight::of(std::string("$colors.background"))},
      {.text = "there", .italic = true}};
  EXPECT_EQ(t.runs, runs);

  const auto& s = std::get<TemplateShape>(item_at(tmpl, 1).kind);
  EXPECT_EQ(s.fill, std::nullopt);
  EXPECT_EQ(s.stroke, std::nullopt);
  EXPECT_EQ(s.fill_gradient,
            (TemplateGradient{LinearGradient{},
                              {{0.0f, std::string("$colors.background")}, {1.0f, std::string("$colors.text")}}}));
  EXPECT_EQ(s.shadow, (TemplateShadow{std::string("$colors.text"), 4, 1, 2}));
  EXPECT_EQ(s.stroke_dash, (std::pair{4.0, 2.0}));
  EXPECT_EQ(s.corner_radius, 6);

  const auto& i = std::get<TemplateImage>(item_at(tmpl, 2).kind);
  EXPECT_EQ(i.asset, "assets/a.png");
  EXPECT_EQ(i.corner_radius, 3.0);
  EXPECT_EQ(i.filter,
            TemplateImageFilter(TemplateDuotone{std::string("$colors.text"), std::string("$colors.background")}));
  // A slide's asset text that would read as a reference in a template is dropped.
  const auto& r = std::get<TemplateImage>(item_at(tmpl, 3).kind);
  EXPECT_EQ(r.asset, "");
  EXPECT_EQ(r.filter, TemplateImageFilter(Grayscale{}));

  EXPECT_EQ(std::get<TemplateDecor>(item_at(tmpl, 4).kind),
            (TemplateDecor{DecorMotif::Topo, std::string("$colors.accent"), 2, 7}));
  EXPECT_EQ(std::get<TemplateIcon>(item_at(tmpl, 5).kind),
            (TemplateIcon{"star", std::string("$colors.background"), 3}));
}

TEST(TemplateCapture, tables_keep_texts_layout_and_merges) {
  auto table = new_table({Column{2.0, TextAlign::Center}, Column{}, Column{1.0, TextAlign::Right}},
                         {{"A", "B", "C"}, {"d", "e", "f"}, {"g", "h", "i"}});
  ASSERT_TRUE(table);
  table->rows[0][0].col_span = 2;
  table->rows[1][2].row_span = 2;
  table->rows[2][0].fill = red;
  table->rows[2][0].emphasis = true;
  table->row_weights = {1, 2, 1};
  table->header_cols = 1;
  table->border = Stroke{blue, 2};
  table->header_fill = red;
  table->text_color = black;
  table->font_family = "jetbrains mono";
  table->font_size = 14;
  table->cell_padding = 5;
  ASSERT_TRUE(normalize_table(*table));

  Slide slide;
  slide.elements = {element(ChartElement{}), element(*table)};
  const Template tmpl = capture_template_from_slide(slide, test_theme(), "id", "name");
  ASSERT_EQ(tmpl.elements.size(), 1u);
  EXPECT_EQ(item_at(tmpl, 0).key, "tableau1");

  TemplateTable expected;
  expected.merges = {{0, 0, 2, 1}, {1, 2, 1, 2}};
  expected.row_weights = {1, 2, 1};
  expected.labels = std::vector<std::string>{};
  expected.rows = {{"A", "B", "C"}, {"d", "e", "f"}, {"g", "h", "i"}};
  expected.layout = table->columns;
  expected.header_rows = 1;
  expected.header_cols = 1;
  expected.border = TemplateStroke{std::string("$colors.extra.brand"), 2};
  expected.header_fill = std::string("$colors.accent");
  expected.text_color = std::string("$colors.text");
  expected.font_family = "$fonts.mono";
  expected.font_size = 14;
  expected.cell_padding = 5;
  EXPECT_EQ(std::get<TemplateTable>(item_at(tmpl, 0).kind), expected);
}

TEST(TemplateCapture, nothing_to_capture_gives_no_items) {
  Slide slide;
  slide.size = {100, 200};
  slide.elements = {element(ChartElement{})};
  const Template tmpl = capture_template_from_slide(slide, test_theme(), "id", "name");
  EXPECT_TRUE(tmpl.elements.empty());
  EXPECT_EQ(tmpl.size, (Size{100, 200}));
}

Template template_with_slots(std::string_view slots) {
  auto tmpl = parse_template_json(R"({"format_version":"0.19.0","id":"t","name":"T","slots":)" + std::string(slots) +
                                  R"(,"elements":[]})");
  EXPECT_TRUE(tmpl) << tmpl.error().display();
  return tmpl ? *tmpl : Template{};
}

std::string placeholders(std::string_view slots) {
  return slot_values_to_text(placeholder_slot_values(template_with_slots(slots)));
}

TEST(PlaceholderValues, sample_value_per_slot) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"titre":{"type":"text","required":true},"points":{"type":"list","min":3,"max":5,"item":{"texte":{"type":"text"}}}})",
       R"({"points":[{"texte":"Texte"},{"texte":"Texte"},{"texte":"Texte"}],"titre":"Titre"})"},
      {R"({"":{"type":"text"},"été":{"type":"text"}})", R"({"":"…","été":"Été"})"},
      {R"({"tags":{"type":"text_list","min":2,"max":5}})", "{}"},
      {R"({"tags":{"type":"text_list","required":true,"min":2,"max":5}})", R"({"tags":["Tags","Tags"]})"},
      {R"({"tags":{"type":"text_list","required":true,"min":0,"max":5}})", R"({"tags":[]})"},
      {R"({"p":{"type":"list","min":0,"max":5,"item":{"b":{"type":"text"},"a":{"type":"text"}}}})",
       R"({"p":[{"a":"A","b":"B"}]})"},
      {R"({"p":{"type":"list","min":2,"max":5,"item":{}}})", R"({"p":[{},{}]})"},
      {R"({"sales":{"type":"data","category":"mois","series":["nord","sud"],"min":2,"max":9}})",
       R"({"sales":[{"mois":"Mois","nord":"10","sud":"20"},{"mois":"Mois","nord":"10","sud":"20"}]})"},
      // Repeated names: the later value wins.
      {R"({"d":{"type":"data","category":"a","series":["a","b","a"],"min":0,"max":9}})",
       R"({"d":[{"a":"30","b":"20"}]})"},
  };
  for (const auto& [slots, expected] : cases) EXPECT_EQ(placeholders(slots), expected) << slots;
}

TEST(PlaceholderValues, huge_minimums_are_capped) {
  const std::string huge = std::to_string(std::numeric_limits<std::uint64_t>::max());
  std::string series;
  for (int i = 0; i < 1000; ++i) series += (i ? ",\"s" : "\"s") + std::to_string(i) + "\"";
  const Template tmpl = template_with_slots(
      R"({"l":{"type":"list","min":)" + huge + R"(,"max":)" + huge + R"(,"item":{"f":{"type":"text"}}},)" +
      R"("t":{"type":"text_list","required":true,"min":)" + huge + R"(,"max":)" + huge + "}," +
      R"("d":{"type":"data","category":"c","series":[)" + series + R"(],"min":)" + huge + R"(,"max":)" + huge + "}}");
  const auto values = placeholder_slot_values(tmpl);
  EXPECT_EQ(values.at("l").records()->size(), max_placeholder_items);
  EXPECT_EQ(values.at("t").text_list()->size(), max_placeholder_items);
  // 1001 cells per row.
  const auto& rows = *values.at("d").records();
  EXPECT_EQ(rows.size(), max_placeholder_cells / 1001);
  EXPECT_EQ(rows.front().size(), 1001u);
  EXPECT_EQ(rows.front().at("s999"), "10000");
}

TEST(PlaceholderValues, satisfy_the_slot_checks_of_a_sound_template) {
  const Template tmpl = template_with_slots(
      R"({"titre":{"type":"text","required":true},"note":{"type":"text"},)"
      R"("tags":{"type":"text_list","required":true,"min":2,"max":4},)"
      R"("points":{"type":"list","min":2,"max":4,"item":{"texte":{"type":"text","required":true},"detail":{"type":"text"}}},)"
      R"("sales":{"type":"data","required":true,"category":"mois","series":["nord","sud"],"min":1,"max":12}})");
  EXPECT_TRUE(check_slot_values(tmpl, placeholder_slot_values(tmpl)).empty());
}

}  // namespace
}  // namespace lumivale::core
