#include "lumivale/editor/linked/link.hpp"

#include <gtest/gtest.h>

#include "linked_support.hpp"

namespace lumivale::editor {
namespace {

using testing::story_slots;
using testing::story_template;

TEST(ParseLinkSource, source_forms) {
  const RepeatContext card{"cards", 1};
  struct Case {
    std::optional<std::string_view> text;
    std::optional<RepeatContext> context;
    std::optional<LinkSource> expected;
  };
  const Case cases[] = {
      {"$slots.title", std::nullopt, SlotLink{"title"}},
      {"$slots.", std::nullopt, SlotLink{""}},
      {"$slots", std::nullopt, std::nullopt},
      {"$item", card, std::nullopt},
      {"$item.title", std::nullopt, std::nullopt},
      {"$item.title", card, ItemLink{"cards", 1, "title"}},
      {"$item.", card, ItemLink{"cards", 1, ""}},
      {"$colors.accent", card, std::nullopt},
      {"Plain text", std::nullopt, std::nullopt},
      {std::nullopt, card, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_link_source(c.text, c.context), c.expected) << c.text.value_or("<none>");
  }
}

TEST(SplitIndexedKey, key_forms) {
  // Plain items whose keys look indexed, beside a zone of cards.
  auto tmpl = core::parse_template_json(
      R"({"format_version":"0.19.0","id":"keys","name":"Keys","slots":{)"
      R"("cards":{"type":"list","min":1,"max":5,"item":{"title":{"type":"text"}}}},"elements":[)" +
      testing::template_text_json("cards[].title", "a", "[0,0,10,10]") + "," +
      testing::template_text_json("cards[x].title", "b", "[0,0,10,10]") + "," +
      testing::template_text_json("[2].title", "c", "[0,0,10,10]") + "," +
      testing::template_text_json("cards[2].", "d", "[0,0,10,10]") + "," +
      R"({"repeat":{"slot":"cards","zone":[0,0,100,100],"direction":"row","elements":[)" +
      testing::template_text_json("title", "$item.title", "[0,0,10,10]") + "]}}]}");
  ASSERT_TRUE(tmpl) << tmpl.error().display();
  struct Case {
    std::string_view key;
    std::optional<std::string_view> content;  // of the item found
    std::optional<RepeatContext> context;
  };
  const Case cases[] = {
      {"cards[2].title", "$item.title", RepeatContext{"cards", 2}},
      {"cards[+2].title", "$item.title", RepeatContext{"cards", 2}},
      {"cards[0].title", "$item.title", RepeatContext{"cards", 0}},
      {"cards[].title", "a", std::nullopt},
      {"cards[x].title", "b", std::nullopt},
      {"[2].title", "c", std::nullopt},
      {"cards[2].", "d", std::nullopt},
      {"cards[-2].title", std::nullopt, std::nullopt},
      {"cards[+].title", std::nullopt, std::nullopt},
      {"cards[18446744073709551616].title", std::nullopt, std::nullopt},
      {"cards[1].missing", std::nullopt, std::nullopt},
      {"rows[1].title", std::nullopt, std::nullopt},
      {"title", std::nullopt, std::nullopt},  // only inside the zone
  };
  for (const Case& c : cases) {
    const auto found = split_indexed_key(tmpl->elements, c.key);
    ASSERT_EQ(found.has_value(), c.content.has_value()) << c.key;
    if (!found) continue;
    EXPECT_EQ(std::get<core::TemplateText>(found->item->kind).content, *c.content) << c.key;
    EXPECT_EQ(found->context, c.context) << c.key;
  }
}

TEST(ResolveLinked, outcomes_by_key_and_property) {
  const core::Template tmpl = story_template();
  const core::SlotValues slots = story_slots();
  std::vector<core::SlotRecord> cards = *slots.at("cards").records();
  cards[1]["title"] = "Deux";
  struct Case {
    const char* name;
    LinkOutcome outcome;
    LinkOutcome expected;
  };
  const Case cases[] = {
      {"linked title", resolve_linked_value(tmpl, slots, "title", "New"),
       SlotAssignment{"title", core::SlotValue(std::string("New"))}},
      {"literal note", resolve_linked_value(tmpl, slots, "note", "New"), NotLinked{}},
      {"card of the list", resolve_linked_value(tmpl, slots, "cards[1].title", "Deux"),
       SlotAssignment{"cards", core::SlotValue(cards)}},
      {"card beyond the list", resolve_linked_value(tmpl, slots, "cards[5].title", "X"), Unresolved{}},
      {"unknown key", resolve_linked_value(tmpl, slots, "nothing", "X"), Unresolved{}},
      {"content of an icon", resolve_linked_value(tmpl, slots, "icon", "X"), NotLinked{}},
      {"icon name", resolve_linked_icon_name(tmpl, slots, "icon", "heart"),
       SlotAssignment{"icon", core::SlotValue(std::string("heart"))}},
      {"image asset", resolve_linked_image_asset(tmpl, slots, "photo", "assets/b.png"),
       SlotAssignment{"photo", core::SlotValue(std::string("assets/b.png"))}},
      {"asset of a text", resolve_linked_image_asset(tmpl, slots, "title", "assets/b.png"), NotLinked{}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.outcome, c.expected) << c.name;

  core::SlotValues text_cards = slots;
  text_cards["cards"] = core::SlotValue(std::string("not a list"));
  EXPECT_EQ(linked_assignment(ItemLink{"cards", 0, "title"}, text_cards, "X"), LinkOutcome(Unresolved{}));
  // A slot that does not exist yet is assigned all the same.
  EXPECT_EQ(linked_assignment(SlotLink{"fresh"}, slots, "X"),
            LinkOutcome(SlotAssignment{"fresh", core::SlotValue(std::string("X"))}));
}

TEST(TemplateRunSources, runs_as_shown) {
  const core::Template tmpl = story_template();
  const core::SlotValues slots = story_slots();
  EXPECT_EQ(template_run_sources(tmpl, slots, "lead"),
            (std::vector<RunSource>{{SlotLink{"lead"}, "Lead"}, {std::nullopt, " (read on)"}}));
  EXPECT_EQ(template_run_sources(tmpl, slots, "cards[0].title"), std::vector<RunSource>{});
  EXPECT_EQ(template_run_sources(tmpl, slots, "icon"), std::nullopt);
  EXPECT_EQ(template_run_sources(tmpl, slots, "nothing"), std::nullopt);
  // A run whose slot holds nothing is not shown, and not listed.
  core::SlotValues no_lead = slots;
  no_lead.erase("lead");
  EXPECT_EQ(template_run_sources(tmpl, no_lead, "lead"), (std::vector<RunSource>{{std::nullopt, " (read on)"}}));
}

core::TextRun run(std::string text, std::optional<core::FontWeight> weight = std::nullopt) {
  core::TextRun out;
  out.text = std::move(text);
  out.weight = weight;
  return out;
}

TEST(LinkedRunWrites, run_cases) {
  const std::vector<RunSource> lead = {{SlotLink{"lead"}, "Lead"}, {std::nullopt, " more"}};
  const std::vector<core::TextRun> stored = {run("Lead"), run(" more", core::FontWeight::Bold)};
  const std::vector<RunSource> twice = {{SlotLink{"lead"}, "Lead"}, {SlotLink{"lead"}, "Lead"}};
  const std::vector<core::TextRun> twice_stored = {run("Lead"), run("Lead")};
  using Writes = std::optional<std::vector<LinkedWrite>>;
  struct Case {
    const char* name;
    const std::vector<RunSource>& sources;
    const std::vector<core::TextRun>& stored;
    std::vector<core::TextRun> edited;
    Writes expected;
  };
  const Case cases[] = {
      {"typing into the linked run",
       lead,
       stored,
       {run("Leader"), run(" more", core::FontWeight::Bold)},
       std::vector<LinkedWrite>{SetSlot{"lead", "Leader"}}},
      {"nothing changed", lead, stored, stored, std::vector<LinkedWrite>{SetSlot{"lead", "Lead"}}},
      {"editing the literal run", lead, stored, {run("Lead"), run(" less", core::FontWeight::Bold)}, std::nullopt},
      {"making the linked run bold",
       lead,
       stored,
       {run("Lead", core::FontWeight::Bold), run(" more", core::FontWeight::Bold)},
       std::nullopt},
      {"one run fewer", lead, stored, {run("Lead")}, std::nullopt},
      {"one slot, two texts", twice, twice_stored, {run("A"), run("B")}, std::nullopt},
      {"one slot, one text", twice, twice_stored, {run("A"), run("A")}, std::vector<LinkedWrite>{SetSlot{"lead", "A"}}},
      {"stored runs no longer shown by the template", lead, twice_stored, twice_stored, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(linked_run_writes(c.sources, c.stored, c.edited), c.expected) << c.name;
  const std::vector<RunSource> item = {{ItemLink{"cards", 1, "title"}, "Two"}};
  EXPECT_EQ(linked_run_writes(item, std::vector{run("Two")}, std::vector{run("Deux")}),
            Writes(std::vector<LinkedWrite>{SetItem{"cards", 1, "title", "Deux"}}));
}

TEST(LinkedTableTargets, cells_of_a_list_slot) {
  const core::Template tmpl = story_template();
  core::SlotValues slots = story_slots();
  slots["rows"] = core::SlotValue(std::vector<core::SlotRecord>{{{"name", "a"}}, {{"name", "b"}, {"value", "2"}}});
  EXPECT_EQ(
      linked_table_targets(tmpl, slots, "grid"),
      (std::vector<TableTarget>{{"rows", "name", 0}, {"rows", "value", 0}, {"rows", "name", 1}, {"rows", "value", 1}}));
  EXPECT_TRUE(linked_table_targets(tmpl, slots, "title").empty());
  slots["rows"] = core::SlotValue(std::string("text"));
  EXPECT_TRUE(linked_table_targets(tmpl, slots, "grid").empty());
}

}  // namespace
}  // namespace lumivale::editor
