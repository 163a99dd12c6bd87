// Walks over template elements and range edits of template text runs.
#include <gtest/gtest.h>

#include <cmath>

#include "lumivale/core/model/json/template_json.hpp"

namespace lumivale::core {
namespace {

std::vector<TemplateElement> elements_from(std::string_view text) {
  auto elements = json::from_text<std::vector<TemplateElement>>(text);
  EXPECT_TRUE(elements) << elements.error().display() << "\n" << text;
  return elements ? *elements : std::vector<TemplateElement>{};
}

std::string text_item(std::string_view key, std::string_view rest) {
  return std::string(R"({"key":")") + std::string(key) +
         R"(","transform":[0,0,10,10],"kind":{"type":"text","font_size":12,"weight":"regular","align":"left",)" +
         std::string(rest) + "}}";
}

TEST(TemplateReference, replaces_whole_contents_and_run_texts_at_any_depth) {
  auto elements = elements_from(
      "[" +
      text_item(
          "a",
          R"("content":"$slots.title","font_family":"F","color":"$colors.text","runs":[{"text":"$slots.title","italic":true},{"text":"Hello $slots.title"}])") +
      "," + text_item("b", R"("content":"Hello $slots.title","font_family":"F","color":"$colors.text")") +
      R"(,{"key":"i","transform":[0,0,1,1],"kind":{"type":"icon","name":"$slots.title","color":"$colors.text"}})" +
      R"(,{"repeat":{"slot":"s","zone":[0,0,1,1],"direction":"row","elements":[)" +
      text_item("c", R"("content":"$slots.title","font_family":"$slots.title","color":"$slots.title")") + "]}}]");
  ASSERT_EQ(elements.size(), 4u);
  auto expected = json::to_text(elements);
  replace_template_reference(elements, "$slots.title", "Title");
  for (std::string_view change : {R"("content":"$slots.title")", R"("text":"$slots.title")"}) {
    std::string replaced(change);
    replaced.replace(replaced.find("$slots.title"), 12, "Title");
    for (auto at = expected.find(change); at != std::string::npos; at = expected.find(change)) {
      expected.replace(at, change.size(), replaced);
    }
  }
  // Contents and run texts only: families, colours and other kinds keep the reference.
  EXPECT_EQ(json::to_text(elements), expected);
  EXPECT_NE(expected.find(R"("font_family":"$slots.title")"), std::string::npos);
  EXPECT_NE(expected.find(R"("name":"$slots.title")"), std::string::npos);
  EXPECT_NE(expected.find(R"("content":"Hello $slots.title")"), std::string::npos);

  replace_template_reference(elements, "Title", "");
  const auto& text = std::get<TemplateText>(elements[0].item()->kind);
  EXPECT_EQ(text.content, "");
  EXPECT_EQ(text.runs[0].text, "");
}

TEST(TemplateLiteralStyles, literal_colours_and_families_by_item) {
  const std::string red = R"({"r":255,"g":0,"b":0,"a":255})";
  const std::string blue = R"({"r":0,"g":0,"b":255,"a":255})";
  struct Case {
    std::string element;
    std::vector<LiteralStyle> expected;
  };
  const Case cases[] = {
      {text_item("t", R"("content":"x","font_family":"$fonts.body","color":)" + red), {{"t", red}}},
      {text_item("t", R"("content":"x","font_family":"","color":"$colors.text","highlight":)" + blue),
       {{"t", blue}, {"t", ""}}},
      {text_item("t",
                 R"("content":"x","font_family":"Georgia","color":"red","runs":[{"text":"x","color":)" + red + "}]"),
       {{"t", "Georgia"}}},
      {R"({"key":"s","transform":[0,0,1,1],"kind":{"type":"shape","shape":"rectangle","fill":)" + red +
           R"(,"fill_gradient":{"kind":{"type":"linear","angle":0},"stops":[[0,)" + blue +
           R"(],[0.5,"$colors.accent"],[1,)" + red + R"(]]},"stroke":{"color":)" + blue +
           R"(,"width":1},"shadow":{"color":)" + red + R"(,"blur":1,"dx":0,"dy":0}}})",
       {{"s", red}, {"s", blue}, {"s", red}, {"s", blue}, {"s", red}}},
      {R"({"key":"s","transform":[0,0,1,1],"kind":{"type":"shape","shape":"rectangle","fill":"$colors.accent"}})", {}},
      {R"({"key":"p","transform":[0,0,1,1],"kind":{"type":"image","asset":"a","filter":{"type":"duotone","shadow":)" +
           red + R"(,"highlight":)" + blue + "}}}",
       {{"p", red}, {"p", blue}}},
      {R"({"key":"p","transform":[0,0,1,1],"kind":{"type":"image","asset":"a","filter":{"type":"grayscale"}}})", {}},
      {R"({"key":"c","transform":[0,0,1,1],"kind":{"type":"chart","data":"$slots.d","kind":"bars","label_color":)" +
           red + "}}",
       {{"c", red}}},
      {R"({"key":"c","transform":[0,0,1,1],"kind":{"type":"chart","data":"$slots.d","kind":"bars","font_family":"Verdana"}})",
       {{"c", "Verdana"}}},
      {R"({"key":"c","transform":[0,0,1,1],"kind":{"type":"chart","data":"$slots.d","kind":"bars","font_family":"$fonts.mono"}})",
       {}},
      {R"({"key":"d","transform":[0,0,1,1],"kind":{"type":"decor","motif":"dots","color":)" + red + "}}", {{"d", red}}},
      {R"({"key":"i","transform":[0,0,1,1],"kind":{"type":"icon","name":"star","color":"$colors.extra.brand"}})", {}},
      {R"({"key":"g","transform":[0,0,1,1],"kind":{"type":"table","border":{"color":)" + red +
           R"(,"width":1},"header_fill":"$colors.accent","body_fill":)" + blue + R"(,"text_color":)" + red +
           R"(,"header_text_color":)" + blue + R"(,"font_family":"$fonts.body"}})",
       {{"g", red}, {"g", blue}, {"g", red}, {"g", blue}}},
      {R"({"key":"g","transform":[0,0,1,1],"kind":{"type":"table"}})", {}},
      {R"({"key":"g","transform":[0,0,1,1],"kind":{"type":"table","font_family":""}})", {{"g", ""}}},
      // A zone gives its items' pairs under the items' own keys.
      {std::string(R"({"repeat":{"slot":"steps","zone":[0,0,1,1],"direction":"row","elements":[)") +
           R"({"key":"a","transform":[0,0,1,1],"kind":{"type":"decor","motif":"dots","color":)" + red + "}}," +
           text_item("b", R"("content":"x","font_family":"Inter","color":"$colors.text")") + "]}}",
       {{"a", red}, {"b", "Inter"}}},
  };
  for (const auto& c : cases) {
    auto element = json::from_text<TemplateElement>(c.element);
    ASSERT_TRUE(element) << element.error().display() << "\n" << c.element;
    std::vector<LiteralStyle> out{{"before", "kept"}};
    collect_literal_styles(*element, out);
    std::vector<LiteralStyle> expected{{"before", "kept"}};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(out, expected) << c.element;
  }
}

TEST(TemplateFontFamilies, literal_families_of_texts_and_tables) {
  auto elements = elements_from(
      "[" + text_item("a", R"("content":"x","font_family":"Georgia","color":"$colors.text")") +
      R"(,{"key":"t","transform":[0,0,1,1],"kind":{"type":"table","font_family":"$fonts.body"}})" +
      R"(,{"key":"c","transform":[0,0,1,1],"kind":{"type":"chart","data":"$slots.d","kind":"bars","font_family":"Verdana"}})" +
      R"(,{"repeat":{"slot":"s","zone":[0,0,1,1],"direction":"row","elements":[)" +
      text_item("b", R"("content":"x","font_family":"Georgia","color":"$colors.text")") + "," +
      text_item("c", R"("content":"x","font_family":"","color":"$colors.text")") + "]}}]");
  std::set<std::string> families;
  collect_template_font_families(elements, families);
  EXPECT_EQ(families, (std::set<std::string>{"Georgia"}));

  auto more = elements_from("[" + text_item("a", R"("content":"x","font_family":"Verdana","color":"$colors.text")") +
                            "," + text_item("b", R"("content":"x","font_family":"Arial","color":"$colors.text")") +
                            "," + text_item("c", R"("content":"x","font_family":"Verdana","color":"$colors.text")") +
                            "," + text_item("d", R"("content":"x","font_family":"$fonts","color":"$colors.text")") +
                            "," + text_item("e", R"("content":"x","font_family":" ","color":"$colors.text")") + "]");
  std::set<std::string> held{"Georgia"};
  collect_template_font_families(more, held);
  EXPECT_EQ(held, (std::set<std::string>{" ", "$fonts", "Arial", "Georgia", "Verdana"}));
}

std::vector<TemplateRun> runs_from(std::string_view text) {
  auto runs = json::from_text<std::vector<TemplateRun>>(text);
  EXPECT_TRUE(runs) << runs.error().display();
  return runs ? *runs : std::vector<TemplateRun>{};
}

TEST(TemplateRuns, replace_range) {
  struct Case {
    std::string_view runs;
    std::string_view old_text;
    std::size_t start;
    std::size_t end;
    std::string_view inserted;
    std::string_view expected;
  };
  const Case cases[] = {
      // The emptied middle run goes and the two italic runs join.
      {R"([{"text":"ab","italic":true},{"text":"cd"},{"text":"ef","italic":true}])", "abcdef", 2, 4, "",
       R"([{"text":"abef","italic":true}])"},
      // Only an unstyled run is left: the text's own style covers it all.
      {R"([{"text":"ab"},{"text":"cd","weight":"bold"}])", "abcd", 2, 4, "", "[]"},
      // An insertion goes to the run before the caret, at 0 to the first run.
      {R"([{"text":"ab","italic":true},{"text":"cd"}])", "abcd", 0, 0, "X",
       R"([{"text":"Xab","italic":true},{"text":"cd"}])"},
      {R"([{"text":"ab","italic":true},{"text":"cd"}])", "abcd", 2, 2, "X",
       R"([{"text":"abX","italic":true},{"text":"cd"}])"},
      {R"([{"text":"ab"},{"text":"cd","weight":"bold"}])", "abcd", 4, 4, "Z",
       R"([{"text":"ab"},{"text":"cdZ","weight":"bold"}])"},
      {R"([{"text":""},{"text":"ab","italic":true}])", "ab", 0, 0, "X", R"([{"text":"Xab","italic":true}])"},
      // A replacement goes to the run holding the first replaced byte.
      {R"([{"text":"ab","italic":true},{"text":"cd","weight":"bold"}])", "abcd", 1, 3, "XY",
       R"([{"text":"aXY","italic":true},{"text":"d","weight":"bold"}])"},
      {R"([{"text":"ab","italic":true},{"text":"cd","weight":"bold"}])", "abcd", 0, 4, "new",
       R"([{"text":"new","italic":true}])"},
      // Highlight absent and highlight none are different styles.
      {R"([{"text":"ab"},{"text":"cd","highlight":null}])", "abcd", 0, 1, "A",
       R"([{"text":"Ab"},{"text":"cd","highlight":null}])"},
      {R"([{"text":"ab","color":"$colors.text"},{"text":"cd","color":"$colors.text"}])", "abcd", 1, 1, "",
       R"([{"text":"abcd","color":"$colors.text"}])"},
      {R"([{"text":"ab","color":"$colors.text"},{"text":"cd","color":[0,0,0,255]}])", "abcd", 1, 1, "",
       R"([{"text":"ab","color":"$colors.text"},{"text":"cd","color":{"r":0,"g":0,"b":0,"a":255}}])"},
      {"[]", "", 0, 0, "lost", "[]"},
      // Arguments that do not fit the runs change nothing.
      {R"([{"text":"ab","italic":true}])", "ab", 2, 1, "X", R"([{"text":"ab","italic":true}])"},
      {R"([{"text":"ab","italic":true}])", "ab", 1, 3, "X", R"([{"text":"ab","italic":true}])"},
      {R"([{"text":"ab","italic":true}])", "ax", 0, 1, "X", R"([{"text":"ab","italic":true}])"},
      {R"([{"text":"ab","italic":true}])", "abc", 0, 1, "X", R"([{"text":"ab","italic":true}])"},
      {R"([{"text":"\u00e9t\u00e9","italic":true}])", "\xC3\xA9t\xC3\xA9", 1, 3, "X",
       R"([{"text":"été","italic":true}])"},
      {R"([{"text":"\u00e9t\u00e9","italic":true}])", "\xC3\xA9t\xC3\xA9", 2, 3, "X",
       R"([{"text":"éXé","italic":true}])"},
  };
  for (const auto& c : cases) {
    auto runs = runs_from(c.runs);
    runs_replace_range(runs, c.old_text, c.start, c.end, c.inserted);
    EXPECT_EQ(json::to_text(runs), c.expected) << c.runs << " " << c.start << ".." << c.end;
  }
}

TEST(TemplateRuns, same_style_compares_every_field_but_the_text) {
  const TemplateRun base{.text = "a", .italic = true, .color = ColorRef(std::string("$colors.text")), .size = 12.0f};
  auto with = [&](auto change) {
    TemplateRun run = base;
    change(run);
    return run;
  };
  EXPECT_TRUE(same_template_run_style(base, with([](TemplateRun& r) { r.text = "other"; })));
  EXPECT_FALSE(same_template_run_style(base, with([](TemplateRun& r) { r.italic = false; })));
  EXPECT_FALSE(same_template_run_style(base, with([](TemplateRun& r) { r.italic.reset(); })));
  EXPECT_FALSE(same_template_run_style(base, with([](TemplateRun& r) { r.weight = FontWeight::Regular; })));
  EXPECT_FALSE(same_template_run_style(base, with([](TemplateRun& r) { r.color = ColorRef(Color{0, 0, 0, 255}); })));
  EXPECT_FALSE(
      same_template_run_style(base, with([](TemplateRun& r) { r.color = ColorRef(std::string("$colors.accent")); })));
  EXPECT_FALSE(same_template_run_style(base, with([](TemplateRun& r) { r.tracking = 0.0f; })));
  EXPECT_FALSE(same_template_run_style(base, with([](TemplateRun& r) { r.underline = false; })));
  EXPECT_FALSE(same_template_run_style(base, with([](TemplateRun& r) { r.highlight = TemplateRunHighlight::none(); })));
  auto highlighted = with([](TemplateRun& r) { r.highlight = TemplateRunHighlight::of(Color{1, 2, 3, 4}); });
  EXPECT_TRUE(same_template_run_style(highlighted, with([](TemplateRun& r) {
                                        r.highlight = TemplateRunHighlight::of(Color{1, 2, 3, 4});
                                      })));
  EXPECT_FALSE(same_template_run_style(highlighted, with([](TemplateRun& r) {
                                         r.highlight = TemplateRunHighlight::of(Color{1, 2, 3, 5});
                                       })));
  auto nan = with([](TemplateRun& r) { r.size = std::nanf(""); });
  EXPECT_FALSE(same_template_run_style(nan, nan));
}

}  // namespace
}  // namespace lumivale::core
