#include "lumivale/editor/linked/template_aware.hpp"
#include "lumivale/editor/commit/commit.hpp"

#include <functional>

#include <gtest/gtest.h>

#include "linked_support.hpp"
#include "lumivale/editor/commit/override_values.hpp"

namespace lumivale::editor {
namespace {

using testing::keyed;
using testing::slide_id;

core::Override prop(const char* key, const char* name, json::Value value) {
  return core::PropOverride{key, name, std::move(value)};
}

core::Command overrides(std::vector<core::Override> list) {
  return core::cmd::Batch{{core::cmd::SetOverrides{slide_id(1), std::move(list)}}};
}

core::Command slot(const char* key, core::SlotValue value) {
  return core::cmd::Batch{{core::cmd::SetSlotValue{slide_id(1), key, std::move(value)}}};
}

core::SlotValue text(const char* value) { return core::SlotValue(std::string(value)); }

class TemplateAwareTest : public ::testing::Test {
 protected:
  TemplateAwareTest() : state_(open_editor(testing::story_deck(), {})) {}

  const core::Element& element(std::string_view key) const { return *keyed(state_.deck.slides[0], key); }

  // The element's new kind record, as an editing operation hands it over.
  template <class Kind>
  core::Command edited(std::string_view key, const std::function<void(Kind&)>& change) const {
    return testing::kind_change<Kind>(state_.deck.slides[0], key, change);
  }
  core::Command text_edit(std::string_view key, const std::function<void(core::TextElement&)>& change) const {
    return edited<core::TextElement>(key, change);
  }

  EditorState state_;
};

TEST_F(TemplateAwareTest, edits_become_slot_writes_or_overrides) {
  std::vector<core::SlotRecord> cards = *testing::story_slots().at("cards").records();
  cards[1]["title"] = "Deux";
  const auto lead_runs = [&](std::vector<core::TextRun> runs) {
    return overrides({prop("lead", "runs", text_runs_to_json_value_or_null(runs))});
  };
  std::vector<core::TextRun> lead_edited = element("lead").kind.as<core::TextElement>()->runs;
  lead_edited[1].text = " (skip)";
  std::vector<core::TextRun> lead_bold = element("lead").kind.as<core::TextElement>()->runs;
  lead_bold[0].weight = core::FontWeight::Bold;
  const core::Color red{200, 0, 0, 255};
  std::vector<core::TextRun> caption_runs(1);
  caption_runs[0].text = "Caption";
  caption_runs[0].italic = true;

  struct Case {
    const char* name;
    core::Command command;
    core::Command expected;
  };
  const Case cases[] = {
      {"linked title", text_edit("title", [](auto& t) { t.content = "New"; }), slot("title", text("New"))},
      {"literal note", text_edit("note", [](auto& t) { t.content = "Fixed!"; }),
       overrides({prop("note", "content", json::Value("Fixed!"))})},
      {"a card's title", text_edit("cards[1].title", [](auto& t) { t.content = "Deux"; }),
       slot("cards", core::SlotValue(cards))},
      {"unchanged", text_edit("title", [](auto&) {}), core::cmd::Batch{}},
      {"colour only", text_edit("title", [&](auto& t) { t.color = red; }),
       overrides({prop("title", "color", color_to_json_value_or_null(red))})},
      {"style fields",
       text_edit("note",
                 [](auto& t) {
                   t.italic = true;
                   t.valign = core::VAlign::Bottom;
                   t.line_height = 1.5f;
                 }),
       overrides({prop("note", "italic", json::Value(true)), prop("note", "line_height", json::Value(1.5)),
                  prop("note", "valign", json::Value("bottom"))})},
      {"typing into the linked run",
       text_edit("lead",
                 [](auto& t) {
                   t.runs[0].text = "Leader";
                   t.content = "Leader (read on)";
                 }),
       slot("lead", text("Leader"))},
      {"editing the literal run",
       text_edit("lead",
                 [&](auto& t) {
                   t.runs = lead_edited;
                   t.content = "Lead (skip)";
                 }),
       lead_runs(lead_edited)},
      {"bold linked run", text_edit("lead", [&](auto& t) { t.runs = lead_bold; }), lead_runs(lead_bold)},
      {"an edit that cannot be placed keeps it as an override",
       text_edit("cards[0].caption", [](auto& t) { t.content = "Caption!"; }),
       overrides({prop("cards[0].caption", "content", json::Value("Caption!"))})},
      {"runs for an element that cannot be placed",
       text_edit("cards[0].caption", [&](auto& t) { t.runs = caption_runs; }),
       overrides({prop("cards[0].caption", "runs", text_runs_to_json_value_or_null(caption_runs))})},
      {"linked image", edited<core::ImageElement>("photo", [](auto& i) { i.asset = "assets/b.png"; }),
       core::cmd::SetSlotValue{slide_id(1), "photo", text("assets/b.png")}},
      {"linked icon", edited<core::IconElement>("icon", [](auto& i) { i.name = "heart"; }),
       core::cmd::SetSlotValue{slide_id(1), "icon", text("heart")}},
  };
  for (const Case& c : cases) EXPECT_EQ(template_aware_command(state_, c.command), c.expected) << c.name;
}

TEST_F(TemplateAwareTest, commands_left_as_they_came) {
  core::IconElement heart =
      *testing::find(state_.deck.slides[0], testing::element_id(90))->kind.as<core::IconElement>();
  heart.name = "heart";
  const core::Command cases[] = {
      core::cmd::SetElementKind{slide_id(1), testing::element_id(90), heart},
      core::cmd::SetTitle{"Other"},
      core::cmd::SetElementKind{slide_id(1), testing::element_id(77), heart},
  };
  for (const core::Command& command : cases) EXPECT_EQ(template_aware_command(state_, command), command);

  // Not the kind the slide holds: nothing to compare a text with.
  core::TextElement as_text;
  as_text.content = "x";
  const core::Command mismatched = core::cmd::SetElementKind{slide_id(1), element("icon").id, as_text};
  EXPECT_EQ(template_aware_command(state_, mismatched), mismatched);
}

TEST_F(TemplateAwareTest, linked_edit_shows_in_every_element_of_the_slot) {
  commit_command(state_, template_aware_command(state_, text_edit("echo", [](auto& t) { t.content = "New"; })));
  EXPECT_EQ(element("title").kind.as<core::TextElement>()->content, "New");
  EXPECT_EQ(element("echo").kind.as<core::TextElement>()->content, "New");
  EXPECT_TRUE(testing::binding_of(state_.deck.slides[0]).overrides.empty());
}

TEST_F(TemplateAwareTest, unplaceable_edit_survives_instantiation) {
  commit_command(state_,
                 template_aware_command(state_, text_edit("cards[0].caption", [](auto& t) { t.content = "Mine"; })));
  // Any slot write instantiates the slide again.
  commit_command(state_, core::cmd::SetSlotValue{slide_id(1), "title", text("Again")});
  EXPECT_EQ(element("title").kind.as<core::TextElement>()->content, "Again");
  EXPECT_EQ(element("cards[0].caption").kind.as<core::TextElement>()->content, "Mine");
}

}  // namespace
}  // namespace lumivale::editor
