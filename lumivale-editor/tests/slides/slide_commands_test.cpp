#include "lumivale/editor/slides/slide_commands.hpp"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../editor/editor_support.hpp"
#include "../net/relayed_peer.hpp"
#include "lumivale/editor/editor/undo.hpp"
#include "lumivale/editor/text_edit/session.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::editor {
namespace {

using testing::compact;
using testing::deck_of;
using testing::free_slide;
using testing::icon;
using testing::RelayedPeer;
using testing::slide_id;

std::vector<core::SlideId> slide_ids(const EditorState& state) {
  std::vector<core::SlideId> ids;
  for (const auto& slide : state.deck.slides) ids.push_back(slide.id);
  return ids;
}

EditorState three_slides(std::size_t current) {
  EditorState state = open_editor(deck_of({free_slide(1, {icon(1)}), free_slide(2), free_slide(3)}), {});
  state.current_slide = current;
  state.selected_ids = {testing::element_id(1)};
  return state;
}

TEST(SlideCommands, SlideListChangesMoveTheCurrentSlide) {
  constexpr int made = -1;  // a slide the command added
  struct Case {
    const char* name;
    std::size_t current;
    std::function<void(EditorState&)> run;
    std::vector<int> order;  // original positions after the change
    std::size_t current_after;
  };
  const std::vector<Case> cases = {
      {"delete the last moves to the new last", 2, delete_current_slide, {0, 1}, 1},
      {"delete a middle slide: the next takes its place", 1, delete_current_slide, {0, 2}, 1},
      {"a new slide takes the current position", 1, insert_blank_slide, {0, made, 1, 2}, 1},
      {"a duplicate follows and becomes current", 0, duplicate_current_slide, {0, made, 1, 2}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = three_slides(c.current);
    const auto original = slide_ids(state);
    RelayedPeer peer(state);
    const HistoryDepth depth = history_depth(state);
    c.run(state);
    const auto after = slide_ids(state);
    ASSERT_EQ(after.size(), c.order.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
      if (c.order[i] == made) {
        EXPECT_TRUE(std::find(original.begin(), original.end(), after[i]) == original.end()) << i;
      } else {
        EXPECT_EQ(after[i], original[static_cast<std::size_t>(c.order[i])]) << i;
      }
    }
    EXPECT_EQ(state.current_slide, c.current_after);
    EXPECT_EQ(history_depth(state), depth + 1);
    EXPECT_TRUE(state.selected_ids.empty());
    EXPECT_TRUE(state.slide_focus);
    peer.check();
  }
}

TEST(SlideCommands, NewSlideIsEmptyInTheThemeBackground) {
  EditorState state = three_slides(1);
  state.deck.theme.colors.background = *core::parse_hex_color("#112233");
  insert_blank_slide(state);
  const core::Slide& made = state.deck.slides[1];
  EXPECT_NE(made.id, slide_id(2));
  EXPECT_EQ(state.deck.slides[2].id, slide_id(2));
  EXPECT_TRUE(made.elements.empty());
  EXPECT_FALSE(made.template_binding);
  EXPECT_EQ(made.background, core::Background(*core::parse_hex_color("#112233")));
  EXPECT_EQ(made.size, state.deck.size);
}

TEST(SlideCommands, RefusedCasesCommitNothing) {
  struct Case {
    const char* name;
    EditorState (*make)();
    std::function<void(EditorState&)> run;
  };
  const std::vector<Case> cases = {
      {"the last slide is never deleted", [] { return open_editor(deck_of({free_slide(1)}), {}); },
       delete_current_slide},
      {"detach without a template", [] { return open_editor(deck_of({free_slide(1), free_slide(2)}), {}); },
       detach_current_slide_template},
      {"busy: no new slide",
       [] {
         EditorState s = open_editor(deck_of({free_slide(1, {icon(1)})}), {});
         s.text_edit = TextEditSession{.target_id = testing::element_id(1), .editor = render::TextEditor(20.0f)};
         return s;
       },
       insert_blank_slide},
      {"busy: no duplicate",
       [] {
         EditorState s = open_editor(deck_of({free_slide(1, {icon(1)})}), {});
         s.text_edit = TextEditSession{.target_id = testing::element_id(1), .editor = render::TextEditor(20.0f)};
         return s;
       },
       duplicate_current_slide},
      {"busy: no delete",
       [] {
         EditorState s = open_editor(deck_of({free_slide(1, {icon(1)}), free_slide(2)}), {});
         s.text_edit = TextEditSession{.target_id = testing::element_id(1), .editor = render::TextEditor(20.0f)};
         return s;
       },
       delete_current_slide},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = c.make();
    const std::string before = compact(state.deck);
    const HistoryDepth depth = history_depth(state);
    c.run(state);
    EXPECT_EQ(compact(state.deck), before);
    EXPECT_EQ(history_depth(state), depth);
  }
}

TEST(SlideCommands, DetachKeepsTheElementsAndDropsTheBinding) {
  EditorState state = open_editor(testing::deck_with_cover(), {});
  const auto elements = state.deck.slides[0].elements.size();
  RelayedPeer peer(state);
  detach_current_slide_template(state);
  EXPECT_FALSE(state.deck.slides[0].template_binding);
  EXPECT_EQ(state.deck.slides[0].elements.size(), elements);
  peer.check();
}

TEST(SlideCommands, DuplicateGivesTemplateElementsTheIdsOfTheirKeyOnTheCopy) {
  EditorState state = open_editor(testing::deck_with_cover(), {});
  RelayedPeer peer(state);
  duplicate_current_slide(state);
  peer.check();
  duplicate_current_slide(state);
  ASSERT_EQ(state.deck.slides.size(), 3u);
  std::set<core::ElementId> seen;
  for (const auto& slide : state.deck.slides) {
    ASSERT_EQ(slide.elements.size(), state.deck.slides[0].elements.size());
    for (const auto& element : slide.elements) {
      EXPECT_TRUE(seen.insert(element.id).second) << "ids are unique across copies";
      if (element.template_key) {
        EXPECT_EQ(element.id, core::template_element_id(slide.id, *element.template_key));
      }
    }
  }
  EXPECT_TRUE(testing::keyed(state.deck.slides[2], "title"));
}

TEST(SlideCommands, CopyRemapsGroupsAndGroupOverrides) {
  const core::Ulid g1{7, 1}, g2{7, 2}, g3{7, 3};
  const auto grouped = [](std::uint64_t n, std::optional<core::Ulid> group) {
    core::Element element = icon(n);
    element.group = group;
    return element;
  };
  core::Slide slide = free_slide(1, {grouped(1, g1), grouped(2, g2), grouped(3, g1), grouped(4, g2), grouped(5, {})});
  core::TemplateBinding binding{.pack = "standard", .id = "cover"};
  const auto group_override = [](const char* key, std::string value) {
    return core::Override(core::new_prop_override(key, "group", json::Value(std::string_view(value))));
  };
  binding.overrides = {group_override("title", ulid::to_text(g1)), group_override("subtitle", "not a ulid"),
                       group_override("other", ulid::to_text(g3))};
  slide.template_binding = core::SlideTemplate(binding);

  const core::Slide copy = copy_slide_with_new_ids(slide);
  ASSERT_EQ(copy.elements.size(), 5u);
  EXPECT_NE(copy.id, slide.id);
  const auto& e = copy.elements;
  ASSERT_TRUE(e[0].group && e[1].group);
  EXPECT_EQ(e[0].group, e[2].group);
  EXPECT_EQ(e[1].group, e[3].group);
  EXPECT_NE(e[0].group, e[1].group);
  EXPECT_NE(*e[0].group, g1);
  EXPECT_NE(*e[1].group, g2);
  EXPECT_FALSE(e[4].group);
  for (std::size_t i = 0; i < e.size(); ++i) EXPECT_NE(e[i].id, slide.elements[i].id);

  const auto value = [&](std::size_t i) {
    return std::string(std::get<core::PropOverride>(copy.template_binding->binding()->overrides[i]).value.as_string());
  };
  EXPECT_EQ(value(0), ulid::to_text(*e[0].group));
  EXPECT_EQ(value(1), "not a ulid");
  EXPECT_NE(value(2), ulid::to_text(g3)) << "a group not met among the elements still gets a fresh id";
  EXPECT_TRUE(ulid::from_text(value(2)));
}

core::Element member(std::uint64_t n, std::optional<core::Ulid> group, bool locked = false) {
  core::Element element = icon(n);
  element.group = group;
  element.locked = locked;
  return element;
}

TEST(ElementCommands, DuplicateKeepsAGroupOnlyWhenWhollyCopied) {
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

TEST(ElementCommands, InsertedArrowAndChartAreCentredAndSelectedAlone) {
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
    state.text_edit = TextEditSession{.target_id = made.id, .editor = render::TextEditor(20.0f)};
    c.run(state);
    EXPECT_EQ(state.deck.slides[1].elements.size(), 1u);
  }
}

TEST(ElementCommands, SelectAllSkipsLockedElements) {
  EditorState state = open_editor(deck_of({free_slide(1, {icon(1), member(2, {}, true), icon(3)})}), {});
  state.table_cell_selection = TableCellSelection{testing::element_id(1), {}, {}};
  select_all_elements(state);
  EXPECT_EQ(state.selected_ids, (std::vector{testing::element_id(1), testing::element_id(3)}));
  EXPECT_FALSE(state.table_cell_selection);
}

TEST(ElementCommands, DuplicateOfNothingCommitsNothing) {
  EditorState state = open_editor(deck_of({free_slide(1, {icon(1)}), free_slide(2, {icon(2)})}), {});
  state.selected_ids = {testing::element_id(2)};  // on another slide
  duplicate_selected_elements(state);
  EXPECT_EQ(history_depth(state), 0u);
  EXPECT_EQ(state.deck.slides[0].elements.size(), 1u);
}

TEST(ElementCommands, DeleteIsRefusedWhileBusyAndEmptiesTheSelectionOtherwise) {
  EditorState state = open_editor(deck_of({free_slide(1, {icon(1)}), free_slide(2, {icon(2)})}), {});
  state.selected_ids = {testing::element_id(1)};
  state.text_edit = TextEditSession{.target_id = testing::element_id(1), .editor = render::TextEditor(20.0f)};
  delete_selected_elements(state);
  EXPECT_EQ(state.deck.slides[0].elements.size(), 1u);
  EXPECT_EQ(state.selected_ids, std::vector{testing::element_id(1)});

  state.text_edit.reset();
  state.selected_ids = {testing::element_id(2)};  // on another slide: nothing to delete
  delete_selected_elements(state);
  EXPECT_TRUE(state.selected_ids.empty());
  EXPECT_EQ(history_depth(state), 0u);
}

TEST(ElementCommands, TemplateElementIsDeletedByOneOverrideWhateverTheRepeats) {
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
