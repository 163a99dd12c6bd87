#include "lumivale/editor/pointer/double_click.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "../session/editor_support.hpp"
#include "../text_edit/text_edit_support.hpp"
#include "lumivale/core/model/text_style.hpp"
#include "lumivale/editor/session/state.hpp"
#include "lumivale/editor/text_edit/editing.hpp"
#include "lumivale/editor/text_edit/operations.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;

constexpr ViewTransform view{50.0, 20.0, 2.0};

core::Element element(std::uint64_t n, core::Transform box, core::ElementKind kind, bool locked = false) {
  core::Element e;
  e.id = element_id(n);
  e.transform = box;
  e.locked = locked;
  e.kind = std::move(kind);
  return e;
}

// Texts 1 and 2, locked text 3, a chart 4 partly under icon 5, a table 6
// partly under locked icon 7.
EditorState canvas_editor() {
  return open_editor(testing::deck_of({testing::free_slide(
                         1, {element(1, {100, 100, 400, 80, 0}, testing::text_element("Hello world")),
                             element(2, {100, 300, 400, 80, 0}, testing::text_element("Other words")),
                             element(3, {100, 500, 400, 80, 0}, testing::text_element("Fixed"), true),
                             element(4, {700, 100, 400, 300, 0}, core::ChartElement{}),
                             element(5, {800, 150, 50, 50, 0}, testing::icon(5).kind),
                             element(6, {700, 600, 300, 200, 0}, core::TableElement{}),
                             element(7, {800, 650, 50, 50, 0}, testing::icon(7).kind, true)})}),
                     {});
}

// The window point showing a slide point.
Point window(Point slide) { return {view.offset_x + slide.x * view.scale, view.offset_y + slide.y * view.scale}; }

std::string text_of(const EditorState& state, std::uint64_t n) {
  const auto* e = testing::find(state.deck.slides[0], element_id(n));
  const auto* text = e ? e->kind.as<core::TextElement>() : nullptr;
  return text ? core::text_plain_text(*text) : "";
}

TEST(DoubleClick, edits_the_text_under_the_pointer) {
  struct Case {
    const char* name;
    bool editing;  // text 1 open with "!" typed at its end
    Point slide;
    bool used;
    std::optional<std::uint64_t> edited;  // the open edit's element afterwards
    std::optional<text::TextRange> selection;
  };
  const Case cases[] = {
      {"inside the edited text: its word", true, {105, 110}, true, 1, text::TextRange{0, 5}},
      {"on another text: commits, then its word", true, {105, 310}, true, 2, text::TextRange{0, 5}},
      {"on empty canvas: commits only", true, {600, 900}, false, std::nullopt, std::nullopt},
      {"on an element without text: commits only", true, {820, 170}, false, std::nullopt, std::nullopt},
      {"a text with nothing open", false, {190, 310}, true, 2, text::TextRange{6, 11}},
      {"a locked text is never hit", false, {105, 510}, false, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = canvas_editor();
    auto& context = testing::text_context();
    if (c.editing) {
      ASSERT_TRUE(begin_text_edit(state, context, element_id(1)));
      const std::size_t end = text_edit_text(*state.text_edit).size();
      ASSERT_TRUE(text_edit_select_byte_range(*state.text_edit, context, end, end));
      text_edit_commit_input(*state.text_edit, context, "!");
    }
    const Point at = window(c.slide);
    EXPECT_EQ(edit_text_at_point(state, context, at.x, at.y, view), c.used);
    ASSERT_EQ(state.text_edit.has_value(), c.edited.has_value());
    if (c.edited) {
      EXPECT_EQ(state.text_edit->target_id, element_id(*c.edited));
      EXPECT_EQ(state.text_edit->editor.selection_range(), *c.selection);
    }
    // Whatever was typed is in the deck once the edit closed, and kept in the session while open.
    if (c.editing && c.edited != 1u) {
      EXPECT_EQ(text_of(state, 1), "Hello world!");
    }
    if (c.edited == 1u) {
      EXPECT_EQ(text_edit_text(*state.text_edit), "Hello world!");
    }
  }
}

TEST(DoubleClick, nothing_during_a_pointer_interaction_or_for_an_unusable_view) {
  EditorState state = canvas_editor();
  auto& context = testing::text_context();
  const Point on_text = window({105, 110});
  const Point on_chart = window({720, 120});
  EXPECT_FALSE(edit_text_at_point(state, context, on_text.x, on_text.y, ViewTransform{0.0, 0.0, 0.0}));
  state.pointer_interaction = pointer::AreaSelect{};
  EXPECT_FALSE(edit_text_at_point(state, context, on_text.x, on_text.y, view));
  EXPECT_FALSE(state.text_edit);
  EXPECT_FALSE(chart_under_pointer(state, on_chart.x, on_chart.y, view));
}

TEST(DoubleClick, pickers_name_the_frontmost_element_of_their_kind) {
  struct Case {
    const char* name;
    Point slide;
    std::optional<std::uint64_t> chart;
    std::optional<std::uint64_t> table;
  };
  const Case cases[] = {
      {"an uncovered chart", {720, 120}, 4, std::nullopt},
      {"a chart covered by an unlocked icon", {820, 170}, std::nullopt, std::nullopt},
      {"a table under a locked icon", {820, 670}, std::nullopt, 6},
      {"a text", {105, 110}, std::nullopt, std::nullopt},
      {"empty canvas", {600, 900}, std::nullopt, std::nullopt},
  };
  const EditorState state = canvas_editor();
  const auto id = [](std::optional<std::uint64_t> n) { return n ? std::optional(element_id(*n)) : std::nullopt; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Point at = window(c.slide);
    EXPECT_EQ(chart_under_pointer(state, at.x, at.y, view), id(c.chart));
    EXPECT_EQ(table_under_pointer(state, at.x, at.y, view), id(c.table));
  }
}

}  // namespace
}  // namespace lumivale::editor
