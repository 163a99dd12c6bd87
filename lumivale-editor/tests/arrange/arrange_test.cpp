#include "lumivale/editor/arrange/arrange.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../net/relayed_peer.hpp"
#include "../session/editor_support.hpp"
#include "lumivale/editor/session/undo.hpp"
#include "lumivale/editor/text_edit/session.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;
using testing::icon;
using testing::slide_id;

// Five icons, 1 at the back to 5 at the front, with the given positions selected.
EditorState five(std::vector<std::size_t> selected) {
  std::vector<core::Element> elements;
  for (std::uint64_t n = 1; n <= 5; ++n) elements.push_back(icon(n));
  EditorState state = open_editor(testing::deck_of({testing::free_slide(1, std::move(elements))}), {});
  for (std::size_t p : selected) state.selected_ids.push_back(element_id(p + 1));
  return state;
}

core::Command z(std::size_t position, std::uint64_t index) {
  return core::cmd::SetZIndex{slide_id(1), element_id(position + 1), index};
}

std::vector<std::uint64_t> order(const EditorState& state) {
  std::vector<std::uint64_t> positions;
  for (const auto& element : state.deck.slides[0].elements) positions.push_back(element.id.value.low - 1);
  return positions;
}

TEST(Stacking, commands_and_resulting_order) {
  using Build = std::function<std::vector<core::Command>(EditorState&)>;
  const auto step = [](StackDirection d) -> Build {
    return [d](EditorState& s) { return stacking_step_commands(s, d); };
  };
  const auto restack = [](StackDirection d) -> Build { return [d](EditorState& s) { return restack_commands(s, d); }; };
  const auto forward = step(StackDirection::Forward), backward = step(StackDirection::Backward);
  const auto front = restack(StackDirection::Forward), back = restack(StackDirection::Backward);
  struct Case {
    const char* name;
    std::vector<std::size_t> selected;  // positions
    Build build;
    std::function<void(EditorState&)> operation;
    std::vector<core::Command> commands;
    std::vector<std::uint64_t> order;  // old positions, back to front
  };
  const std::vector<Case> cases = {
      {"forward: the front-most stays, a lower one moves", {4, 1}, forward, bring_forward, {z(1, 2)}, {0, 2, 1, 3, 4}},
      {"forward: the two front-most are blocked", {3, 4}, forward, bring_forward, {}, {0, 1, 2, 3, 4}},
      {"forward: 1 and 2 go to 2 and 3, the one at 2 first",
       {1, 2},
       forward,
       bring_forward,
       {z(2, 3), z(1, 2)},
       {0, 3, 1, 2, 4}},
      {"backward: 0 and 1 blocked, 3 moves to 2", {0, 1, 3}, backward, send_backward, {z(3, 2)}, {0, 1, 3, 2, 4}},
      {"backward: a gap lets the upper one move", {0, 2}, backward, send_backward, {z(2, 1)}, {0, 2, 1, 3, 4}},
      {"to front: already the front-most run", {3, 4}, front, bring_to_front, {}, {0, 1, 2, 3, 4}},
      {"to front keeps the selection's order",
       {3, 0},
       front,
       bring_to_front,
       {z(1, 0), z(2, 1), z(4, 2)},
       {1, 2, 4, 0, 3}},
      {"to back: 1 and 3 of five", {1, 3}, back, send_to_back, {z(1, 0), z(3, 1)}, {1, 3, 0, 2, 4}},
      {"nothing selected", {}, back, send_to_back, {}, {0, 1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = five(c.selected);
    EXPECT_EQ(c.build(state), c.commands);
    const auto selected = state.selected_ids;
    testing::RelayedPeer peer(state);
    c.operation(state);
    peer.check(c.commands.empty() ? 0 : 1);
    EXPECT_EQ(order(state), c.order);
    EXPECT_EQ(history_depth(state), c.commands.empty() ? 0u : 1u);
    EXPECT_EQ(state.selected_ids, selected);
  }
}

TEST(Stacking, busy_editor_moves_nothing) {
  EditorState state = five({1});
  state.text_edit = TextEditSession{.target_id = element_id(2), .editor = TextEditor(20.0f)};
  for (auto operation : {bring_forward, send_backward, bring_to_front, send_to_back, group_selection}) {
    operation(state);
  }
  EXPECT_EQ(order(state), (std::vector<std::uint64_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(history_depth(state), 0u);
}

TEST(Grouping, gathers_above_the_back_most_member_then_assigns_one_id) {
  EditorState state = five({3, 1});  // A, S1, B, S2, C
  const core::Ulid group{9, 9};
  const std::vector<core::Command> expected = {
      z(3, 2), core::cmd::SetGroup{slide_id(1), {{element_id(2), group}, {element_id(4), group}}}};
  EXPECT_EQ(group_commands(state, group), expected);

  state.table_cell_selection = TableCellSelection{element_id(2), {}, {}};
  testing::RelayedPeer peer(state);
  group_selection(state);
  peer.check();
  EXPECT_EQ(order(state), (std::vector<std::uint64_t>{0, 1, 3, 2, 4}));
  EXPECT_EQ(state.selected_ids, (std::vector{element_id(2), element_id(4)}));
  EXPECT_FALSE(state.table_cell_selection);
  const auto& elements = state.deck.slides[0].elements;
  ASSERT_TRUE(elements[1].group);
  EXPECT_EQ(elements[1].group, elements[2].group);
  EXPECT_FALSE(elements[3].group);
  EXPECT_EQ(history_depth(state), 1u);
}

TEST(Grouping, one_element_is_no_group) {
  EditorState state = five({2});
  group_selection(state);
  EXPECT_EQ(history_depth(state), 0u);
}

TEST(Grouping, bound_and_free_members_share_the_group_id) {
  EditorState state = open_editor(testing::deck_with_cover(), {});
  const core::Slide& slide = state.deck.slides[0];
  const core::ElementId subtitle = testing::keyed(slide, "subtitle")->id;
  state.selected_ids = {element_id(90), subtitle};
  const core::Ulid group{9, 9};
  const auto commands = group_commands(state, group);
  const std::vector<core::Command> expected = {
      core::cmd::SetOverride{slide_id(1), core::new_prop_override("subtitle", "group",
                                                                  json::Value(std::string_view(ulid::to_text(group))))},
      core::cmd::SetGroup{slide_id(1), {{element_id(90), group}}}};
  EXPECT_EQ(commands, expected);

  testing::RelayedPeer peer(state);
  group_selection(state);
  peer.check();
  const auto* bound = testing::keyed(state.deck.slides[0], "subtitle");
  const auto* free = testing::find(state.deck.slides[0], element_id(90));
  ASSERT_TRUE(bound && free && bound->group);
  EXPECT_EQ(bound->group, free->group);
  EXPECT_EQ(history_depth(state), 1u);
}

TEST(Ungrouping, only_the_selected_leave_their_group) {
  EditorState state = five({0, 1, 2});
  group_selection(state);
  state.selected_ids = {element_id(2), element_id(5)};  // one member and one never grouped
  EXPECT_EQ(ungroup_commands(state),
            (std::vector<core::Command>{core::cmd::SetGroup{slide_id(1), {{element_id(2), std::nullopt}}}}));
  testing::RelayedPeer peer(state);
  ungroup_selection(state);
  peer.check();
  const auto& elements = state.deck.slides[0].elements;
  EXPECT_TRUE(elements[0].group);
  EXPECT_FALSE(elements[1].group);
  EXPECT_EQ(elements[0].group, elements[2].group);
  EXPECT_EQ(history_depth(state), 2u);

  state.selected_ids = {element_id(5)};
  ungroup_selection(state);
  EXPECT_EQ(history_depth(state), 2u);
}

TEST(Ungrouping, template_element_loses_only_its_group_override) {
  const std::string group = ulid::to_text(core::Ulid{9, 9});
  core::Deck deck = testing::deck_of({});
  core::template_store_insert(deck.templates, "standard", testing::cover_template());
  const auto prop = [](const char* key, const char* name, json::Value value) {
    return core::Override(core::new_prop_override(key, name, std::move(value)));
  };
  const std::vector<core::Override> overrides = {prop("title", "group", json::Value(std::string_view(group))),
                                                 prop("title", "opacity", json::Value(0.5)),
                                                 prop("subtitle", "group", json::Value(std::string_view(group)))};
  deck.slides.push_back(testing::cover_slide(deck, 1, overrides));
  EditorState state = open_editor(std::move(deck), {});
  ASSERT_TRUE(testing::keyed(state.deck.slides[0], "title")->group);
  state.selected_ids = {testing::keyed(state.deck.slides[0], "title")->id};
  testing::RelayedPeer peer(state);
  ungroup_selection(state);
  peer.check();
  const auto& binding = *state.deck.slides[0].template_binding->binding();
  // The document keeps overrides by key, so only membership is compared.
  ASSERT_EQ(binding.overrides.size(), 2u);
  for (const auto* kept : {&overrides[1], &overrides[2]}) {
    EXPECT_NE(std::ranges::find(binding.overrides, *kept), binding.overrides.end());
  }
  EXPECT_FALSE(testing::keyed(state.deck.slides[0], "title")->group);
  EXPECT_TRUE(testing::keyed(state.deck.slides[0], "subtitle")->group);
}

}  // namespace
}  // namespace lumivale::editor
