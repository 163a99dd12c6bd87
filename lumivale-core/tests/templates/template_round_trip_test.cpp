// A slide captured as a template and laid out again from it gives its elements
// back: every field of every kind, with every style record set to values
// other than its defaults, survives turning colours and fonts into theme
// references and resolving them again.
#include <gtest/gtest.h>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/json/element_json_calls.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/core/templates/template_capture.hpp"
#include "lumivale/core/templates/template_instantiate.hpp"

namespace lumivale::core {
namespace {

// Every colour below is a distinct theme colour, so each becomes a reference
// of its own and resolves back to itself; the fonts are the theme's.
constexpr Color background{10, 0, 0, 255};
constexpr Color surface{20, 0, 0, 255};
constexpr Color text_color{30, 0, 0, 255};
constexpr Color accent{40, 0, 0, 255};
constexpr Color positive{50, 0, 0, 255};
constexpr Color negative{60, 0, 0, 255};
constexpr Color muted{70, 0, 0, 255};
constexpr Color extra[8] = {{0, 10, 0, 255}, {0, 20, 0, 255}, {0, 30, 0, 255}, {0, 40, 0, 128},
                            {0, 50, 0, 255}, {0, 60, 0, 255}, {0, 70, 0, 255}, {0, 80, 0, 255}};

Theme round_trip_theme() {
  Theme theme;
  theme.colors = ThemeColors{background, surface, text_color, accent, positive, negative, muted, {}};
  for (std::size_t i = 0; i < std::size(extra); ++i) {
    theme.colors.extra.push_back({"e" + std::to_string(i), extra[i]});
  }
  theme.fonts = ThemeFonts{"Disp", "Body", "Mono"};
  return theme;
}

Element element(KnownElementKind kind, Transform box) {
  Element out;
  out.transform = box;
  out.opacity = 0.5f;
  out.locked = true;
  out.kind = std::move(kind);
  return out;
}

TextElement full_text() {
  TextElement text;
  text.content = "Hello world";
  text.font_family = "Disp";
  text.font_size = 30.5f;
  text.weight = FontWeight::Semibold;
  text.color = text_color;
  text.align = TextAlign::Center;
  text.justify = true;
  text.italic = true;
  text.tracking = 1.25f;
  text.line_height = 1.5f;
  text.valign = VAlign::Bottom;
  text.runs = {TextRun{.text = "Hello",
                       .italic = false,
                       .weight = FontWeight::Bold,
                       .color = accent,
                       .size = 12.5f,
                       .tracking = 0.5f,
                       .link = "https://example.com/run",
                       .underline = false,
                       .highlight = RunHighlight::of(extra[1])},
               TextRun{.text = " world", .underline = true, .highlight = RunHighlight::none()}};
  text.link = "https://example.com";
  text.underline = true;
  text.highlight = extra[0];
  const TextList list{.marker = Number{NumberScheme::RomanUpperPeriod, 3}, .level = 2};
  text.paragraphs = {TextParagraph{.list = list, .line_spacing = LineSpacing::points(14)}};
  return text;
}

ShapeElement full_shape(bool gradient) {
  ShapeElement shape;
  shape.shape = ShapeKind::of(ShapeKind::Known::Path);
  if (gradient) {
    shape.fill_gradient = Gradient{RadialGradient{0.25, 0.75, 1.5}, {{0.1f, positive}, {0.9f, negative}}};
    // Painters without gradients use the fill: a template shape's is its first stop.
    shape.fill = positive;
  } else {
    shape.fill = surface;
  }
  shape.stroke = Stroke{gradient ? muted : extra[3], 2.5};
  shape.stroke_dash = std::pair{4.0, 2.0};
  shape.path = PathData{{MoveTo{0, 0}, LineTo{1, 0}, CubicTo{1, 0.5, 0.5, 1, 0, 1}, Close{}}};
  shape.shadow = Shadow{extra[2], 6, -1.5, 2.5};
  shape.corner_radius = 7;
  shape.link = "https://example.com/shape";
  shape.marker_start = Marker{MarkerKind::of(MarkerKind::Known::Dot), 2.0};
  shape.marker_end = Marker{MarkerKind::of(MarkerKind::Known::Open), 0.5};
  return shape;
}

ImageElement full_image(ImageFilter filter) {
  return ImageElement{.asset = "assets/photo.png",
                      .fit = ImageFit::Cover,
                      .crop = Rect{0.1, 0.2, 0.5, 0.6},
                      .corner_radius = 9.0,
                      .mask = ImageMask::Circle,
                      .filter = std::move(filter),
                      .blend = BlendMode::Multiply,
                      .link = "https://example.com/image"};
}

TableElement full_table() {
  auto table = new_table({Column{2.0, TextAlign::Center}, Column{1.0, TextAlign::Right}, Column{}},
                         {{"A", "B", "C"}, {"d", "e", "f"}, {"g", "h", "i"}});
  EXPECT_TRUE(table);
  table->rows[0][0].col_span = 2;
  table->rows[1][2].row_span = 2;
  table->rows[2][0].align = TextAlign::Right;
  table->rows[2][0].emphasis = true;
  table->rows[2][0].fill = accent;
  table->rows[2][0].text_color = surface;
  table->row_weights = {1, 2, 1.5};
  table->header_rows = 2;
  table->header_cols = 1;
  table->border = Stroke{extra[0], 1.5};
  table->header_fill = extra[1];
  table->body_fill = extra[2];
  table->header_text_color = extra[3];
  table->cell_padding = 5;
  table->font_family = "Mono";
  table->font_size = 14;
  table->text_color = extra[4];
  EXPECT_TRUE(normalize_table(*table));
  return *table;
}

// The categories and series are what the data slot below gives.
ChartElement full_chart() {
  ChartElement chart;
  chart.kind = ChartKind::Lines;
  chart.orientation = Orientation::Horizontal;
  chart.stacking = Stacking::Stacked;
  chart.categories = {"Jan", "Feb"};
  chart.series = {Serie{.label = "north", .values = {1.5, 3}}, Serie{.label = "south", .values = {2, -4}}};
  chart.bar_width_ratio = 0.5;
  chart.corner_radius = 3;
  chart.inner_ratio = 0.4;
  chart.area = true;
  chart.area_opacity = 0.75f;
  chart.value_labels = ValueLabels{.visible = true, .decimals = 2, .prefix = "$", .suffix = "k"};
  chart.label_size = 11;
  chart.label_color = extra[5];
  chart.font_family = "Mono";
  chart.decimal_separator = ",";
  chart.legend = Legend{.visible = false, .position = LegendPosition::Bottom};
  chart.axis_x = Axis{.visible = false, .title = "Month", .min = 0.5, .max = 9.5, .grid = true};
  chart.axis_y = Axis{.visible = true, .title = "Sales", .min = -5, .max = 5, .grid = false};
  return chart;
}

// What a template does not hold: links, and the styles of single table cells.
Element without_what_templates_drop(Element element) {
  KnownElementKind& kind = *element.kind.known();
  if (auto* text = std::get_if<TextElement>(&kind)) {
    text->link.reset();
    for (auto& run : text->runs) run.link.reset();
  } else if (auto* shape = std::get_if<ShapeElement>(&kind)) {
    shape->link.reset();
  } else if (auto* image = std::get_if<ImageElement>(&kind)) {
    image->link.reset();
  } else if (auto* table = std::get_if<TableElement>(&kind)) {
    for (auto& row : table->rows) {
      for (auto& cell : row) {
        cell = Cell{.text = cell.text, .col_span = cell.col_span, .row_span = cell.row_span, .covered = cell.covered};
      }
    }
  }
  return element;
}

TEST(TemplateRoundTrip, capture_then_instantiate_gives_every_kind_back) {
  const Theme theme = round_trip_theme();
  Slide slide;
  slide.id = SlideId{Ulid{1, 2}};
  slide.size = {1920, 1080};
  slide.elements = {
      element(full_text(), {10, 20, 300, 40, 15}),
      element(full_shape(true), {1, 2, 3, 4, 45}),
      element(full_shape(false), {5, 6, 7, 8, -30}),
      element(full_image(ImageFilter(Duotone{extra[5], extra[6]})), {20, 30, 400, 300, 0}),
      element(full_image(ImageFilter(Grayscale{})), {25, 35, 40, 30, 0}),
      element(DecorElement{.motif = DecorMotif::Orbit, .color = extra[7], .stroke_width = 2.5, .density = 7},
              {0, 0, 1920, 1080, 0}),
      element(IconElement{.name = "star", .color = negative, .stroke_width = 3.5}, {9, 9, 64, 64, 90}),
      element(full_table(), {100, 200, 800, 400, 0})};
  Template tmpl = capture_template_from_slide(slide, theme, "id", "name");

  // Charts are not captured (their data comes from a data slot): this one is
  // mapped to references the way capture maps every other kind.
  const ChartElement chart = full_chart();
  TemplateChart template_chart;
  static_cast<TemplateChartStyle&>(template_chart) =
      map_colors(chart, [&](const Color& color) { return ColorRef(nearest_color_reference(color, theme.colors)); });
  template_chart.font_family = font_role_reference(chart.font_family, theme.fonts);
  template_chart.data = "$slots.sales";
  tmpl.slots.emplace("sales", DataSlot{.category = "month", .series = {"north", "south"}, .min = 1, .max = 5});
  tmpl.elements.emplace_back(TemplateItem{
      .key = "chart", .transform = {50, 60, 700.0, 500.0, 5}, .opacity = 0.5f, .locked = true, .kind = template_chart});
  slide.elements.push_back(element(chart, {50, 60, 700, 500, 5}));
  const std::vector<SlotRecord> rows = {{{"month", "Jan"}, {"north", "1.5"}, {"south", "2"}},
                                        {{"month", "Feb"}, {"north", "3"}, {"south", "-4"}}};
  const SlotValues values{{"sales", rows}};

  auto made = check_template_for_slide(tmpl, values, theme, slide.size.w, slide.size.h, slide.id);
  ASSERT_TRUE(made) << made.error().display();
  ASSERT_EQ(made->size(), slide.elements.size());
  for (std::size_t i = 0; i < made->size(); ++i) {
    const Element expected = without_what_templates_drop(slide.elements[i]);
    const Element& got = (*made)[i];
    EXPECT_EQ(got.kind, expected.kind) << "element " << i << "\n  got:      " << element_kind_to_text(got.kind)
                                       << "\n  expected: " << element_kind_to_text(expected.kind);
    EXPECT_EQ(got.transform, expected.transform) << "element " << i;
    EXPECT_EQ(got.opacity, expected.opacity) << "element " << i;
    EXPECT_EQ(got.locked, expected.locked) << "element " << i;
  }
}

}  // namespace
}  // namespace lumivale::core
