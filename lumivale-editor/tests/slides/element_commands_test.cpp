#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/slides/slide_commands.hpp"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "../net/relayed_peer.hpp"
#include "../session/editor_support.hpp"
#include "lumivale/editor/session/undo.hpp"
#include "lumivale/editor/text_edit/session.hpp"
#include "slide_commands_support.hpp"

namespace lumivale::editor {
namespace {

using testing::deck_of;
using testing::free_slide;
using testing::icon;
using testing::RelayedPeer;
using testing::three_slides;

core::Element member(std::uint64_t n, std::optional<core::Ulid> group, bool locked = false) {
  core::Element element = icon(n);
  element.group = group;
  element.locked = locked;
  return element;
}

TEST(ElementCommands, duplicate_keeps_a_group_only_when_wholly_copied) {
  const core::Ulid g{7, 1};
  struct Case {
    const char* name;
    std::vector<std::uint64_t> selected;
    bool grouped;
  };
  const Case cases[] = {{"two of three members", {3, 1}, false}, {"all three members", {1, 2, 3}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state =
        open_editor(deck_of({free_slide(1, {member(1, g), member(2, g, true), member(3, g), icon(4)})}), {});
    for (auto n : c.selected) state.selected_ids.push_back(testing::element_id(n));
    RelayedPeer peer(state);
    const HistoryDepth depth = history_depth(state);
    duplicate_selected_elements(state);
    EXPECT_EQ(history_depth(state), depth + 1);
    const core::Slide& slide = state.deck.slides[0];
    ASSERT_EQ(slide.elements.size(), 4 + c.selected.size());
    ASSERT_EQ(state.selected_ids.size(), c.selected.size());
    std::set<std::optional<core::Ulid>> groups;
    for (std::size_t i = 0; i < c.selected.size(); ++i) {
      const core::Element* original = testing::find(slide, testing::element_id(c.selected[i]));
      const core::Element* copy = testing::find(slide, state.selected_ids[i]);
      ASSERT_TRUE(original && copy);
      EXPECT_EQ(copy->transform.x, original->transform.x + 10);
      EXPECT_EQ(copy->transform.y, original->transform.y + 10);
      EXPECT_EQ(copy->transform.w, original->transform.w);
      EXPECT_EQ(copy->locked, original->locked);
      groups.insert(copy->group);
    }
    ASSERT_EQ(groups.size(), 1u) << "one group id shared by all copies, or none";
    EXPECT_EQ(groups.begin()->has_value(), c.grouped);
    EXPECT_NE(*groups.begin(), std::optional(g));
    peer.check();
  }
}

TEST(ElementCommands, inserted_arrow_and_chart_are_centred_and_selected_alone) {
  core::ChartElement chart;
  chart.categories = {"T1", "T2"};
  struct Case {
    const char* name;
    std::function<void(EditorState&)> run;
    core::Transform frame;  // on a 1920 × 1080 slide
  };
  const Case cases[] = {
      {"arrow line", insert_arrow_line, {720, 528, 480, 24, 0}},
      {"chart", [&](EditorState& s) { insert_chart_element(s, chart); }, {360, 202.5, 1200, 675, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = three_slides(1);
    state.deck.theme.colors.text = *core::parse_hex_color("#223344");
    RelayedPeer peer(state);
    c.run(state);
    peer.check();
    ASSERT_EQ(state.selected_ids.size(), 1u);
    const core::Slide& slide = state.deck.slides[1];
    ASSERT_EQ(slide.elements.size(), 1u);
    const core::Element& made = slide.elements.back();
    EXPECT_EQ(made.id, state.selected_ids[0]);
    EXPECT_EQ(made.transform, c.frame);
    EXPECT_FALSE(made.template_key || made.group || made.locked || made.bleed);
    if (const auto* kind = made.kind.as<core::ChartElement>()) {
      EXPECT_EQ(*kind, chart);
    }
    if (const auto* line = made.kind.as<core::ShapeElement>()) {
      EXPECT_TRUE(line->shape.is(core::ShapeKind::Known::Line));
      EXPECT_EQ(line->stroke, (core::Stroke{*core::parse_hex_color("#223344"), 3.0}));
      EXPECT_FALSE(line->marker_start);
      EXPECT_EQ(line->marker_end, (core::Marker{core::MarkerKind::of(core::MarkerKind::Known::Arrow), 1.0}));
    }

    // Busy: nothing is inserted.
    state.text_edit = TextEditSession{.target_id = made.id, .editor = TextEditor(20.0f)};
    c.run(state);
    EXPECT_EQ(state.deck.slides[1].elements.size(), 1u);
  }
}

TEST(ElementCommands, select_all_skips_locked_elements) {
  EditorState state = open_editor(deck_of({free_slide(1, {icon(1), member(2, {}, true), icon(3)})}), {});
  state.table_cell_selection = TableCellSelection{testing::element_id(1), {}, {}};
  select_all_elements(state);
  EXPECT_EQ(state.selected_ids, (std::vector{testing::element_id(1), testing::element_id(3)}));
  EXPECT_FALSE(state.table_cell_selection);
}

TEST(ElementCommands, duplicate_of_nothing_commits_nothing) {
  EditorState state = open_editor(deck_of({free_slide(1, {icon(1)}), free_slide(2, {icon(2)})}), {});
  state.selected_ids = {testing::element_id(2)};  // on another slide
  duplicate_selected_elements(state);
  EXPECT_EQ(history_depth(state), 0u);
  EXPECT_EQ(state.deck.slides[0].elements.size(), 1u);
}

TEST(ElementCommands, delete_is_refused_while_busy_and_empties_the_selection_otherwise) {
  EditorState state = open_editor(deck_of({free_slide(1, {icon(1)}), free_slide(2, {icon(2)})}), {});
  state.selected_ids = {testing::element_id(1)};
  state.text_edit = TextEditSession{.target_id = testing::element_id(1), .editor = TextEditor(20.0f)};
  delete_selected_elements(state);
  EXPECT_EQ(state.deck.slides[0].elements.size(), 1u);
  EXPECT_EQ(state.selected_ids, std::vector{testing::element_id(1)});

  state.text_edit.reset();
  state.selected_ids = {testing::element_id(2)};  // on another slide: nothing to delete
  delete_selected_elements(state);
  EXPECT_TRUE(state.selected_ids.empty());
  EXPECT_EQ(history_depth(state), 0u);
}

TEST(ElementCommands, template_element_is_deleted_by_one_override_whatever_the_repeats) {
  EditorState state = open_editor(testing::deck_with_cover(), {});
  const core::ElementId title = testing::keyed(state.deck.slides[0], "title")->id;
  const auto deletions = [&] {
    const auto& overrides = state.deck.slides[0].template_binding->binding()->overrides;
    return std::ranges::count_if(overrides, [](const core::Override& o) {
      const auto* d = std::get_if<core::DeleteOverride>(&o);
      return d && d->key == "title";
    });
  };
  RelayedPeer peer(state);
  state.selected_ids = {testing::element_id(90), title};
  delete_selected_elements(state);
  EXPECT_EQ(deletions(), 1);
  EXPECT_EQ(history_depth(state), 1u);
  peer.check();
  undo(state);
  EXPECT_TRUE(testing::find(state.deck.slides[0], testing::element_id(90)));
  EXPECT_TRUE(testing::keyed(state.deck.slides[0], "title"));
  state.selected_ids = {title};
  delete_selected_elements(state);
  EXPECT_EQ(deletions(), 1);
}

}  // namespace
}  // namespace lumivale::editor
