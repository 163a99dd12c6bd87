// Making slide elements from templates: placement and scaling, repeat zones,
// per-kind building, chart labels, and regenerating a bound slide.
#include "lumivale/core/templates/template_instantiate.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/element_hook.hpp"
#include "lumivale/core/model/json/template_binding_json_calls.hpp"
#include "lumivale/core/model/template.hpp"
#include "template_test_support.hpp"

namespace lumivale::core {
namespace {

using namespace template_testing;

Theme test_theme() {
  Theme theme = default_theme();
  theme.colors = ThemeColors{{1, 1, 1, 255}, {2, 2, 2, 255}, {3, 3, 3, 255}, {4, 4, 4, 255},
                             std::nullopt,   std::nullopt,   std::nullopt,   {{"brand", {5, 5, 5, 255}}}};
  theme.fonts = ThemeFonts{"Disp", "Body", "Mono"};
  return theme;
}

SlotValues slots_of(std::string_view text) {
  auto values = slot_values_from_text(text);
  EXPECT_TRUE(values) << (values ? "" : values.error().display()) << "\n" << text;
  return values ? *values : SlotValues{};
}

const SlideId slide_id{Ulid{0x0123456789ABCDEFull, 0xFEDCBA9876543210ull}};

// The elements a template makes for a slide of the given size.
std::vector<Element> lay_out(const Template& tmpl, std::string_view slots = "{}", double w = 1920, double h = 1080) {
  auto elements = check_template_for_slide(tmpl, slots_of(slots), test_theme(), w, h, slide_id);
  EXPECT_TRUE(elements) << (elements ? "" : elements.error().display());
  return elements ? *elements : std::vector<Element>{};
}

// The elements of the template's top-level items, without validation first.
std::vector<Element> build_unchecked(const Template& tmpl, std::string_view values = "{}") {
  const SlotValues slot_values = slots_of(values);
  const Theme theme = test_theme();
  const PlacementContext context{slide_id, 1, 1, slot_values, tmpl.slots, theme};
  std::vector<Element> out;
  for (const auto& element : tmpl.elements) {
    if (element.item()) place_template_item(context, *element.item(), out);
  }
  return out;
}

std::vector<std::string> keys_of(const std::vector<Element>& elements) {
  std::vector<std::string> keys;
  for (const auto& element : elements) keys.push_back(element.template_key.value_or("<free>"));
  return keys;
}

void expect_box(const Transform& t, double x, double y, double w, double h, const std::string& what) {
  EXPECT_NEAR(t.x, x, 1e-9) << what;
  EXPECT_NEAR(t.y, y, 1e-9) << what;
  EXPECT_NEAR(t.w, w, 1e-9) << what;
  EXPECT_NEAR(t.h, h, 1e-9) << what;
}

Element free_element(std::uint64_t n) {
  Element element;
  element.id = ElementId{Ulid{0, n}};
  element.kind = DecorElement{};
  return element;
}

Slide bound_slide(std::string_view slots, double w = 1280, double h = 720) {
  Slide slide = new_slide(w, h);
  slide.id = slide_id;
  TemplateBinding binding;
  binding.pack = "pack";
  binding.id = "t";
  binding.slots = slots_of(slots);
  slide.template_binding = SlideTemplate(binding);
  return slide;
}

// ---- Scaling, keys and merging --------------------------------------------------------

const std::string steps_slot = R"("steps":{"type":"list","min":1,"max":5,"item":{"label":{"type":"text"}}})";
const std::string three_steps = R"({"steps":[{"label":"a"},{"label":"b"},{"label":"c"}]})";

Template steps_template() {
  return template_of(steps_slot,
                     text_item("title", "Title", R"(,"tracking":3)", "[90,210,600,120]") + "," +
                         zone("steps", text_item("label", "$item.label", "", R"({"x":15,"y":30,"w":"fill","h":90})"),
                              R"("zone":[150,450,1500,300],"direction":"row","gap":60)"));
}

TEST(TemplateInstantiation, scales_boxes_and_derives_keys_and_ids) {
  NoElementHook hook;
  auto slide = instantiate_template(bound_slide(three_steps), steps_template(), test_theme(), hook);
  ASSERT_TRUE(slide) << slide.error().display();
  const auto& elements = slide->elements;
  EXPECT_EQ(keys_of(elements),
            (std::vector<std::string>{"title", "steps[0].label", "steps[1].label", "steps[2].label"}));
  for (const auto& element : elements) {
    EXPECT_EQ(element.id, template_element_id(slide_id, *element.template_key)) << *element.template_key;
  }
  const double s = 2.0 / 3.0;  // 1280 / 1920 = 720 / 1080
  expect_box(elements[0].transform, 60, 140, 400, 80, "title");
  const auto* title = elements[0].kind.as<TextElement>();
  ASSERT_NE(title, nullptr);
  EXPECT_FLOAT_EQ(title->font_size, static_cast<float>(40 * s));
  EXPECT_FLOAT_EQ(*title->tracking, 2.0f);
  // Zone 100,300 1000x200, gap 40: cells (1000 - 80) / 3 wide.
  const double cell = 920.0 / 3.0;
  for (std::size_t i = 0; i < 3; ++i) {
    expect_box(elements[1 + i].transform, 100 + static_cast<double>(i) * (cell + 40) + 10, 300 + 20, cell - 20, 60,
               *elements[1 + i].template_key);
    EXPECT_EQ(elements[1 + i].kind.as<TextElement>()->content, std::string(1, static_cast<char>('a' + i)));
  }
}

TEST(TemplateInstantiation, each_axis_scales_on_its_own) {
  const Template tmpl = template_of("", text_item("a", "x", "", "[100,200,300,400]"));
  expect_box(lay_out(tmpl, "{}", 1920, 1440)[0].transform, 100, 200 * 4.0 / 3, 300, 400 * 4.0 / 3, "1920x1440");
  expect_box(lay_out(tmpl, "{}", 960, 540)[0].transform, 50, 100, 150, 200, "960x540");
  const Template a4 = template_of("", text_item("a", "x", "", "[10.5,20.25,30,40]"), R"({"w":595.28,"h":841.89})");
  expect_box(lay_out(a4, "{}", 595.28, 841.89)[0].transform, 10.5, 20.25, 30, 40, "same size");
}

// A second element with an emitted key is dropped too.
TEST(TemplateInstantiation, keeps_ids_free_elements_and_drops_lost_keys) {
  Slide slide = bound_slide(three_steps);
  Element old_title = free_element(100);
  old_title.template_key = "title";
  Element gone = free_element(101);
  gone.template_key = "subtitle";
  Element old_step = free_element(102);
  old_step.template_key = "steps[0].label";
  Element second_title = free_element(103);
  second_title.template_key = "title";
  slide.elements = {free_element(1), old_title, free_element(2), gone, old_step, second_title};

  auto rebuilt = instantiate_template_without_hook(slide, steps_template(), test_theme());
  ASSERT_TRUE(rebuilt) << rebuilt.error().display();
  EXPECT_EQ(keys_of(rebuilt->elements), (std::vector<std::string>{"<free>", "title", "<free>", "steps[0].label",
                                                                  "steps[1].label", "steps[2].label"}));
  EXPECT_EQ(rebuilt->elements[0], free_element(1));
  EXPECT_EQ(rebuilt->elements[2], free_element(2));
  EXPECT_EQ(rebuilt->elements[1].id, old_title.id);
  EXPECT_EQ(rebuilt->elements[3].id, old_step.id);
  EXPECT_EQ(rebuilt->elements[4].id, template_element_id(slide_id, "steps[1].label"));
  // Everything but the elements is the slide's.
  Slide expected = slide;
  expected.elements = rebuilt->elements;
  EXPECT_EQ(*rebuilt, expected);
}

TEST(TemplateInstantiation, new_template_elements_go_after_their_predecessor_or_to_the_back) {
  Slide slide = bound_slide(three_steps);
  slide.elements = {free_element(1)};
  auto rebuilt = instantiate_template_without_hook(slide, steps_template(), test_theme());
  ASSERT_TRUE(rebuilt);
  EXPECT_EQ(keys_of(rebuilt->elements),
            (std::vector<std::string>{"title", "steps[0].label", "steps[1].label", "steps[2].label", "<free>"}));
  // Regenerating the result changes nothing.
  auto again = instantiate_template_without_hook(*rebuilt, steps_template(), test_theme());
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *rebuilt);
}

TEST(TemplateInstantiation, failures_and_their_texts) {
  struct Case {
    std::string name;
    Slide slide;
    Template tmpl;
    std::string expected;
  };
  Slide unbound = bound_slide("{}");
  unbound.template_binding.reset();
  Slide raw = bound_slide("{}");
  raw.template_binding = SlideTemplate(json::Value(std::string("legacy")));
  const Template portrait = template_of("", "", R"({"w":595.28,"h":841.89})", "a4");
  const Template broken =
      template_of("", text_item("a", "x") + "," + text_item("a", "$item.x"), R"({"w":0,"h":1080})", "bad");
  const Case cases[] = {
      {"no binding", unbound, template_of("", ""), "the slide has no interpretable template binding"},
      {"raw binding, even with an invalid template", raw, broken, "the slide has no interpretable template binding"},
      {"portrait template on a landscape slide", bound_slide("{}", 1920, 1080), portrait,
       R"(template "a4" is portrait but slide is landscape)"},
      {"landscape template on a portrait slide", bound_slide("{}", 1080, 1920),
       template_of("", "", R"({"w":1000,"h":1000})", "sq"), R"(template "sq" is landscape but slide is portrait)"},
      {"invalid before orientation; zero width is a problem", bound_slide("{}", 1080, 1920), broken,
       R"(template "bad" is invalid: duplicate template key "a"; element "a": reference "$item.x" is not allowed in this position: use a reference kind this position accepts (deck-v0.md 6.3) or write a literal; template size must be finite and greater than 0 (got width 0, height 1080))"},
  };
  for (const auto& c : cases) {
    auto result = instantiate_template_without_hook(c.slide, c.tmpl, test_theme());
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error().display(), c.expected) << c.name;
  }
  // A square template fits a landscape slide; a 1000 x 1000 one too.
  EXPECT_FALSE(template_orientation_mismatch(template_of("", "", R"({"w":1000,"h":1000})"), 1920, 1080));
  EXPECT_EQ(template_orientation_mismatch(template_of("", "", R"({"w":1000,"h":1000})", "sq"), 1080, 1920),
            (template_error::OrientationMismatch{"sq", true, false}));
}

TEST(TemplateInstantiation, a_template_without_extent_makes_no_element) {
  // Scale factors would be infinite: refused whatever the entry point.
  Template tmpl = template_of("", text_item("a", "x"));
  for (Size size : {Size{0, 1080}, Size{1920, 0}, Size{std::numeric_limits<double>::quiet_NaN(), 1080},
                    Size{std::numeric_limits<double>::infinity(), 1080}}) {
    tmpl.size = size;
    auto checked = check_template_for_slide(tmpl, {}, test_theme(), 1920, 1080, slide_id);
    ASSERT_FALSE(checked);
    ASSERT_TRUE(std::holds_alternative<template_error::Invalid>(checked.error()));
    EXPECT_TRUE(std::holds_alternative<template_problem::InvalidSize>(
        std::get<template_error::Invalid>(checked.error()).problems.back()));
  }
}

// Records what the hook saw, and changes each element's opacity.
class RecordingHook final : public ElementHook {
 public:
  void on_template_element(std::string_view pack, double w, double h, Element& element) override {
    seen.push_back({std::string(pack), w, h, element});
    element.opacity = 0.5f;
  }
  struct Call {
    std::string pack;
    double w, h;
    Element element;
  };
  std::vector<Call> seen;
};

const std::string sales_slot =
    R"("sales":{"type":"data","category":"month","series":["north","south"],"min":1,"max":12})";
const std::string two_months =
    R"({"sales":[{"month":"Jan","north":"12","south":"3"},{"month":"Feb","north":"n/a","south":" 4.5 "}]})";

std::string chart_item(std::string_view key, std::string_view more = "") {
  return item(key, std::string(R"({"type":"chart","data":"$slots.sales","kind":"bars")") + std::string(more) + "}");
}

TEST(TemplateInstantiation, the_hook_sees_elements_before_labels_and_id_carry_over) {
  Slide slide = bound_slide(two_months);
  Element old_chart = free_element(7);
  old_chart.template_key = "c";
  slide.elements = {old_chart};
  auto& binding = *slide.template_binding->binding();
  binding.chart_labels = ChartLabels{ColorRef(std::string("$colors.accent")), "$fonts.mono", ",", true};
  RecordingHook hook;
  auto rebuilt = instantiate_template(slide, template_of(sales_slot, chart_item("c")), test_theme(), hook);
  ASSERT_TRUE(rebuilt) << rebuilt.error().display();
  ASSERT_EQ(hook.seen.size(), 1u);
  const auto& call = hook.seen[0];
  EXPECT_EQ(call.pack, "pack");
  EXPECT_EQ(call.w, 1280);
  EXPECT_EQ(call.h, 720);
  EXPECT_EQ(call.element.id, template_element_id(slide_id, "c"));
  const auto* seen_chart = call.element.kind.as<ChartElement>();
  EXPECT_FALSE(seen_chart->label_color);
  EXPECT_EQ(seen_chart->font_family, "");
  EXPECT_FALSE(seen_chart->series[0].color);

  const Element& made = rebuilt->elements.at(0);
  EXPECT_EQ(made.id, old_chart.id);
  EXPECT_EQ(made.opacity, 0.5f);  // the hook's change is kept
  const auto* chart = made.kind.as<ChartElement>();
  EXPECT_EQ(chart->label_color, (Color{4, 4, 4, 255}));
  EXPECT_EQ(chart->font_family, "Mono");
  EXPECT_EQ(chart->decimal_separator, ",");
  EXPECT_EQ(chart->series[0].color, (Color{4, 4, 4, 255}));  // palette: accent, brand, ...
  EXPECT_EQ(chart->series[1].color, (Color{5, 5, 5, 255}));

  // The hookless form leaves opacity alone.
  auto plain = instantiate_template_without_hook(slide, template_of(sales_slot, chart_item("c")), test_theme());
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->elements.at(0).opacity, 1.0f);
}

TEST(TemplateInstantiation, whole_template_entry_points) {
  const Template tmpl = template_of(sales_slot, chart_item("c") + "," + text_item("t", "x"));
  RecordingHook hook;
  auto elements =
      instantiate_template_elements(tmpl, slots_of(two_months), test_theme(), 960, 540, slide_id, hook, "p");
  ASSERT_TRUE(elements);
  ASSERT_EQ(hook.seen.size(), 2u);
  EXPECT_EQ(hook.seen[1].pack, "p");
  EXPECT_EQ(hook.seen[1].w, 960);
  EXPECT_EQ(elements->at(1).opacity, 0.5f);

  const ChartLabels labels{std::nullopt, "Serif", "", false};
  auto labelled = lay_out_template_with_labels(tmpl, slots_of(two_months), test_theme(), 960, 540, slide_id, labels);
  ASSERT_TRUE(labelled);
  EXPECT_EQ(labelled->at(0).kind.as<ChartElement>()->font_family, "Serif");
  EXPECT_FALSE(labelled->at(0).kind.as<ChartElement>()->label_color);

  auto mismatch = lay_out_template_with_labels(tmpl, {}, test_theme(), 540, 960, slide_id, labels);
  ASSERT_FALSE(mismatch);
  EXPECT_EQ(mismatch.error().display(), R"(template "t" is landscape but slide is portrait)");
}

TEST(TemplateChartLabels, fill_only_what_the_chart_lacks) {
  Element chart_element;
  ChartElement chart;
  chart.label_color = Color{9, 9, 9, 255};
  chart.decimal_separator = ".";
  chart.series.resize(7);
  chart.series[2].color = Color{8, 8, 8, 255};
  chart_element.kind = chart;
  std::vector<Element> elements{free_element(1), chart_element};

  std::vector<Element> untouched = elements;
  apply_chart_labels(ChartLabels{}, untouched, test_theme());
  EXPECT_EQ(untouched, elements);

  apply_chart_labels(ChartLabels{ColorRef(std::string("$colors.accent")), "$fonts.body", ",", true}, elements,
                     test_theme());
  EXPECT_EQ(elements[0], free_element(1));
  const auto* styled = elements[1].kind.as<ChartElement>();
  EXPECT_EQ(styled->label_color, (Color{9, 9, 9, 255}));
  EXPECT_EQ(styled->font_family, "Body");
  EXPECT_EQ(styled->decimal_separator, ".");
  // Palette of the test theme: accent, brand, text (muted falls back to text).
  const std::vector<Color> palette = theme_chart_palette(test_theme());
  ASSERT_EQ(palette.size(), 3u);
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(styled->series[i].color, (i == 2 ? Color{8, 8, 8, 255} : palette[i % 3])) << i;
  }
}

TEST(TemplateDetach, removes_binding_and_keys_only) {
  Slide slide = bound_slide(three_steps);
  auto rebuilt = instantiate_template_without_hook(slide, steps_template(), test_theme());
  ASSERT_TRUE(rebuilt);
  Slide detached = *rebuilt;
  detach_slide_template(detached);
  EXPECT_FALSE(detached.template_binding);
  ASSERT_EQ(detached.elements.size(), rebuilt->elements.size());
  for (std::size_t i = 0; i < detached.elements.size(); ++i) {
    EXPECT_FALSE(detached.elements[i].template_key);
    Element expected = rebuilt->elements[i];
    expected.template_key.reset();
    EXPECT_EQ(detached.elements[i], expected);
  }
  Slide raw = slide;
  raw.template_binding = SlideTemplate(json::Value(1.0));
  detach_slide_template(raw);
  EXPECT_FALSE(raw.template_binding);
}

// ---- Repeat zones -----------------------------------------------------------------------

TEST(TemplateRepeatZone, cells_by_direction_and_gap) {
  struct Case {
    std::string name;
    std::string geometry;
    int records;
    std::string item_transform;
    std::vector<Transform> expected;
  };
  const Case cases[] = {
      {"row, gap 50, fill width",
       R"("zone":[100,100,1000,200],"direction":"row","gap":50)",
       3,
       R"({"x":10,"y":5,"w":"fill","h":20})",
       {{110, 105, 280, 20}, {460, 105, 280, 20}, {810, 105, 280, 20}}},
      {"column, no gap, fill height",
       R"("zone":[0,0,400,300],"direction":"column")",
       4,
       R"({"x":0,"y":5,"w":50,"h":"fill"})",
       {{0, 5, 50, 65}, {0, 80, 50, 65}, {0, 155, 50, 65}, {0, 230, 50, 65}}},
      {"one record fills the zone",
       R"("zone":[0,0,400,300],"direction":"column","gap":30)",
       1,
       R"({"x":0,"y":0,"w":"fill","h":"fill"})",
       {{0, 0, 400, 300}}},
      {"a gap wider than the zone gives negative cells",
       R"("zone":[0,0,100,10],"direction":"row","gap":200)",
       2,
       R"({"x":0,"y":0,"w":"fill","h":10})",
       {{0, 0, -50, 10}, {150, 0, -50, 10}}},
  };
  for (const auto& c : cases) {
    const Template tmpl =
        template_of(steps_slot, zone("steps", text_item("label", "$item.label", "", c.item_transform), c.geometry));
    std::string records;
    for (int i = 0; i < c.records; ++i) records += std::string(i ? "," : "") + R"({"label":"x"})";
    const auto elements = lay_out(tmpl, R"({"steps":[)" + records + "]}");
    ASSERT_EQ(elements.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < elements.size(); ++i) {
      const auto& e = c.expected[i];
      expect_box(elements[i].transform, e.x, e.y, e.w, e.h, c.name + " cell " + std::to_string(i));
      EXPECT_EQ(*elements[i].template_key, "steps[" + std::to_string(i) + "].label");
    }
  }
}

TEST(TemplateRepeatZone, slots_without_records_make_nothing) {
  const Template tmpl = template_of(steps_slot, zone("steps", text_item("label", "x")));
  for (const char* slots : {R"({})", R"({"steps":"text"})", R"({"steps":["a","b"]})", R"({"steps":[]})"}) {
    EXPECT_TRUE(lay_out(tmpl, slots).empty()) << slots;
  }
  // A nested zone is skipped by the layout (validation refuses the template).
  const Template nested =
      template_of(steps_slot, zone("steps", zone("steps", text_item("in", "x")) + "," + text_item("out", "x")));
  const SlotValues values = slots_of(three_steps);
  const Theme theme = test_theme();
  const PlacementContext context{slide_id, 1, 1, values, nested.slots, theme};
  std::vector<Element> out;
  layout_repeat_zone(context, *nested.elements[0].zone(), out);
  EXPECT_EQ(keys_of(out), (std::vector<std::string>{"steps[0].out", "steps[1].out", "steps[2].out"}));
  // A top-level fill dimension places nothing.
  const Template fill = template_of("", text_item("f", "x", "", R"({"x":0,"y":0,"w":"fill","h":10})"));
  place_template_item(context, *fill.elements[0].item(), out);
  EXPECT_EQ(out.size(), 3u);
}

// ---- Building each kind -----------------------------------------------------------------

TEST(TemplateBuild, texts_resolve_or_drop_their_element) {
  const std::string slots =
      R"("subtitle":{"type":"text"},"items":{"type":"list","min":1,"max":3,"item":{"x":{"type":"text"}}})";
  struct Case {
    std::string content;
    std::string values;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"$slots.subtitle", "{}", std::nullopt},
      {"$slots.subtitle", R"({"subtitle":["a"]})", std::nullopt},
      {"$slots.subtitle", R"({"subtitle":""})", ""},
      {"$slots.subtitle", R"({"subtitle":"Sub"})", "Sub"},
      {"Hello", "{}", "Hello"},
      {"", "{}", ""},
  };
  for (const auto& c : cases) {
    const auto elements = lay_out(template_of(slots, text_item("t", c.content)), c.values);
    if (!c.expected) {
      EXPECT_TRUE(elements.empty()) << c.content << " " << c.values;
    } else {
      ASSERT_EQ(elements.size(), 1u) << c.content << " " << c.values;
      EXPECT_EQ(elements[0].kind.as<TextElement>()->content, *c.expected);
    }
  }
  // Theme references and "$item." outside a zone never make an element, even
  // though validation would refuse them first.
  for (const char* content : {"$colors.text", "$fonts.body", "$item.x"}) {
    EXPECT_TRUE(build_unchecked(template_of("", text_item("t", content))).empty()) << content;
  }
}

TEST(TemplateBuild, text_styles_runs_and_paragraphs_follow_the_horizontal_scale) {
  const Template tmpl = template_of(
      R"("name":{"type":"text"},"gone":{"type":"text"})",
      text_item(
          "t", "Hi $slots.name",
          R"(,"font_family":"$fonts.display","color":"$colors.accent","highlight":"$colors.extra.brand","tracking":2,"italic":true,"valign":"bottom","line_height":1.3,)"
          R"("runs":[{"text":"$slots.name","size":20,"tracking":1,"color":"$colors.surface","highlight":null,"weight":"bold"},{"text":"$slots.gone"},{"text":"!","highlight":"$colors.text","underline":true}],)"
          R"("paragraphs":[{"line_spacing":{"points":30}},{"line_spacing":{"proportion":1.5}},{}])"));
  const auto elements = lay_out(tmpl, R"({"name":"Ada"})", 960, 540);
  ASSERT_EQ(elements.size(), 1u);
  const auto& text = *elements[0].kind.as<TextElement>();
  EXPECT_EQ(text.content, "Hi $slots.name");  // only whole texts are references
  EXPECT_EQ(text.font_family, "Disp");
  EXPECT_EQ(text.color, (Color{4, 4, 4, 255}));
  EXPECT_EQ(text.highlight, (Color{5, 5, 5, 255}));
  EXPECT_EQ(text.font_size, 20.0f);
  EXPECT_EQ(text.tracking, 1.0f);
  EXPECT_TRUE(text.italic);
  EXPECT_EQ(text.valign, VAlign::Bottom);
  EXPECT_EQ(text.line_height, 1.3f);
  ASSERT_EQ(text.runs.size(), 2u);
  EXPECT_EQ(text.runs[0].text, "Ada");
  EXPECT_EQ(text.runs[0].size, 10.0f);
  EXPECT_EQ(text.runs[0].tracking, 0.5f);
  EXPECT_EQ(text.runs[0].color, (Color{2, 2, 2, 255}));
  EXPECT_EQ(text.runs[0].highlight, RunHighlight::none());
  EXPECT_EQ(text.runs[0].weight, FontWeight::Bold);
  EXPECT_EQ(text.runs[1].text, "!");
  EXPECT_EQ(text.runs[1].highlight, RunHighlight::of(Color{3, 3, 3, 255}));
  EXPECT_EQ(text.runs[1].underline, true);
  EXPECT_FALSE(text.runs[1].size);
  ASSERT_EQ(text.paragraphs.size(), 3u);
  EXPECT_EQ(text.paragraphs[0].line_spacing, LineSpacing::points(15));
  EXPECT_EQ(text.paragraphs[1].line_spacing, LineSpacing::proportion(1.5f));
  EXPECT_FALSE(text.paragraphs[2].line_spacing);
}

// A size that fits 32 bits in the template but not once scaled stays the
// largest finite value: an infinite one would be saved as null.
TEST(TemplateBuild, scaled_sizes_beyond_32_bits_saturate) {
  const Template tmpl = template_of("", text_item("t", "Hi", R"(,"runs":[{"text":"a","size":3e38,"tracking":-3e38}])"));
  const auto elements = lay_out(tmpl, "{}", 7680, 4320);
  ASSERT_EQ(elements.size(), 1u);
  const auto& text = *elements[0].kind.as<TextElement>();
  ASSERT_EQ(text.runs.size(), 1u);
  EXPECT_EQ(text.runs[0].size, std::numeric_limits<float>::max());
  EXPECT_EQ(text.runs[0].tracking, -std::numeric_limits<float>::max());
  EXPECT_EQ(text.font_size, 160.0f);
}

TEST(TemplateBuild, shapes_images_icons_and_decor) {
  const Template tmpl = template_of(
      R"("photo":{"type":"text"},"nothing":{"type":"text"})",
      item(
          "g",
          R"({"type":"shape","shape":"star","fill":"$colors.text","fill_gradient":{"kind":{"type":"linear","angle":0},"stops":[{"offset":0,"color":[255,0,0,255]},{"offset":1,"color":"$colors.accent"}]},"stroke":{"color":"$colors.surface","width":4},"stroke_dash":[8,2],"shadow":{"color":"$colors.text","blur":10,"dx":2,"dy":-4},"corner_radius":6})") +
          "," +
          item(
              "e",
              R"({"type":"shape","shape":"ellipse","fill":"$colors.text","fill_gradient":{"kind":{"type":"linear","angle":0},"stops":[]}})") +
          "," + item("p", R"({"type":"shape","shape":"cloud","fill":"$colors.accent"})") + "," +
          item(
              "i",
              R"({"type":"image","asset":"$slots.photo","corner_radius":8,"fit":"cover","filter":{"type":"duotone","shadow":"$colors.text","highlight":"$colors.accent"}})") +
          "," + item("j", R"({"type":"image","asset":"$slots.nothing"})") + "," +
          item("n", R"({"type":"icon","name":"star","color":"$colors.accent","stroke_width":3})") + "," +
          item("d", R"({"type":"decor","motif":"dots","color":"$colors.extra.none","stroke_width":2,"density":5})"));
  const auto elements = lay_out(tmpl, R"({"photo":"assets/p.png"})", 960, 540);
  ASSERT_EQ(keys_of(elements), (std::vector<std::string>{"g", "e", "p", "i", "n", "d"}));
  const auto& star = *elements[0].kind.as<ShapeElement>();
  EXPECT_EQ(star.fill, (Color{255, 0, 0, 255}));  // the first stop, not the fill
  EXPECT_EQ(star.fill_gradient->stops[1].color, (Color{4, 4, 4, 255}));
  EXPECT_EQ(star.stroke, (Stroke{{2, 2, 2, 255}, 2}));
  EXPECT_EQ(star.stroke_dash, (std::pair<double, double>{4, 1}));
  EXPECT_EQ(star.shadow, (Shadow{{3, 3, 3, 255}, 5, 1, -2}));
  EXPECT_EQ(star.corner_radius, 3);
  EXPECT_EQ(elements[1].kind.as<ShapeElement>()->fill, (Color{0, 0, 0, 255}));
  EXPECT_EQ(elements[2].kind.as<ShapeElement>()->shape.custom, "cloud");
  EXPECT_EQ(elements[2].kind.as<ShapeElement>()->fill, (Color{4, 4, 4, 255}));
  const auto& image = *elements[3].kind.as<ImageElement>();
  EXPECT_EQ(image.asset, "assets/p.png");
  EXPECT_EQ(image.corner_radius, 4);
  EXPECT_EQ(image.fit, ImageFit::Cover);
  EXPECT_EQ(image.filter, ImageFilter(Duotone{{3, 3, 3, 255}, {4, 4, 4, 255}}));
  EXPECT_EQ(*elements[4].kind.as<IconElement>(), (IconElement{"star", {4, 4, 4, 255}, 1.5}));
  EXPECT_EQ(*elements[5].kind.as<DecorElement>(), (DecorElement{DecorMotif::Dots, {4, 4, 4, 255}, 1, 5}));
}

TEST(TemplateBuild, charts_read_their_data_slot) {
  const std::string slots = sales_slot + R"(,"title":{"type":"text"})";
  const auto elements = lay_out(
      template_of(slots,
                  chart_item("c", R"(,"label_color":"$colors.text","font_family":"$fonts.body","label_size":20)")),
      two_months, 960, 540);
  ASSERT_EQ(elements.size(), 1u);
  const auto& chart = *elements[0].kind.as<ChartElement>();
  EXPECT_EQ(chart.categories, (std::vector<std::string>{"Jan", "Feb"}));
  ASSERT_EQ(chart.series.size(), 2u);
  EXPECT_EQ(chart.series[0].label, "north");
  EXPECT_EQ(chart.series[0].values, (std::vector<double>{12, 0}));
  EXPECT_EQ(chart.series[1].values, (std::vector<double>{3, 4.5}));
  EXPECT_EQ(chart.series[1].stroke_width, 3);
  EXPECT_EQ(chart.label_color, (Color{3, 3, 3, 255}));
  EXPECT_EQ(chart.font_family, "Body");
  EXPECT_EQ(chart.label_size, 20.0f);  // chart sizes are not scaled

  // No element: data naming a text slot, data without the prefix, a data slot without records.
  for (auto [data, values] : {std::pair{"$slots.title", R"({"title":"x"})"}, std::pair{"sales", two_months.c_str()},
                              std::pair{"$slots.sales", R"({"sales":"x"})"}, std::pair{"$slots.sales", "{}"}}) {
    const Template one =
        template_of(slots, item("c", std::string(R"({"type":"chart","kind":"bars","data":")") + data + "\"}"));
    EXPECT_TRUE(build_unchecked(one, values).empty()) << data << " " << values;
  }
  // Zero records give a chart without categories.
  EXPECT_TRUE(
      lay_out(template_of(slots, chart_item("c")), R"({"sales":[]})")[0].kind.as<ChartElement>()->categories.empty());
}

TEST(TemplateBuild, chart_values_read_the_standard_number_form) {
  const std::pair<const char*, double> cases[] = {
      {"12", 12},  {" 3.5 ", 3.5}, {"-1e3", -1000},     {"+2", 2},     {".5", 0.5},      {"7.", 7},
      {"1,5", 0},  {"", 0},        {"abc", 0},          {"1e", 0},     {"++1", 0},       {"+-1", 0},
      {"0x10", 0}, {"nan(1)", 0},  {"1e400", HUGE_VAL}, {"1e-400", 0}, {"\\t42\\n", 42}, {"\\u00a012\\u2003", 12},
  };
  for (auto [text, expected] : cases) {
    const std::string values = std::string(R"({"sales":[{"month":"m","north":")") + text + R"("}]})";
    const auto elements = lay_out(template_of(sales_slot, chart_item("c")), values);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].kind.as<ChartElement>()->series[0].values[0], expected) << text;
  }
  for (const char* text : {"inf", "-Infinity", "NaN"}) {
    const std::string values = std::string(R"({"sales":[{"month":"m","north":")") + text + R"("}]})";
    const double value =
        lay_out(template_of(sales_slot, chart_item("c")), values)[0].kind.as<ChartElement>()->series[0].values[0];
    EXPECT_FALSE(std::isfinite(value)) << text;
  }
}

const std::string table_slots =
    R"("rows":{"type":"list","min":1,"max":5,"item":{"item":{"type":"text"},"value":{"type":"text"}}},)"
    R"("heads":{"type":"text_list","min":1,"max":5},"must":{"type":"text_list","required":true,"min":1,"max":5})";

std::string table_item(std::string_view body) {
  return item("tb", std::string(R"({"type":"table",)") + std::string(body) + "}");
}

std::vector<std::vector<std::string>> texts_of(const TableElement& table) {
  std::vector<std::vector<std::string>> texts;
  for (const auto& row : table.rows) {
    auto& out = texts.emplace_back();
    for (const auto& cell : row) out.push_back(cell.text);
  }
  return texts;
}

TEST(TemplateBuild, tables_take_labels_and_rows) {
  using Rows = std::vector<std::vector<std::string>>;
  const std::string two_rows = R"("rows":[{"item":"a","value":"1"},{"item":"b"}])";
  struct Case {
    std::string name;
    std::string table;
    std::string values;
    std::optional<Rows> expected;
  };
  const Case cases[] = {
      {"list slot, labels from a text list",
       R"("data":"$slots.rows","columns":["item","value"],"labels":"$slots.heads")",
       "{" + two_rows + R"(,"heads":["Item","Value"]})", Rows{{"Item", "Value"}, {"a", "1"}, {"b", ""}}},
      {"label count must equal the columns",
       R"("data":"$slots.rows","columns":["item","value"],"labels":"$slots.heads")",
       "{" + two_rows + R"(,"heads":["A","B","C"]})", std::nullopt},
      {"optional label slot without value: the defaults",
       R"("data":"$slots.rows","columns":["item","value"],"labels":"$slots.heads","labels_default":["D1","D2"])",
       "{" + two_rows + "}", Rows{{"D1", "D2"}, {"a", "1"}, {"b", ""}}},
      {"required label slot without value", R"("data":"$slots.rows","columns":["item","value"],"labels":"$slots.must")",
       "{" + two_rows + "}", std::nullopt},
      {"empty labels of a data table: the column names", R"("data":"$slots.rows","columns":["value","item"])",
       "{" + two_rows + "}", Rows{{"value", "item"}, {"1", "a"}, {"", "b"}}},
      {"header_rows 0 hides the labels", R"("data":"$slots.rows","columns":["item"],"labels":["L"],"header_rows":0)",
       "{" + two_rows + "}", Rows{{"a"}, {"b"}}},
      {"data slot without records", R"("data":"$slots.rows","columns":["item"])", "{}", std::nullopt},
      {"literal rows are copied unresolved", R"("labels":["H1","H2"],"rows":[["$slots.x","y"]])", "{}",
       Rows{{"H1", "H2"}, {"$slots.x", "y"}}},
      {"no labels, no data, no rows", R"("labels":[])", "{}", std::nullopt},
      {"labels text without the prefix", R"("labels":"heads","rows":[["a"]])", "{}", std::nullopt},
      {"labels naming a list slot", R"("labels":"$slots.rows","rows":[["a"]])", "{}", std::nullopt},
      {"label list shorter than min", R"("labels":"$slots.must","rows":[["a"]])", R"({"must":[]})", std::nullopt},
      {"labels of a literal table need not match columns", R"("labels":"$slots.heads","rows":[["a"]])",
       R"({"heads":["x","y","z"]})", Rows{{"x", "y", "z"}, {"a", "", ""}}},
  };
  for (const auto& c : cases) {
    const auto elements = build_unchecked(template_of(table_slots, table_item(c.table)), c.values);
    if (!c.expected) {
      EXPECT_TRUE(elements.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(elements.size(), 1u) << c.name;
    EXPECT_EQ(texts_of(*elements[0].kind.as<TableElement>()), *c.expected) << c.name;
  }
}

TEST(TemplateBuild, table_columns_styles_and_merges) {
  const auto elements = lay_out(
      template_of(
          "",
          table_item(
              R"("labels":["A"],"rows":[["a","b","c"],["d"]],"layout":[{"weight":3,"align":"right"}],)"
              R"("merges":[{"row":1,"col":0,"col_span":2,"row_span":1},{"row":5,"col":0,"col_span":2,"row_span":1}],)"
              R"("header_cols":1,"border":{"color":"$colors.accent","width":2},"header_fill":"$colors.surface",)"
              R"("font_family":"$fonts.mono","font_size":20,"cell_padding":10,"row_weights":[1,2,3])")),
      "{}", 960, 540);
  ASSERT_EQ(elements.size(), 1u);
  const auto& table = *elements[0].kind.as<TableElement>();
  EXPECT_EQ(table.columns, (std::vector<Column>{{3, TextAlign::Right}, {1, TextAlign::Left}, {1, TextAlign::Left}}));
  EXPECT_EQ(texts_of(table), (std::vector<std::vector<std::string>>{{"A", "", ""}, {"a", "b", "c"}, {"d", "", ""}}));
  EXPECT_EQ(table.rows[1][0].col_span, 2u);
  EXPECT_TRUE(table.rows[1][1].covered);
  EXPECT_EQ(table.header_rows, 1u);
  EXPECT_EQ(table.header_cols, 1u);
  EXPECT_EQ(table.border, (Stroke{{4, 4, 4, 255}, 1}));
  EXPECT_EQ(table.header_fill, (Color{2, 2, 2, 255}));
  EXPECT_FALSE(table.body_fill);
  EXPECT_EQ(table.text_color, (Color{3, 3, 3, 255}));  // the theme's text colour by default
  EXPECT_EQ(table.font_family, "Mono");
  EXPECT_EQ(table.font_size, 10.0f);
  EXPECT_EQ(table.cell_padding, 5);
  EXPECT_EQ(table.row_weights, (std::vector<double>{1, 2, 3}));
}

TEST(TemplateBuild, a_table_beyond_the_cell_limit_is_left_out) {
  std::string records;
  for (int i = 0; i < 60'000; ++i) records += std::string(i ? "," : "") + R"({"item":"x"})";
  const auto elements =
      lay_out(template_of(R"("rows":{"type":"list","min":1,"max":100000,"item":{"item":{"type":"text"}}})",
                          table_item(R"("data":"$slots.rows","columns":["item","item"])")),
              R"({"rows":[)" + records + "]}");
  EXPECT_TRUE(elements.empty());
}

}  // namespace
}  // namespace lumivale::core
