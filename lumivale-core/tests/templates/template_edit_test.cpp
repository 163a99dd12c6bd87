// Editing template texts in place, binding texts to slots, unbinding and
// renaming slots.
#include <gtest/gtest.h>

#include <functional>

#include "lumivale/base/try.hpp"
#include "lumivale/core/model/json/template_json_calls.hpp"
#include "lumivale/core/templates/template_edit.hpp"

namespace lumivale::core {
namespace {

TemplateRun run(std::string text, std::optional<bool> italic = std::nullopt) {
  return TemplateRun{.text = std::move(text), .italic = italic};
}

TemplateText text_of(std::string content, std::vector<TemplateRun> runs = {}) {
  TemplateText text;
  text.content = std::move(content);
  text.runs = std::move(runs);
  return text;
}

Template make_template(std::string_view slots, std::string_view elements) {
  auto tmpl = parse_template_json(std::string(R"({"format_version":"0.19.0","id":"t","name":"T","slots":)") +
                                  std::string(slots) + R"(,"elements":)" + std::string(elements) + "}");
  EXPECT_TRUE(tmpl) << tmpl.error().display() << "\n" << elements;
  return tmpl ? *tmpl : Template{};
}

std::string text_item(std::string_view key, std::string_view content, std::string_view runs = "[]") {
  return std::string(R"({"key":")") + std::string(key) +
         R"(","transform":[0,0,10,10],"kind":{"type":"text","content":")" + std::string(content) +
         R"(","font_family":"$fonts.body","font_size":12,"weight":"regular","color":"$colors.text","align":"left","runs":)" +
         std::string(runs) + "}}";
}

std::string zone(std::string_view slot, std::string_view elements) {
  return std::string(R"({"repeat":{"slot":")") + std::string(slot) +
         R"(","zone":[0,0,100,100],"direction":"row","elements":[)" + std::string(elements) + "]}}";
}

const TemplateText& text_at(const Template& tmpl, std::size_t index) {
  return std::get<TemplateText>(tmpl.elements.at(index).item()->kind);
}

TEST(TemplateTextPlain, content_unless_runs_without_references) {
  EXPECT_EQ(template_text_plain(text_of("content")), "content");
  EXPECT_EQ(template_text_plain(text_of("stale", {run("Hello ", true), run("world")})), "Hello world");
  EXPECT_EQ(template_text_plain(text_of("Dear $slots.name", {run("Dear "), run("$slots.name", true)})),
            "Dear $slots.name");
  for (std::string_view reference : {"$colors.x", "$fonts.x", "$slots.x", "$item.x", "$item."}) {
    EXPECT_TRUE(template_run_holds_reference(run(std::string(reference)))) << reference;
  }
  for (std::string_view literal : {"$color.x", "$slots", " $slots.x", "$ITEM.x", ""}) {
    EXPECT_FALSE(template_run_holds_reference(run(std::string(literal)))) << literal;
  }
}

TEST(TemplateTextEdit, ranges_clamp_and_keep_run_styles) {
  struct Case {
    TemplateText text;
    std::size_t start;
    std::size_t end;
    std::string_view inserted;
    TemplateText expected;
  };
  const Case cases[] = {
      // Without runs, the content alone changes.
      {text_of("Hello world"), 6, 11, "there", text_of("Hello there")},
      // A start beyond the end inserts at the end and removes nothing.
      {text_of("abcdef"), 5, 2, "X", text_of("abXcdef")},
      // Offsets beyond the text stop at its end.
      {text_of("abc"), 99, 120, "!", text_of("abc!")},
      {text_of("abc"), 1, 120, "", text_of("a")},
      // An end inside "é" (bytes 1..3) moves back to its first byte.
      {text_of("aéb"), 0, 2, "X", text_of("Xéb")},
      {text_of("aéb"), 2, 3, "X", text_of("aXb")},  // a start inside "é" as well
      // Runs take the same change and keep their styles.
      {text_of("Hello world", {run("Hello", true), run(" world")}), 6, 11, "there",
       text_of("Hello there", {run("Hello", true), run(" there")})},
      {text_of("x", {run("Hello", true), run(" world")}), 3, 8, "", text_of("Helrld", {run("Hel", true), run("rld")})},
      // Deleting the only styled part leaves no runs at all.
      {text_of("Hi you", {run("Hi", true), run(" you")}), 0, 2, "", text_of(" you")},
      // A run holding a reference: the content is edited and the runs stay.
      {text_of("Dear $slots.name", {run("Dear "), run("$slots.name", true)}), 0, 4, "Hi",
       text_of("Hi $slots.name", {run("Dear "), run("$slots.name", true)})},
  };
  for (const auto& c : cases) {
    TemplateText text = c.text;
    edit_template_text_range(text, c.start, c.end, c.inserted);
    EXPECT_EQ(text, c.expected) << c.text.content << " " << c.start << ".." << c.end << " " << c.inserted << " -> "
                                << text.content;
  }
}

TEST(TemplateTextEdit, paragraph_records_follow_their_lines) {
  TextParagraph bullet{.list = TextList{}};
  TextParagraph plain;
  TemplateText text = text_of("one\ntwo");
  text.paragraphs = {plain, bullet};
  edit_template_text_plain(text, "one\nnew\ntwo");
  EXPECT_EQ(text.content, "one\nnew\ntwo");
  // The new line copies the record of the line the edit began in.
  EXPECT_EQ(text.paragraphs, (std::vector<TextParagraph>{plain, bullet, bullet}));
  edit_template_text_plain(text, "onetwo");
  EXPECT_EQ(text.paragraphs, (std::vector<TextParagraph>{plain}));
}

TEST(TemplateTextEdit, whole_text_edits_touch_only_what_changed) {
  TemplateText text = text_of("Hello world", {run("Hello", true), run(" world")});
  edit_template_text_plain(text, "Hello brave world");
  EXPECT_EQ(text, text_of("Hello brave world", {run("Hello", true), run(" brave world")}));
  edit_template_text_plain(text, "Jello brave world");
  EXPECT_EQ(text, text_of("Jello brave world", {run("Jello", true), run(" brave world")}));
  edit_template_text_plain(text, "Jello brave world");
  EXPECT_EQ(text, text_of("Jello brave world", {run("Jello", true), run(" brave world")}));

  TemplateText bound = text_of("$slots.title", {run("$slots.title", true)});
  edit_template_text_plain(bound, "Title");
  EXPECT_EQ(bound, text_of("Title", {run("$slots.title", true)}));
}

TEST(TemplateReferences, renaming_rewrites_exact_references_only) {
  Template tmpl = make_template(
      R"({"points":{"type":"list","min":1,"max":3,"item":{}},"pointsx":{"type":"text"}})",
      "[" + zone("points", text_item("in", "$slots.points") + "," + zone("points", text_item("deep", "$item.points"))) +
          "," +
          text_item("exact", "$slots.points", R"([{"text":"$slots.points","italic":true},{"text":"$slots.pointsx"}])") +
          "," + text_item("longer", "See $slots.points") + "," + text_item("other", "$slots.pointsx") + "," +
          R"({"key":"tab","transform":[0,0,1,1],"kind":{"type":"table","data":"$slots.points","labels":"$slots.points","columns":["$slots.points"]}})" +
          "," +
          R"({"key":"chart","transform":[0,0,1,1],"kind":{"type":"chart","data":"$slots.points","kind":"bars"}})" +
          "," +
          R"({"key":"icon","transform":[0,0,1,1],"kind":{"type":"icon","name":"$slots.points","color":"$slots.points"}})" +
          "," + R"({"key":"pic","transform":[0,0,1,1],"kind":{"type":"image","asset":"$slots.points"}})" + "," +
          zone("pointsx", "") + "]");
  std::string expected = template_to_text(tmpl);
  for (auto& element : tmpl.elements) {
    rename_template_references(element, "points", "steps", "$slots.points", "$slots.steps");
  }
  // Exact references in texts, runs, table data and labels, chart data, icon
  // names, image assets and zone slots; not inside longer texts, not other
  // slots, not table columns or colours, not "$item." texts.
  const std::pair<std::string_view, std::string_view> renamed[] = {
      {R"("slot":"points")", R"("slot":"steps")"},
      {R"("content":"$slots.points")", R"("content":"$slots.steps")"},
      {R"("text":"$slots.points")", R"("text":"$slots.steps")"},
      {R"("data":"$slots.points")", R"("data":"$slots.steps")"},
      {R"("labels":"$slots.points")", R"("labels":"$slots.steps")"},
      {R"("name":"$slots.points")", R"("name":"$slots.steps")"},
      {R"("asset":"$slots.points")", R"("asset":"$slots.steps")"},
  };
  for (const auto& [from, to] : renamed) {
    ASSERT_NE(expected.find(from), std::string::npos) << from;
    for (auto at = expected.find(from); at != std::string::npos; at = expected.find(from, at + to.size())) {
      expected.replace(at, from.size(), to);
    }
  }
  EXPECT_EQ(template_to_text(tmpl), expected);
  for (std::string_view kept :
       {R"("content":"See $slots.points")", R"("content":"$slots.pointsx")", R"("slot":"pointsx")",
        R"("columns":["$slots.points"])", R"("color":"$slots.points")", R"("content":"$item.points")"}) {
    EXPECT_NE(expected.find(kept), std::string::npos) << kept;
  }
}

TEST(SlotKeys, letters_digits_dash_and_underscore) {
  for (std::string_view key : {"a", "Titre_2", "point-1", "_", "-", "0", "ABCxyz0189"}) {
    EXPECT_TRUE(is_valid_slot_key(key)) << key;
  }
  for (std::string_view key : {"", "a b", "é", "a.b", "$slots", "a/b", "tab\t"}) {
    EXPECT_FALSE(is_valid_slot_key(key)) << key;
  }
}

TEST(SlotEdit, errors_display_and_leave_the_template_unchanged) {
  const Template original =
      make_template(R"({"title":{"type":"text","required":true},"points":{"type":"list","min":1,"max":3,"item":{}}})",
                    "[" + text_item("texte1", "Hello") + "," + text_item("bound", "$slots.title") + "," +
                        R"({"key":"forme2","transform":[0,0,1,1],"kind":{"type":"shape","shape":"rectangle"}})" + "," +
                        zone("points", text_item("inner", "x")) + "]");
  using Kind = SlotEditError::Kind;
  struct Case {
    std::function<std::expected<void, SlotEditError>(Template&)> edit;
    SlotEditError expected;
    std::string_view display;
  };
  const auto bind = [](std::string element, std::string slot) {
    return [=](Template& t) -> std::expected<void, SlotEditError> {
      LUMIVALE_TRY(bind_text_to_slot(t, element, slot, false));
      return {};
    };
  };
  const auto unbind = [](std::string slot) { return [=](Template& t) { return unbind_text_slot(t, slot, "x"); }; };
  const auto rename = [](std::string from, std::string to) {
    return [=](Template& t) { return rename_slot(t, from, to); };
  };
  const Case cases[] = {
      {bind("texte1", ""), {Kind::InvalidSlotKey, ""}, R"(slot key "" is invalid: use letters, digits, '-' or '_')"},
      {bind("texte1", "a b"),
       {Kind::InvalidSlotKey, "a b"},
       R"(slot key "a b" is invalid: use letters, digits, '-' or '_')"},
      {bind("texte1", "titré"),
       {Kind::InvalidSlotKey, "titré"},
       R"(slot key "titré" is invalid: use letters, digits, '-' or '_')"},
      // The key is checked before the element is looked up.
      {bind("nothing", "title"), {Kind::SlotExists, "title"}, R"(slot "title" already exists)"},
      {bind("nothing", "new"), {Kind::NoSuchElement, "nothing"}, R"(no top-level element has key "nothing")"},
      {bind("inner", "new"), {Kind::NoSuchElement, "inner"}, R"(no top-level element has key "inner")"},
      {bind("forme2", "new"), {Kind::NotTextElement, "forme2"}, R"(element "forme2" is not a text element)"},
      {bind("bound", "new"), {Kind::AlreadyBound, "bound"}, R"(element "bound" is already bound to a slot or token)"},
      {unbind("nope"), {Kind::SlotMissing, "nope"}, R"(slot "nope" does not exist)"},
      {unbind("points"), {Kind::NotTextSlot, "points"}, R"(slot "points" is not a text slot)"},
      // The new key is checked before the old one is looked up.
      {rename("nope", "bad key"),
       {Kind::InvalidSlotKey, "bad key"},
       R"(slot key "bad key" is invalid: use letters, digits, '-' or '_')"},
      {rename("nope", ""), {Kind::InvalidSlotKey, ""}, R"(slot key "" is invalid: use letters, digits, '-' or '_')"},
      {rename("nope", "fine"), {Kind::SlotMissing, "nope"}, R"(slot "nope" does not exist)"},
      {rename("title", "points"), {Kind::SlotExists, "points"}, R"(slot "points" already exists)"},
  };
  for (const auto& c : cases) {
    Template tmpl = original;
    auto result = c.edit(tmpl);
    ASSERT_FALSE(result) << c.expected.debug();
    EXPECT_EQ(result.error(), c.expected) << result.error().debug();
    EXPECT_EQ(result.error().display(), c.display);
    EXPECT_EQ(tmpl, original) << c.expected.debug();
  }
  EXPECT_EQ((SlotEditError{Kind::NotTextSlot, "a\"b"}).debug(), R"(NotTextSlot("a\"b"))");
}

TEST(SlotEdit, binding_a_text_makes_a_text_slot) {
  Template tmpl = make_template(
      "{}", "[" + text_item("texte1", "Hello world", R"([{"text":"Hello","italic":true},{"text":" world"}])") + "," +
                text_item("texte2", "Cost: $slots.price") + "]");
  auto previous = bind_text_to_slot(tmpl, "texte1", "headline-1", true);
  ASSERT_TRUE(previous) << previous.error().debug();
  EXPECT_EQ(*previous, "Hello world");
  EXPECT_EQ(text_at(tmpl, 0).content, "$slots.headline-1");
  EXPECT_TRUE(text_at(tmpl, 0).runs.empty());
  EXPECT_EQ(tmpl.slots, (std::map<std::string, SlotDef>{{"headline-1", TextSlot{true}}}));

  // A reference prefix after the first character is ordinary text.
  auto second = bind_text_to_slot(tmpl, "texte2", "price_text", false);
  ASSERT_TRUE(second) << second.error().debug();
  EXPECT_EQ(*second, "Cost: $slots.price");
  EXPECT_EQ(tmpl.slots.at("price_text"), SlotDef(TextSlot{false}));

  for (std::string_view content : {"$slots.x", "$item.x", "$colors.accent", "$fonts.body"}) {
    Template bound = make_template("{}", "[" + text_item("t", content) + "]");
    auto result = bind_text_to_slot(bound, "t", "s", false);
    ASSERT_FALSE(result) << content;
    EXPECT_EQ(result.error().kind, SlotEditError::Kind::AlreadyBound) << content;
  }
}

TEST(SlotEdit, unbinding_writes_the_text_back_at_any_depth) {
  Template tmpl = make_template(
      R"({"title":{"type":"text"},"points":{"type":"list","min":1,"max":3,"item":{}}})",
      "[" + text_item("a", "$slots.title", R"([{"text":"$slots.title","italic":true},{"text":"$slots.titles"}])") +
          "," + zone("points", zone("points", text_item("deep", "$slots.title"))) + "," +
          text_item("b", "Say $slots.title") + "," +
          R"({"key":"i","transform":[0,0,1,1],"kind":{"type":"icon","name":"$slots.title","color":"$colors.text"}})" +
          "]");
  ASSERT_TRUE(unbind_text_slot(tmpl, "title", "Bonjour"));
  EXPECT_FALSE(tmpl.slots.contains("title"));
  EXPECT_EQ(text_at(tmpl, 0).content, "Bonjour");
  EXPECT_EQ(text_at(tmpl, 0).runs[0].text, "Bonjour");
  EXPECT_EQ(text_at(tmpl, 0).runs[1].text, "$slots.titles");
  const auto& deep = tmpl.elements[1].zone()->elements[0].zone()->elements[0];
  EXPECT_EQ(std::get<TemplateText>(deep.item()->kind).content, "Bonjour");
  EXPECT_EQ(text_at(tmpl, 2).content, "Say $slots.title");
  EXPECT_EQ(std::get<TemplateIcon>(tmpl.elements[3].item()->kind).name, "$slots.title");

  Template emptied = make_template(R"({"t":{"type":"text"}})", "[" + text_item("a", "$slots.t") + "]");
  ASSERT_TRUE(unbind_text_slot(emptied, "t", ""));
  EXPECT_EQ(text_at(emptied, 0).content, "");
}

TEST(SlotEdit, renaming_moves_the_definition_and_its_references) {
  const Template original = make_template(
      R"({"points":{"type":"list","min":2,"max":4,"item":{"texte":{"type":"text"}}},"pointsx":{"type":"text"},"bad key":{"type":"text"}})",
      "[" + zone("points", text_item("in", "$item.texte")) + "," + text_item("exact", "$slots.points") + "," +
          text_item("longer", "$slots.pointsx") + "]");

  // Its own key, even one that breaks the rule: success without change.
  for (std::string_view key : {"points", "bad key", "absent"}) {
    Template same = original;
    EXPECT_TRUE(rename_slot(same, key, key)) << key;
    EXPECT_EQ(same, original) << key;
  }

  Template tmpl = original;
  ASSERT_TRUE(rename_slot(tmpl, "points", "steps"));
  EXPECT_FALSE(tmpl.slots.contains("points"));
  EXPECT_EQ(tmpl.slots.at("steps"), original.slots.at("points"));
  EXPECT_EQ(tmpl.elements[0].zone()->slot, "steps");
  EXPECT_EQ(text_at(tmpl, 1).content, "$slots.steps");
  EXPECT_EQ(text_at(tmpl, 2).content, "$slots.pointsx");

  // An invalid old key can still be renamed to a valid one.
  ASSERT_TRUE(rename_slot(tmpl, "bad key", "good-key"));
  EXPECT_TRUE(tmpl.slots.contains("good-key"));
}

}  // namespace
}  // namespace lumivale::core
