#include <algorithm>

#include <gtest/gtest.h>

#include "../linked/linked_support.hpp"
#include "find_support.hpp"
#include "lumivale/editor/commit/override_values.hpp"
#include "lumivale/editor/find/find.hpp"
#include "lumivale/editor/text_edit/session.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;
using testing::keyed;
using testing::run;
using testing::slide_id;

class TemplateReplaceTest : public ::testing::Test {
 protected:
  TemplateReplaceTest() : state_(open_editor(testing::story_deck(), {})) {}

  // The commands for the matches of `query` in the elements keyed as given.
  ReplacementResult replace_in(std::string_view query, std::string_view replacement,
                               std::vector<std::string_view> keys) {
    std::vector<FindMatch> kept;
    for (const FindMatch& match : find_matches(state_.deck, query, true)) {
      const auto* text = std::get_if<match_location::Text>(&match.location);
      const auto* cell = std::get_if<match_location::TableCell>(&match.location);
      const core::ElementId id = text ? text->element : cell ? cell->element : core::ElementId{};
      for (std::string_view key : keys) {
        if (keyed(state_.deck.slides[0], key)->id == id) kept.push_back(match);
      }
    }
    return apply_replacements(state_, kept, replacement);
  }

  std::vector<core::Override> overrides_with(core::Override entry) const {
    std::vector<core::Override> list = testing::binding_of(state_.deck.slides[0]).overrides;
    list.push_back(std::move(entry));
    return list;
  }

  EditorState state_;
};

TEST_F(TemplateReplaceTest, linked_texts_write_slots_where_safe) {
  const auto slot = [](const char* name, const char* text) -> core::Command {
    return core::cmd::SetSlotValue{slide_id(1), name, core::SlotValue(std::string(text))};
  };
  const auto overrides = [&](const char* key, const char* prop, json::Value value) -> core::Command {
    return core::cmd::SetOverrides{slide_id(1), overrides_with(core::PropOverride{key, prop, std::move(value)})};
  };
  std::vector<core::TextRun> lead = keyed(state_.deck.slides[0], "lead")->kind.as<core::TextElement>()->runs;
  lead[1].text = " (read off)";
  struct Case {
    const char* name;
    std::vector<std::string_view> keys;
    const char* query;
    const char* replacement;
    std::vector<core::Command> expected;
    ReplaceOutcome outcome;
  };
  const Case cases[] = {
      {"the title alone: its slot is shown by the echo too",
       {"title"},
       "Hello",
       "Hi",
       {overrides("title", "content", json::Value("Hi"))},
       {1, 0}},
      {"title and echo alike", {"title", "echo"}, "Hello", "Hi", {slot("title", "Hi")}, {2, 0}},
      {"a linked run", {"lead"}, "Lead", "Head", {slot("lead", "Head")}, {1, 0}},
      {"a literal run",
       {"lead"},
       "on",
       "off",
       {overrides("lead", "runs", text_runs_to_json_value_or_null(lead))},
       {1, 0}},
      {"a literal text", {"note"}, "Fixed", "Moved", {overrides("note", "content", json::Value("Moved note"))}, {1, 0}},
  };
  for (const Case& c : cases) {
    const ReplacementResult result = replace_in(c.query, c.replacement, c.keys);
    EXPECT_EQ(result.commands, c.expected) << c.name;
    EXPECT_EQ(result.outcome, c.outcome) << c.name;
  }
}

TEST_F(TemplateReplaceTest, template_table_becomes_a_rows_override) {
  const ReplacementResult result = replace_in("a", "z", {"grid"});
  ASSERT_EQ(result.commands.size(), 1u);
  const auto* set = std::get_if<core::cmd::SetOverrides>(&result.commands[0]);
  ASSERT_NE(set, nullptr);
  const auto& last = std::get<core::PropOverride>(set->overrides.back());
  EXPECT_EQ(last.key, "grid");
  EXPECT_EQ(last.prop, "rows");
  EXPECT_GT(result.outcome.replaced, 0u);
  EXPECT_EQ(result.outcome.skipped, 0u);
}

TEST_F(TemplateReplaceTest, out_of_step_texts_and_gone_elements_are_skipped) {
  // The lead's first run no longer shows its slot's text.
  core::TextElement& lead = *state_.deck.slides[0].elements[2].kind.as<core::TextElement>();
  ASSERT_EQ(state_.deck.slides[0].elements[2].template_key, "lead");
  lead.runs[0].text = "Lead!";
  EXPECT_EQ(replace_in("Lead", "Head", {"lead"}).outcome, (ReplaceOutcome{0, 1}));

  FindMatch gone = find_matches(state_.deck, "Hello", true).front();
  gone.location = match_location::Text{element_id(77)};
  FindMatch changed = gone;
  changed.location = match_location::TableCell{keyed(state_.deck.slides[0], "title")->id, 0, 0};
  const std::vector<FindMatch> matches = {gone, changed};
  const ReplacementResult result = apply_replacements(state_, matches, "x");
  EXPECT_TRUE(result.commands.empty());
  EXPECT_EQ(result.outcome, (ReplaceOutcome{0, 2}));
}

TEST(TemplateReplace, a_runs_override_out_of_step_is_skipped) {
  const std::vector<core::TextRun> shown = {run("Lead"), run(" (read on)", true)};
  EditorState state = open_editor(
      testing::story_deck({core::PropOverride{"lead", "runs", text_runs_to_json_value_or_null(shown)}}), {});
  core::Element& lead = *std::ranges::find(state.deck.slides[0].elements, std::string("lead"),
                                           [](const auto& e) { return e.template_key.value_or(""); });
  ASSERT_EQ(lead.kind.as<core::TextElement>()->runs, shown);
  const auto in_lead = [&] {
    auto matches = find_matches(state.deck, "Lead", true);
    std::erase_if(matches,
                  [&](const FindMatch& m) { return m.location != MatchLocation(match_location::Text{lead.id}); });
    return matches;
  };
  const ReplacementResult kept = apply_replacements(state, in_lead(), "Head");
  EXPECT_EQ(kept.outcome, (ReplaceOutcome{1, 0}));
  ASSERT_EQ(kept.commands.size(), 1u);
  const auto& overrides = std::get<core::cmd::SetOverrides>(kept.commands[0]).overrides;
  EXPECT_EQ(overrides, (std::vector<core::Override>{core::PropOverride{
                           "lead", "runs", text_runs_to_json_value_or_null({run("Head"), run(" (read on)", true)})}}));

  // Edited since: the override no longer gives what the element shows.
  lead.kind.as<core::TextElement>()->runs[1].text = " (read on!)";
  const ReplacementResult skipped = apply_replacements(state, in_lead(), "Head");
  EXPECT_EQ(skipped.outcome, (ReplaceOutcome{0, 1}));
  EXPECT_TRUE(skipped.commands.empty());
}

}  // namespace
}  // namespace lumivale::editor
