#include "lumivale/editor/linked/merge.hpp"

#include <gtest/gtest.h>

#include "linked_support.hpp"
#include "lumivale/core/templates/template_queries.hpp"

namespace lumivale::editor {
namespace {

using testing::keyed;

core::Override content_override(const char* key, const char* text) {
  return core::PropOverride{key, "content", json::Value(text)};
}

class MergeTest : public ::testing::Test {
 protected:
  MergeTest() : deck_(testing::story_deck()), slide_(deck_.slides[0]), tmpl_(testing::story_template()) {}

  core::ElementId id(const char* key) const { return keyed(slide_, key)->id; }

  LinkedEdit edit(const char* key, LinkedWrite write, bool with_fallback = true) const {
    const std::string text = std::visit([](const auto& w) { return w.text; }, write);
    LinkedEdit out{id(key), std::nullopt, 1, {std::move(write)}};
    if (with_fallback) out.fallback = content_override(key, text.c_str());
    return out;
  }

  MergedTemplateData merge(std::vector<LinkedEdit> edits) {
    return merge_property_overrides(slide_.elements, slide_, tmpl_, std::move(edits), overrides_, counters_);
  }

  core::Deck deck_;
  const core::Slide& slide_;
  core::Template tmpl_;
  std::vector<core::Override> overrides_;
  MergeCounters counters_;
};

TEST_F(MergeTest, edits_against_slots_and_other_elements) {
  struct Case {
    const char* name;
    std::vector<LinkedEdit> edits;
    std::vector<std::string> written;
    std::vector<core::Override> overrides;
    std::uint64_t applied;
    std::uint64_t skipped;
  };
  Case cases[] = {
      {"same slot, same text",
       {edit("title", SetSlot{"title", "New"}), edit("echo", SetSlot{"title", "New"})},
       {"title"},
       {},
       2,
       0},
      {"same slot, other texts: the second falls back",
       {edit("title", SetSlot{"title", "New"}), edit("echo", SetSlot{"title", "Other"})},
       {"title"},
       {content_override("echo", "Other")},
       2,
       0},
      // The echo, skipped, goes on showing the old title: the first write now conflicts with it.
      {"the second has no fallback",
       {edit("title", SetSlot{"title", "New"}), edit("echo", SetSlot{"title", "Other"}, false)},
       {},
       {content_override("title", "New")},
       1,
       1},
      {"an unedited element shows the slot",
       {edit("title", SetSlot{"title", "New"})},
       {},
       {content_override("title", "New")},
       1,
       0},
      {"the slot already holds the text", {edit("title", SetSlot{"title", "Hello"})}, {}, {}, 1, 0},
      {"a card's field", {edit("cards[1].title", SetItem{"cards", 1, "title", "Deux"})}, {"cards"}, {}, 1, 0},
      {"a card beyond the list",
       {edit("cards[1].title", SetItem{"cards", 7, "title", "X"})},
       {},
       {content_override("cards[1].title", "X")},
       1,
       0},
      {"a zone that is no list",
       {edit("cards[1].title", SetItem{"title", 0, "title", "X"})},
       {},
       {content_override("cards[1].title", "X")},
       1,
       0},
      {"an unplaceable write without fallback",
       {edit("cards[1].title", SetItem{"cards", 7, "title", "X"}, false)},
       {},
       {},
       0,
       1},
  };
  for (Case& c : cases) {
    overrides_.clear();
    counters_ = {};
    const MergedTemplateData merged = merge(std::move(c.edits));
    EXPECT_EQ(merged.written, c.written) << c.name;
    EXPECT_EQ(overrides_.size(), c.overrides.size()) << c.name;
    for (std::size_t i = 0; i < std::min(overrides_.size(), c.overrides.size()); ++i) {
      EXPECT_TRUE(core::override_eq(overrides_[i], c.overrides[i])) << c.name;
    }
    EXPECT_EQ(counters_.applied, c.applied) << c.name;
    EXPECT_EQ(counters_.skipped, c.skipped) << c.name;
    // Only written slots differ from the slide's.
    for (const auto& [name, value] : merged.slots) {
      if (std::ranges::find(merged.written, name) == merged.written.end()) {
        EXPECT_EQ(value, testing::binding_of(slide_).slots.at(name)) << c.name << ": " << name;
      }
    }
  }
}

TEST_F(MergeTest, written_values_and_counters) {
  counters_ = {3, 4};
  const MergedTemplateData merged = merge({edit("cards[1].title", SetItem{"cards", 1, "title", "Deux"})});
  EXPECT_EQ(merged.slots.at("cards").records()->at(1).at("title"), "Deux");
  EXPECT_EQ(merged.slots.at("cards").records()->at(0).at("title"), "One");
  EXPECT_EQ(counters_.applied, 4u);
  EXPECT_EQ(counters_.skipped, 4u);
}

TEST_F(MergeTest, fallback_of_one_pass_frees_the_next) {
  // The echo's edit loses to the title's in the first pass; its override then
  // hides the slot it showed, so the title's write stands in the second.
  const MergedTemplateData merged =
      merge({edit("title", SetSlot{"title", "New"}), edit("echo", SetSlot{"title", "Other"})});
  EXPECT_EQ(merged.slots.at("title"), core::SlotValue(std::string("New")));
  EXPECT_EQ(merged.written, std::vector<std::string>{"title"});
}

TEST_F(MergeTest, live_link_sources_per_element) {
  const core::Slide& slide = slide_;
  using Values = std::vector<CurrentLinkedValue>;
  const auto lead_runs = core::PropOverride{"lead", "runs", json::Value(json::Array{})};
  struct Case {
    const char* key;
    std::vector<core::Override> overrides;
    Values expected;
  };
  const Case cases[] = {
      {"lead", {}, {{SlotLink{"lead"}, "Lead"}, {SlotLink{"lead"}, "Lead"}}},
      {"lead", {lead_runs}, {{SlotLink{"lead"}, "Lead"}}},
      {"lead", {content_override("lead", "x")}, {{SlotLink{"lead"}, "Lead"}}},
      {"note", {}, {}},
      {"icon", {}, {{SlotLink{"icon"}, "star"}}},
      {"icon", {core::PropOverride{"icon", "name", json::Value("heart")}}, {}},
      {"icon", {core::PropOverride{"icon", "name", json::Value(3.0)}}, {{SlotLink{"icon"}, "star"}}},
      {"photo", {}, {{SlotLink{"photo"}, "assets/a.png"}}},
      {"photo", {core::PropOverride{"photo", "asset", json::Value("x.png")}}, {}},
      {"cards[1].title", {}, {{ItemLink{"cards", 1, "title"}, "Two"}}},
      {"grid", {}, {{ItemLink{"rows", 0, "name"}, "a"}, {ItemLink{"rows", 0, "value"}, "1"}}},
      {"grid", {core::PropOverride{"grid", "rows", json::Value(json::Array{})}}, {}},
      {"grid",
       {core::PropOverride{"grid", "rows", json::Value("no rows")}},
       {{ItemLink{"rows", 0, "name"}, "a"}, {ItemLink{"rows", 0, "value"}, "1"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(live_link_sources(slide, tmpl_, *keyed(slide, c.key), c.overrides), c.expected) << c.key;
  }
  EXPECT_TRUE(live_link_sources(slide, tmpl_, *testing::find(slide, testing::element_id(90)), {}).empty());
}

TEST(LinkSourceText, texts_of_slots_and_records) {
  const core::SlotValues slots = testing::story_slots();
  struct Case {
    LinkSource source;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {SlotLink{"title"}, "Hello"},
      {SlotLink{"cards"}, std::nullopt},
      {SlotLink{"none"}, std::nullopt},
      {ItemLink{"cards", 1, "title"}, "Two"},
      {ItemLink{"cards", 2, "title"}, std::nullopt},
      {ItemLink{"cards", 0, "none"}, std::nullopt},
      {ItemLink{"title", 0, "title"}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(link_source_text(slots, c.source), c.expected);
}

TEST(RunsOverrideForKey, last_readable_entry_wins) {
  const auto runs_value = [](const char* text) {
    json::Object run;
    run.insert("text", json::Value(text));
    return json::Value(json::Array{json::Value(std::move(run))});
  };
  const std::vector<core::Override> overrides = {
      core::PropOverride{"lead", "runs", runs_value("first")},
      core::PropOverride{"lead", "runs", runs_value("second")},
      core::PropOverride{"lead", "runs", json::Value("unreadable")},
      core::PropOverride{"note", "runs", runs_value("other key")},
  };
  const auto found = runs_override_for_key(overrides, "lead");
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 1u);
  EXPECT_EQ(found->front().text, "second");
  EXPECT_FALSE(runs_override_for_key(overrides, "title"));
}

}  // namespace
}  // namespace lumivale::editor
