// Whether an edit may start, and the override list's upsert.
#include "lumivale/editor/commit/commit.hpp"

#include <gtest/gtest.h>

#include "../session/editor_support.hpp"
#include "lumivale/editor/text_edit/session.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;

TEST(CanEdit, refused_while_anything_is_under_way) {
  struct Case {
    const char* name;
    PointerInteraction pointer;
    bool text_edit;
    bool gesture;
    bool can_edit;
    bool pointer_active;
  };
  const Case cases[] = {
      {"nothing under way", pointer::Idle{}, false, false, true, false},
      {"a move", pointer::Move{}, false, false, false, true},
      {"an area selection", pointer::AreaSelect{}, false, false, false, true},
      {"a text edit", pointer::Idle{}, true, false, false, false},
      {"a crop gesture", pointer::Idle{}, false, true, false, false},
  };
  for (const Case& c : cases) {
    EditorState state = open_editor(testing::deck_of({testing::free_slide(1)}), {});
    state.pointer_interaction = c.pointer;
    if (c.text_edit) state.text_edit = TextEditSession{.target_id = element_id(1), .editor = TextEditor(20.0f)};
    if (c.gesture) state.gesture.mode = GestureMode::CropOpen;
    EXPECT_EQ(can_edit(state), c.can_edit) << c.name;
    EXPECT_EQ(pointer_interaction_active(state), c.pointer_active) << c.name;
  }
}

TEST(UpsertOverride, replaces_in_place_or_appends) {
  const auto p = [](const char* key, const char* prop, double v) {
    return core::Override(core::PropOverride{key, prop, json::Value(v)});
  };
  const auto d = [](const char* key) { return core::Override(core::DeleteOverride{key}); };
  const std::vector<core::Override> start = {p("a", "x", 1), d("b"), p("b", "x", 2)};
  struct Case {
    const char* name;
    core::Override entry;
    std::vector<core::Override> expected;
  };
  const Case cases[] = {
      {"same key and prop", p("a", "x", 9), {p("a", "x", 9), d("b"), p("b", "x", 2)}},
      {"same key, other prop", p("a", "y", 9), {p("a", "x", 1), d("b"), p("b", "x", 2), p("a", "y", 9)}},
      {"delete of a deleted key", d("b"), start},
      {"delete of a key with properties", d("a"), {p("a", "x", 1), d("b"), p("b", "x", 2), d("a")}},
      {"property of a deleted key", p("b", "y", 3), {p("a", "x", 1), d("b"), p("b", "x", 2), p("b", "y", 3)}},
  };
  for (const Case& c : cases) {
    std::vector<core::Override> list = start;
    upsert_override(list, c.entry);
    EXPECT_EQ(list, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace lumivale::editor
