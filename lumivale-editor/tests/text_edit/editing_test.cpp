#include "lumivale/editor/text_edit/editing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "../editor/editor_support.hpp"
#include "../linked/linked_support.hpp"
#include "lumivale/editor/commit/override_values.hpp"
#include "lumivale/core/model/text_style.hpp"
#include "lumivale/editor/editor/undo.hpp"
#include "lumivale/editor/text_edit/operations.hpp"
#include "text_edit_support.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;
using testing::keyed;

render::TextContext& context() { return testing::text_context(); }

core::Element text_box(std::uint64_t n, std::string content, bool locked = false,
                       core::Transform box = {100.0, 100.0, 400.0, 80.0, 0.0}) {
  core::Element element;
  element.id = element_id(n);
  element.transform = box;
  element.locked = locked;
  element.kind = testing::text_element(std::move(content));
  return element;
}

// Slide 1: text 1 "Hello", locked text 2, icon 3.
EditorState free_editor() {
  return open_editor(testing::deck_of({testing::free_slide(
                         1, {text_box(1, "Hello"), text_box(2, "Fixed", true), testing::icon(3)})}),
                     {});
}

std::string shown_text(const core::Slide& slide, const core::ElementId& id) {
  const auto* element = testing::find(slide, id);
  const auto* text = element ? element->kind.as<core::TextElement>() : nullptr;
  return text ? core::text_plain_text(*text) : "";
}

void type_at_end(EditorState& state, std::string_view typed) {
  auto& session = *state.text_edit;
  const std::size_t end = text_edit_text(session).size();
  ASSERT_TRUE(text_edit_select_byte_range(session, context(), end, end));
  text_edit_commit_input(session, context(), typed);
}

TEST(TextEditing, OpeningClosesAndCommitsThePreviousSession) {
  struct Case {
    const char* name;
    core::ElementId id;
    bool opens;
  };
  const Case cases[] = {
      {"a text element", element_id(1), true},
      {"a locked text element", element_id(2), false},
      {"an icon", element_id(3), false},
      {"no such element", element_id(9), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = free_editor();
    ASSERT_TRUE(begin_text_edit(state, context(), element_id(1)));
    EXPECT_EQ(state.selected_ids, std::vector{element_id(1)});
    EXPECT_EQ(state.text_edit->editor.selection_range(), (text::TextRange{0, 5}));
    type_at_end(state, "!");
    EXPECT_TRUE(open_text_has_changes(state));
    const auto depth = history_depth(state);

    EXPECT_EQ(begin_text_edit(state, context(), c.id), c.opens);
    EXPECT_EQ(state.text_edit.has_value(), c.opens);
    EXPECT_EQ(shown_text(state.deck.slides[0], element_id(1)), "Hello!");
    EXPECT_EQ(history_depth(state), depth + 1);
    end_text_edit(state);
    EXPECT_EQ(history_depth(state), depth + 1);
    undo(state);
    EXPECT_EQ(shown_text(state.deck.slides[0], element_id(1)), "Hello");
  }
}

TEST(TextEditing, ClosingCommitsOnlyAChange) {
  struct Case {
    const char* name;
    std::function<void(EditorState&)> edit;
    bool commits;
  };
  const Case cases[] = {
      {"nothing typed", [](EditorState&) {}, false},
      {"typed then deleted",
       [](EditorState& s) {
         type_at_end(s, "ab");
         text_edit_backspace(*s.text_edit, context());
         text_edit_backspace(*s.text_edit, context());
       },
       false},
      {"typed", [](EditorState& s) { type_at_end(s, "ab"); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = free_editor();
    ASSERT_TRUE(begin_text_edit(state, context(), element_id(1)));
    c.edit(state);
    const auto depth = history_depth(state);
    end_text_edit(state);
    EXPECT_FALSE(state.text_edit);
    EXPECT_FALSE(open_text_has_changes(state));
    EXPECT_EQ(history_depth(state), c.commits ? depth + 1 : depth);
  }
}

TEST(TextEditing, TypingIntoALinkedTitleWritesTheSlot) {
  EditorState state = open_editor(testing::deck_with_cover(), {});
  const core::ElementId title = keyed(state.deck.slides[0], "title")->id;
  ASSERT_TRUE(begin_text_edit(state, context(), title));
  type_at_end(state, " there");
  end_text_edit(state);
  const auto& slide = state.deck.slides[0];
  const auto* binding = slide.template_binding->binding();
  ASSERT_TRUE(binding);
  EXPECT_EQ(binding->slots.at("title"), core::SlotValue(std::string("Hello there")));
  EXPECT_TRUE(binding->overrides.empty());
  EXPECT_EQ(shown_text(slide, keyed(slide, "title")->id), "Hello there");
}

TEST(TextEditing, ClosingATemplateTextWritesSlotsOrOverrides) {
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
      {"typing into the linked title", "title", [](EditorState& s) { type_at_end(s, " there"); }, "Hello there", {},
       {{"title", "Hello there"}, {"echo", "Hello there"}}},
      {"typing into the literal note", "note", [](EditorState& s) { type_at_end(s, "!"); }, "Hello",
       prop("note", "content", json::Value("Fixed note!")), {{"note", "Fixed note!"}, {"title", "Hello"}}},
      {"an italic run of the lead", "lead",
       [](EditorState& s) {
         ASSERT_TRUE(text_edit_begin_run_tracking(*s.text_edit));
         s.text_edit->working.runs[0].italic = true;
       },
       "Hello", prop("lead", "runs", text_runs_to_json_value_or_null(italic_lead)), {{"lead", "Lead (read on)"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = open_editor(testing::story_deck(), {});
    ASSERT_TRUE(begin_text_edit(state, context(), keyed(state.deck.slides[0], c.key)->id));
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

TEST(TextEditing, CommitsGoToTheSlideHoldingTheElementAfterARemoteInsert) {
  struct Case {
    const char* name;
    std::function<void(EditorState&)> commit;
    std::optional<float> tracking;
  };
  const Case cases[] = {
      {"closing the session", [](EditorState& s) { end_text_edit(s); }, std::nullopt},
      {"setting the letter spacing", [](EditorState& s) { EXPECT_TRUE(set_text_tracking(s, 3.0f)); }, 3.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = free_editor();
    ASSERT_TRUE(begin_text_edit(state, context(), element_id(1)));
    type_at_end(state, "!");
    testing::receive_from_peer(state, core::cmd::InsertSlide{testing::free_slide(7), 0}, "remote");
    reread_deck(state);
    ASSERT_EQ(state.deck.slides.size(), 2u);
    ASSERT_EQ(state.deck.slides[1].id, testing::slide_id(1));
    c.commit(state);
    EXPECT_EQ(shown_text(state.deck.slides[1], element_id(1)), "Hello!");
    EXPECT_EQ(testing::find(state.deck.slides[1], element_id(1))->kind.as<core::TextElement>()->tracking, c.tracking);
    EXPECT_TRUE(state.deck.slides[0].elements.empty());
  }
}

// The canvas shows the slide at twice its size, shifted by (50, 20).
constexpr ViewTransform view{50.0, 20.0, 2.0};

// Where a point of the element's unrotated frame shows in the window.
Point window_point(const core::Transform& box, Point local) {
  const double a = box.rotation * core::radians_per_degree;
  const double dx = local.x - box.w / 2.0, dy = local.y - box.h / 2.0;
  const Point slide{box.x + box.w / 2.0 + dx * std::cos(a) - dy * std::sin(a),
                    box.y + box.h / 2.0 + dx * std::sin(a) + dy * std::cos(a)};
  return {view.offset_x + slide.x * view.scale, view.offset_y + slide.y * view.scale};
}

TEST(TextEditing, PointerPressesInsideTheTextAreTaken) {
  const core::Transform flat{100.0, 100.0, 400.0, 80.0, 0.0};
  const core::Transform turned{100.0, 100.0, 400.0, 80.0, 90.0};
  const core::Transform short_box{100.0, 100.0, 400.0, 10.0, 0.0};  // the text overflows it
  struct Case {
    const char* name;
    core::Transform box;
    Point local;
    bool extend;
    bool taken;
    std::optional<text::TextRange> selection;  // none: the session closed
  };
  const Case cases[] = {
      {"a press before the text", flat, {1.0, 10.0}, false, true, text::TextRange{0, 0}},
      {"a press right of the text", flat, {390.0, 10.0}, false, true, text::TextRange{5, 5}},
      {"a shift press extends from the anchor", flat, {390.0, 10.0}, true, true, text::TextRange{2, 5}},
      {"a press in the box below the text", flat, {390.0, 70.0}, false, true, text::TextRange{8, 8}},
      {"a press in a rotated box", turned, {1.0, 10.0}, false, true, text::TextRange{0, 0}},
      {"a press on a line overflowing the box", short_box, {390.0, 35.0}, false, true, text::TextRange{8, 8}},
      {"a press left of the box", flat, {-10.0, 10.0}, false, false, std::nullopt},
      {"a press below the overflowing text", short_box, {10.0, 400.0}, false, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state =
        open_editor(testing::deck_of({testing::free_slide(1, {text_box(1, "Hello\nab", false, c.box)})}), {});
    ASSERT_TRUE(begin_text_edit(state, context(), element_id(1)));
    ASSERT_TRUE(text_edit_select_byte_range(*state.text_edit, context(), 2, 2));
    const auto depth = history_depth(state);

    EXPECT_EQ(text_edit_pointer_down(state, context(), window_point(c.box, c.local), view, c.extend), c.taken);
    EXPECT_EQ(state.text_selecting, c.taken);
    ASSERT_EQ(state.text_edit.has_value(), c.selection.has_value());
    if (c.selection) {
      EXPECT_EQ(state.text_edit->editor.selection_range(), *c.selection);
    }
    EXPECT_EQ(history_depth(state), depth);
  }
}

TEST(TextEditing, APressOutsideCommitsAndClosesTheSession) {
  EditorState state = free_editor();
  ASSERT_TRUE(begin_text_edit(state, context(), element_id(1)));
  type_at_end(state, "!");
  const core::Transform box{100.0, 100.0, 400.0, 80.0, 0.0};
  EXPECT_FALSE(text_edit_pointer_down(state, context(), window_point(box, {10.0, 200.0}), view, false));
  EXPECT_FALSE(state.text_edit);
  EXPECT_EQ(shown_text(state.deck.slides[0], element_id(1)), "Hello!");
}

TEST(TextEditing, PressesAreRefusedWithoutTheElementOrAMeasurableView) {
  const core::Transform box{100.0, 100.0, 400.0, 80.0, 0.0};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<void(EditorState&)> setup;
    ViewTransform transform;
  };
  const Case cases[] = {
      {"another slide is current", [](EditorState& s) { s.current_slide = 1; }, view},
      {"a zero scale", [](EditorState&) {}, ViewTransform{0.0, 0.0, 0.0}},
      {"a NaN offset", [](EditorState&) {}, ViewTransform{nan, 0.0, 1.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = open_editor(
        testing::deck_of({testing::free_slide(1, {text_box(1, "Hello")}), testing::free_slide(2)}), {});
    ASSERT_TRUE(begin_text_edit(state, context(), element_id(1)));
    c.setup(state);
    EXPECT_FALSE(text_edit_pointer_down(state, context(), window_point(box, {1.0, 10.0}), c.transform, false));
    ASSERT_TRUE(state.text_edit);
    EXPECT_EQ(state.text_edit->editor.selection_range(), (text::TextRange{0, 5}));
    EXPECT_FALSE(state.text_selecting);
  }
  EditorState idle = free_editor();
  EXPECT_FALSE(text_edit_pointer_down(idle, context(), window_point(box, {1.0, 10.0}), view, false));
}

TEST(TextEditing, DragsExtendOnlyAfterATakenPress) {
  const core::Transform box{100.0, 100.0, 400.0, 80.0, 0.0};
  EditorState state = free_editor();
  ASSERT_TRUE(begin_text_edit(state, context(), element_id(1)));
  text_edit_pointer_drag(state, context(), window_point(box, {1.0, 10.0}), view);
  EXPECT_EQ(state.text_edit->editor.selection_range(), (text::TextRange{0, 5}));

  ASSERT_TRUE(text_edit_pointer_down(state, context(), window_point(box, {1.0, 10.0}), view, false));
  text_edit_pointer_drag(state, context(), window_point(box, {390.0, 10.0}), view);
  EXPECT_EQ(state.text_edit->editor.selection_range(), (text::TextRange{0, 5}));
  state.text_selecting = false;  // released
  text_edit_pointer_drag(state, context(), window_point(box, {1.0, 10.0}), view);
  EXPECT_EQ(state.text_edit->editor.selection_range(), (text::TextRange{0, 5}));
}

TEST(TextEditing, OpenTextForwardsReachOnlyAnOpenSession) {
  EditorState state = free_editor();
  open_text_commit_input(state, context(), "x");
  open_text_backspace(state, context());
  EXPECT_FALSE(state.text_edit);
  EXPECT_EQ(shown_text(state.deck.slides[0], element_id(1)), "Hello");

  ASSERT_TRUE(begin_text_edit(state, context(), element_id(1)));
  open_text_commit_input(state, context(), "Hey");
  open_text_set_preedit(state, context(), "you", text::TextRange{3, 3});
  EXPECT_EQ(text_edit_text(*state.text_edit), "Hey");
  open_text_commit_input(state, context(), "yo");
  open_text_backspace(state, context());
  open_text_select_all(state, context());
  EXPECT_EQ(text_edit_selected_text(*state.text_edit), "Heyy");
  ASSERT_TRUE(text_edit_select_byte_range(*state.text_edit, context(), 0, 0));
  open_text_delete_forward(state, context());
  end_text_edit(state);
  EXPECT_EQ(shown_text(state.deck.slides[0], element_id(1)), "eyy");
}

std::optional<float> stored_tracking(const EditorState& state) {
  const auto* element = testing::find(state.deck.slides[0], element_id(1));
  return element->kind.as<core::TextElement>()->tracking;
}

TEST(TextEditing, LetterSpacingCommitsOnlyAChange) {
  struct Case {
    const char* name;
    std::function<void(EditorState&)> setup;
    std::optional<float> tracking;
    bool commits;
    const char* stored;
  };
  const auto open_box = [](EditorState& s) { ASSERT_TRUE(begin_text_edit(s, context(), element_id(1))); };
  const auto select_box = [](EditorState& s) { s.selected_ids = {element_id(1)}; };
  const Case cases[] = {
      {"the selected element", select_box, 2.0f, true, "Hello"},
      {"the selected element, same value", select_box, std::nullopt, false, "Hello"},
      {"a non-finite value", select_box, std::numeric_limits<float>::infinity(), false, "Hello"},
      {"no element selected", [](EditorState&) {}, 2.0f, false, "Hello"},
      {"the icon selected", [](EditorState& s) { s.selected_ids = {element_id(3)}; }, 2.0f, false, "Hello"},
      {"an open session", open_box, 2.0f, true, "Hello"},
      {"an open session with typing",
       [&](EditorState& s) {
         open_box(s);
         type_at_end(s, "!");
       },
       2.0f, true, "Hello!"},
      {"an open session, same value, typing kept open",
       [&](EditorState& s) {
         open_box(s);
         type_at_end(s, "!");
       },
       std::nullopt, false, "Hello"},
      {"during a composition",
       [&](EditorState& s) {
         open_box(s);
         text_edit_set_preedit(*s.text_edit, context(), "ka", std::nullopt);
       },
       2.0f, false, "Hello"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = free_editor();
    c.setup(state);
    const bool was_open = state.text_edit.has_value();
    const auto depth = history_depth(state);
    EXPECT_EQ(set_text_tracking(state, c.tracking), c.commits);
    const std::size_t steps = !c.commits ? 0 : std::string_view(c.stored) == "Hello" ? 1 : 2;  // typing, then spacing
    EXPECT_EQ(history_depth(state), depth + steps);
    EXPECT_EQ(stored_tracking(state), c.commits ? c.tracking : std::nullopt);
    EXPECT_EQ(shown_text(state.deck.slides[0], element_id(1)), c.stored);
    ASSERT_EQ(state.text_edit.has_value(), was_open);
    if (was_open && c.commits) {
      EXPECT_FALSE(open_text_has_changes(state));
      EXPECT_EQ(state.text_edit->initial.tracking, c.tracking);
    }
  }
}

TEST(TextEditing, FocusingASlide) {
  struct Case {
    const char* name;
    bool editing;
    std::size_t index;
    std::size_t current;
    bool focused;
  };
  const Case cases[] = {
      {"the second slide", false, 1, 1, true},
      {"past the end", false, 9, 2, true},
      {"while a text is open", true, 2, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = open_editor(testing::deck_of({testing::free_slide(1, {text_box(1, "Hello")}),
                                                      testing::free_slide(2), testing::free_slide(3)}),
                                    {});
    state.selected_ids = {element_id(1)};
    if (c.editing) {
      ASSERT_TRUE(begin_text_edit(state, context(), element_id(1)));
    }
    focus_slide_at(state, c.index);
    EXPECT_EQ(state.current_slide, c.current);
    EXPECT_EQ(state.slide_focus, c.focused);
    EXPECT_EQ(state.selected_ids.empty(), c.focused);
    EXPECT_EQ(current_slide_id(state), testing::slide_id(c.current + 1));
  }
}

}  // namespace
}  // namespace lumivale::editor
