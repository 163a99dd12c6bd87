// Closing a text of a template slide: linked texts write their slot, literal
// texts and runs an override.
#include <gtest/gtest.h>

#include <functional>

#include "../linked/linked_support.hpp"
#include "../session/editor_support.hpp"
#include "editing_support.hpp"
#include "lumivale/editor/commit/override_values.hpp"
#include "lumivale/editor/text_edit/editing.hpp"
#include "lumivale/editor/text_edit/operations.hpp"
#include "text_edit_support.hpp"

namespace lumivale::editor {
namespace {

using testing::keyed;
using testing::shown_text;
using testing::text_context;
using testing::type_at_end;

TEST(TextEditing, typing_into_a_linked_title_writes_the_slot) {
  EditorState state = open_editor(testing::deck_with_cover(), {});
  const core::ElementId title = keyed(state.deck.slides[0], "title")->id;
  ASSERT_TRUE(begin_text_edit(state, text_context(), title));
  type_at_end(state, " there");
  end_text_edit(state);
  const auto& slide = state.deck.slides[0];
  const auto* binding = slide.template_binding->binding();
  ASSERT_TRUE(binding);
  EXPECT_EQ(binding->slots.at("title"), core::SlotValue(std::string("Hello there")));
  EXPECT_TRUE(binding->overrides.empty());
  EXPECT_EQ(shown_text(slide, keyed(slide, "title")->id), "Hello there");
}

TEST(TextEditing, closing_a_template_text_writes_slots_or_overrides) {
  const auto prop = [](const char* key, const char* name, json::Value value) {
    return std::vector<core::Override>{core::PropOverride{key, name, std::move(value)}};
  };
  std::vector<core::TextRun> italic_lead =
      testing::keyed(testing::story_deck().slides[0], "lead")->kind.as<core::TextElement>()->runs;
  italic_lead[0].italic = true;
  struct Case {
    const char* name;
    const char* key;
    std::function<void(EditorState&)> edit;
    std::string title_slot;
    std::vector<core::Override> overrides;
    std::vector<std::pair<const char*, const char*>> shown;  // key, text
  };
  const Case cases[] = {
      {"typing into the linked title",
       "title",
       [](EditorState& s) { type_at_end(s, " there"); },
       "Hello there",
       {},
       {{"title", "Hello there"}, {"echo", "Hello there"}}},
      {"typing into the literal note",
       "note",
       [](EditorState& s) { type_at_end(s, "!"); },
       "Hello",
       prop("note", "content", json::Value("Fixed note!")),
       {{"note", "Fixed note!"}, {"title", "Hello"}}},
      {"an italic run of the lead",
       "lead",
       [](EditorState& s) {
         ASSERT_TRUE(text_edit_begin_run_tracking(*s.text_edit));
         s.text_edit->working.runs[0].italic = true;
       },
       "Hello",
       prop("lead", "runs", text_runs_to_json_value_or_null(italic_lead)),
       {{"lead", "Lead (read on)"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = open_editor(testing::story_deck(), {});
    ASSERT_TRUE(begin_text_edit(state, text_context(), keyed(state.deck.slides[0], c.key)->id));
    c.edit(state);
    const auto depth = history_depth(state);
    end_text_edit(state);
    EXPECT_EQ(history_depth(state), depth + 1);
    const core::Slide& slide = state.deck.slides[0];
    const auto& binding = testing::binding_of(slide);
    EXPECT_EQ(binding.slots.at("title"), core::SlotValue(c.title_slot));
    EXPECT_EQ(binding.overrides, c.overrides);
    for (const auto& [key, text] : c.shown) {
      EXPECT_EQ(shown_text(slide, keyed(slide, key)->id), text) << key;
    }
  }
}

}  // namespace
}  // namespace lumivale::editor
