// Template validation: which problems a template has, in which order, and how
// they read.
#include "lumivale/core/templates/template_validation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/core/templates/template_instantiate.hpp"
#include "template_test_support.hpp"

namespace lumivale::core {
namespace {

using namespace template_testing;

std::vector<std::string> problem_texts(const Template& tmpl) {
  std::vector<std::string> texts;
  for (const auto& problem : validate_template(tmpl)) texts.push_back(problem.display());
  return texts;
}

const std::string list_slot =
    R"("cards":{"type":"list","min":1,"max":4,"item":{"title":{"type":"text"},"n":{"type":"text"}}})";
const std::string text_slot = R"("title":{"type":"text","required":true})";
const std::string data_slot = R"("sales":{"type":"data","category":"month","series":["north"],"min":1,"max":12})";
const std::string labels_slot = R"("heads":{"type":"text_list","min":1,"max":3})";
const std::string all_slots = list_slot + "," + text_slot + "," + data_slot + "," + labels_slot;

std::string chart(std::string_view data, std::string_view more = "", std::string_view key = "c") {
  return item(key, std::string(R"({"type":"chart","data":")") + std::string(data) + R"(","kind":"bars")" +
                       std::string(more) + "}");
}
std::string table(std::string_view body, std::string_view key = "tb") {
  return item(key, std::string(R"({"type":"table",)") + std::string(body) + "}");
}
std::string shape(std::string_view fill, std::string_view key = "s") {
  return item(key, std::string(R"({"type":"shape","shape":"rectangle","fill":)") + std::string(fill) + "}");
}

struct Case {
  std::string name;
  std::string slots;
  std::string elements;
  std::vector<std::string> expected;
};

TEST(TemplateValidation, one_row_per_problem) {
  const Case cases[] = {
      {"valid: nothing at all", "", "", {}},
      {"valid: every reference kind in its place",
       all_slots,
       text_item("t", "$slots.title",
                 R"(,"runs":[{"text":"$slots.title","color":"$colors.extra.brand-2","highlight":"$colors.muted"}])") +
           "," + zone("cards", text_item("title", "$item.title")) + "," + chart("$slots.sales") + "," +
           table(
               R"("data":"$slots.cards","columns":["title","n"],"labels":"$slots.heads","labels_default":["A","B"])") +
           "," + text_item("short", "$item", R"(,"font_family":"Sora")"),
       {}},
      {"SlotBounds: min 0, max below min; a text slot never",
       R"("a":{"type":"list","min":0,"max":3,"item":{}},"b":{"type":"text_list","min":3,"max":2},"c":{"type":"text"},"d":{"type":"data","category":"m","series":["x"],"min":1,"max":0})",
       "",
       {R"(slot "a": bounds must satisfy 1 <= min <= max (got min 0, max 3))",
        R"(slot "b": bounds must satisfy 1 <= min <= max (got min 3, max 2))",
        R"(slot "d": bounds must satisfy 1 <= min <= max (got min 1, max 0))"}},
      {"ItemFieldNotText, after the bounds, fields in name order",
       R"("l":{"type":"list","min":0,"max":1,"item":{"z":{"type":"text_list","min":1,"max":1},"a":{"type":"data","category":"c","series":["s"],"min":1,"max":1},"m":{"type":"text"}}})",
       "",
       {R"(slot "l": bounds must satisfy 1 <= min <= max (got min 0, max 1))",
        R"(slot "l": item field "a" must be of type text)", R"(slot "l": item field "z" must be of type text)"}},
      {"DataCategoryEmpty then DataNoSeries",
       R"("d":{"type":"data","category":"","series":[],"min":1,"max":2})",
       "",
       {R"(data slot "d": the category column name must not be empty)",
        R"(data slot "d": at least one serie column is required)"}},
      {"RepeatUndefinedSlot, and its $item texts do not resolve",
       "",
       zone("ghost", text_item("t", "$item.title")),
       {R"(repeated zone references unknown slot "ghost")",
        R"(element "t": reference "$item.title" does not resolve: declare the slot, item field or theme role it names, or write a literal)"}},
      {"RepeatNotList",
       text_slot,
       zone("title", text_item("t", "x")),
       {R"(repeated zone references slot "title" which is not a list)"}},
      {"NestedRepeat names the outer slot; the inner zone adds nothing",
       list_slot,
       zone("cards", zone("ghost", text_item("t", "$colors.text"))),
       {R"(repeated zone on slot "cards" contains a nested repeated zone)"}},
      {"DuplicateKey: full keys, a zone key does not collide with a top-level one",
       list_slot,
       text_item("title", "a") + "," + text_item("title", "b") + "," +
           zone("cards", text_item("title", "$item.title") + "," + text_item("title", "$item.n")),
       {R"(duplicate template key "title")", R"(duplicate template key "cards[*].title")"}},
      {"FillOutsideRepeat at top level; fill inside a zone is fine",
       list_slot,
       text_item("wide", "x", "", R"({"x":0,"y":0,"w":"fill","h":10})") + "," +
           zone("cards", text_item("in", "x", "", R"({"x":5,"y":0,"w":"fill","h":"fill"})")),
       {R"(element "wide": "fill" dimensions are only allowed inside a repeated zone)"}},
      {"UnresolvedReference: colour, font and slot references naming nothing",
       list_slot,
       shape(R"("$colors.extra.")") + "," + shape(R"("$colors.Accent")", "s2") + "," +
           shape(R"("$colors.extra.Brand")", "s3") + "," + text_item("f", "x", R"(,"font_family":"$fonts.heading")") +
           "," + text_item("m", "$slots.missing") + "," + zone("cards", text_item("i", "$item.absent")),
       {R"(element "s": reference "$colors.extra." does not resolve: declare the slot, item field or theme role it names, or write a literal)",
        R"(element "s2": reference "$colors.Accent" does not resolve: declare the slot, item field or theme role it names, or write a literal)",
        R"(element "s3": reference "$colors.extra.Brand" does not resolve: declare the slot, item field or theme role it names, or write a literal)",
        R"(element "f": reference "$fonts.heading" does not resolve: declare the slot, item field or theme role it names, or write a literal)",
        R"(element "m": reference "$slots.missing" does not resolve: declare the slot, item field or theme role it names, or write a literal)",
        R"(element "i": reference "$item.absent" does not resolve: declare the slot, item field or theme role it names, or write a literal)"}},
      {"ReferenceNotAllowed: each reference kind in a position that refuses it",
       list_slot + "," + text_slot,
       shape(R"("$slots.title")") + "," + text_item("l", "$slots.cards") + "," + text_item("i", "$item.title") + "," +
           text_item("c", "$colors.text") + "," + text_item("f", "x", R"(,"font_family":"$slots.title")"),
       {R"(element "s": reference "$slots.title" is not allowed in this position: use a reference kind this position accepts (deck-v0.md 6.3) or write a literal)",
        R"(element "l": reference "$slots.cards" is not allowed in this position: use a reference kind this position accepts (deck-v0.md 6.3) or write a literal)",
        R"(element "i": reference "$item.title" is not allowed in this position: use a reference kind this position accepts (deck-v0.md 6.3) or write a literal)",
        R"(element "c": reference "$colors.text" is not allowed in this position: use a reference kind this position accepts (deck-v0.md 6.3) or write a literal)",
        R"(element "f": reference "$slots.title" is not allowed in this position: use a reference kind this position accepts (deck-v0.md 6.3) or write a literal)"}},
      {"NotAColor quotes the token with escapes",
       "",
       shape(R"("red")") + "," + shape(R"("#FF0000")", "s2") + "," + shape(R"("a\"b\tc\\")", "s3"),
       {R"(element "s": "red" is not a color literal or a $colors.* token)",
        R"(element "s2": "#FF0000" is not a color literal or a $colors.* token)",
        R"(element "s3": "a\"b\tc\\" is not a color literal or a $colors.* token)"}},
      {"ScatterFromData even from a data slot",
       data_slot,
       chart("$slots.sales", R"(,"kind":"scatter")"),
       {R"(chart "c" is a scatter plot and cannot be fed from a data slot (x,y pairs are not expressible))"}},
      {"chart data: empty, unknown, not a data slot",
       text_slot,
       chart("") + "," + chart("$slots.nope", "", "c2") + "," + chart("$slots.title", "", "c3"),
       {R"(element "c": reference "" is not allowed in this position: use a reference kind this position accepts (deck-v0.md 6.3) or write a literal)",
        R"(element "c2": reference "$slots.nope" does not resolve: declare the slot, item field or theme role it names, or write a literal)",
        R"(element "c3": reference "$slots.title" is not allowed in this position: use a reference kind this position accepts (deck-v0.md 6.3) or write a literal)"}},
      {"TableSlotNotList",
       text_slot,
       table(R"("data":"$slots.title","columns":["a"])"),
       {R"(table "tb" references "$slots.title" which is not a list slot)"}},
      {"TableNoColumns",
       list_slot,
       table(R"("data":"$slots.cards")"),
       {R"(table "tb" reads a slot but declares no column)"}},
      {"TableMissingColumn, column by column",
       list_slot,
       table(R"("data":"$slots.cards","columns":["x","title","y"])"),
       {R"(table "tb" reads column "x", missing from the fields of slot "cards")",
        R"(table "tb" reads column "y", missing from the fields of slot "cards")"}},
      {"TableLabelCount: list labels, then labels_default of a slot reference",
       list_slot + "," + labels_slot,
       table(R"("data":"$slots.cards","columns":["title","n","title"],"labels":["A","B"])") + "," +
           table(R"("data":"$slots.cards","columns":["title","n"],"labels":"$slots.heads","labels_default":["A"])",
                 "tb2"),
       {R"(table "tb" declares 2 labels for 3 columns)", R"(table "tb2" declares 1 labels for 2 columns)"}},
      {"a literal table skips data and counts but checks its label reference and colours",
       text_slot,
       table(R"("labels":"$slots.title","labels_default":["A","B","C"],"header_fill":"blue","font_family":"$fonts.x")"),
       {R"(element "tb": reference "$slots.title" is not allowed in this position: use a reference kind this position accepts (deck-v0.md 6.3) or write a literal)",
        R"(element "tb": "blue" is not a color literal or a $colors.* token)",
        R"(element "tb": reference "$fonts.x" does not resolve: declare the slot, item field or theme role it names, or write a literal)"}},
      {"table data without the prefix, labels without the prefix",
       "",
       table(R"("data":"cards","columns":["a"],"labels":"heads")"),
       {R"(element "tb": reference "cards" is not allowed in this position: use a reference kind this position accepts (deck-v0.md 6.3) or write a literal)",
        R"(element "tb": reference "heads" is not allowed in this position: use a reference kind this position accepts (deck-v0.md 6.3) or write a literal)"}},
  };
  for (const auto& c : cases) {
    const Template tmpl = template_of(c.slots, c.elements);
    EXPECT_EQ(problem_texts(tmpl), c.expected) << c.name;
    // Laying the template out is refused with all of them.
    auto laid_out = check_template_for_slide(tmpl, {}, default_theme(), 1920, 1080, SlideId{});
    if (c.expected.empty()) {
      EXPECT_TRUE(laid_out) << c.name;
      continue;
    }
    ASSERT_FALSE(laid_out) << c.name;
    std::string joined;
    for (const auto& text : c.expected) joined += (joined.empty() ? "" : "; ") + text;
    EXPECT_EQ(laid_out.error().display(), R"(template "t" is invalid: )" + joined) << c.name;
  }
}

TEST(TemplateValidation, fields_of_each_kind_are_checked_in_order) {
  const std::string bad = R"("bad")";
  const Case cases[] = {
      {"text: content, font, colour, highlight, then each run's text, colour, highlight",
       "",
       text_item(
           "t", "$fonts.body",
           R"(,"font_family":"$colors.text","color":"c1","highlight":"c2","runs":[{"text":"$colors.x","color":"c3","highlight":"c4"},{"text":"ok","highlight":null}])"),
       {"ReferenceNotAllowed $fonts.body", "ReferenceNotAllowed $colors.text", "NotAColor c1", "NotAColor c2",
        "ReferenceNotAllowed $colors.x", "NotAColor c3", "NotAColor c4"}},
      {"shape: fill, gradient stops, stroke, shadow",
       "",
       item(
           "s",
           R"({"type":"shape","shape":"rectangle","fill":"c1","fill_gradient":{"kind":{"type":"linear","angle":0},"stops":[{"offset":0,"color":"c2"},{"offset":1,"color":"c3"}]},"stroke":{"color":"c4","width":1},"shadow":{"color":"c5","blur":1,"dx":0,"dy":0}})"),
       {"NotAColor c1", "NotAColor c2", "NotAColor c3", "NotAColor c4", "NotAColor c5"}},
      {"image: asset, then duotone shadow and highlight",
       "",
       item("i",
            R"({"type":"image","asset":"$item.photo","filter":{"type":"duotone","shadow":"c1","highlight":"c2"}})"),
       {"ReferenceNotAllowed $item.photo", "NotAColor c1", "NotAColor c2"}},
      {"decor and icon",
       "",
       item("d", R"({"type":"decor","motif":"dots","color":"c1"})") + "," +
           item("n", R"({"type":"icon","name":"$slots.icon","color":"c2"})"),
       {"NotAColor c1", "UnresolvedReference $slots.icon", "NotAColor c2"}},
      {"chart: kind, data, label colour, font",
       "",
       chart("x", R"(,"kind":"scatter","label_color":"c1","font_family":"$item.f")"),
       {"ScatterFromData", "ReferenceNotAllowed x", "NotAColor c1", "ReferenceNotAllowed $item.f"}},
      {"table colours: border, header fill, body fill, text, header text",
       "",
       table(
           R"("border":{"color":"c1","width":1},"header_fill":"c2","body_fill":"c3","text_color":"c4","header_text_color":"c5")"),
       {"NotAColor c1", "NotAColor c2", "NotAColor c3", "NotAColor c4", "NotAColor c5"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> found;
    for (const auto& problem : validate_template(template_of(c.slots, c.elements))) {
      namespace tp = template_problem;
      if (const auto* p = std::get_if<tp::NotAColor>(&problem))
        found.push_back("NotAColor " + p->token);
      else if (const auto* r = std::get_if<tp::ReferenceNotAllowed>(&problem))
        found.push_back("ReferenceNotAllowed " + r->reference);
      else if (const auto* u = std::get_if<tp::UnresolvedReference>(&problem))
        found.push_back("UnresolvedReference " + u->reference);
      else if (std::holds_alternative<tp::ScatterFromData>(problem))
        found.push_back("ScatterFromData");
      else
        found.push_back("other: " + problem.display());
    }
    EXPECT_EQ(found, c.expected) << c.name;
  }
}

TEST(TemplateValidation, position_checks_accept_literals_and_short_texts) {
  std::vector<TemplateProblem> problems;
  for (const char* family : {"", "Inter", "$font", "$fonts.body", "$fonts.mono", "$fonts.display", "Sora Variable"}) {
    check_font_token(family, "k", problems);
  }
  for (const char* color : {"$colors.accent", "$colors.background", "$colors.extra.brand", "$colors.extra.a-b"}) {
    check_color_token(ColorRef(std::string(color)), "k", problems);
  }
  check_color_token(ColorRef(Color{1, 2, 3, 4}), "k", problems);
  for (const char* text : {"", "$slot", "$item", "plain words", "assets/a.png", "$ slots.x"}) {
    check_text_reference({}, text, "k", std::nullopt, problems);
  }
  EXPECT_TRUE(problems.empty()) << problems.front().display();
}

TEST(TemplateValidation, size_must_be_finite_and_positive) {
  // A zero extent would make every scale factor to a slide infinite.
  for (const char* size : {R"({"w":0,"h":1080})", R"({"w":1920,"h":0})", R"({"w":-1920,"h":1080})"}) {
    const auto problems = validate_template(template_of("", text_item("a", "x"), size));
    ASSERT_EQ(problems.size(), 1u) << size;
    EXPECT_TRUE(std::holds_alternative<template_problem::InvalidSize>(problems[0])) << size;
  }
  Template tmpl = template_of("", text_item("a", "x"));
  tmpl.size.w = std::numeric_limits<double>::quiet_NaN();
  tmpl.size.h = std::numeric_limits<double>::infinity();
  EXPECT_EQ(problem_texts(tmpl),
            std::vector<std::string>{"template size must be finite and greater than 0 (got width nan, height inf)"});
  // Listed after every other problem.
  tmpl = template_of(R"("a":{"type":"text_list","min":0,"max":1})", "", R"({"w":0,"h":0})");
  EXPECT_EQ(problem_texts(tmpl),
            (std::vector<std::string>{R"(slot "a": bounds must satisfy 1 <= min <= max (got min 0, max 1))",
                                      "template size must be finite and greater than 0 (got width 0, height 0)"}));
}

TEST(TemplateError, display_texts) {
  namespace te = template_error;
  const std::vector<TemplateProblem> two{template_problem::DuplicateKey{"a"}, template_problem::TableNoColumns{"t"}};
  const std::pair<TemplateError, std::string> cases[] = {
      {te::Invalid{"intro", two},
       R"(template "intro" is invalid: duplicate template key "a"; table "t" reads a slot but declares no column)"},
      {te::Invalid{"one", {template_problem::RepeatNotList{"x"}}},
       R"(template "one" is invalid: repeated zone references slot "x" which is not a list)"},
      {te::OrientationMismatch{"a4", false, true}, R"(template "a4" is portrait but slide is landscape)"},
      {te::OrientationMismatch{"wide", true, false}, R"(template "wide" is landscape but slide is portrait)"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(error.display(), text);
  EXPECT_EQ(two[0].debug(), R"(DuplicateKey(duplicate template key "a"))");
  EXPECT_EQ(two[1].debug(), R"(TableNoColumns(table "t" reads a slot but declares no column))");
  EXPECT_EQ(TemplateProblem(template_problem::InvalidSize{0, 1}).debug(),
            "InvalidSize(template size must be finite and greater than 0 (got width 0, height 1))");
}

}  // namespace
}  // namespace lumivale::core
