#include "lumivale/editor/slides/slide_commands.hpp"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../net/relayed_peer.hpp"
#include "../session/editor_support.hpp"
#include "lumivale/editor/text_edit/session.hpp"
#include "lumivale/ulid/ulid.hpp"
#include "slide_commands_support.hpp"

namespace lumivale::editor {
namespace {

using testing::compact;
using testing::deck_of;
using testing::free_slide;
using testing::icon;
using testing::RelayedPeer;
using testing::slide_id;
using testing::three_slides;

std::vector<core::SlideId> slide_ids(const EditorState& state) {
  std::vector<core::SlideId> ids;
  for (const auto& slide : state.deck.slides) ids.push_back(slide.id);
  return ids;
}

TEST(SlideCommands, slide_list_changes_move_the_current_slide) {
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

TEST(SlideCommands, new_slide_is_empty_in_the_theme_background) {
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

TEST(SlideCommands, refused_cases_commit_nothing) {
  struct Case {
    const char* name;
    EditorState (*make)();
    std::function<void(EditorState&)> run;
  };
  const std::vector<Case> cases = {
      {"the last slide is never deleted", [] { return open_editor(deck_of({free_slide(1)}), {}); },
       delete_current_slide},
      {"detach without a template",
       [] {
         return open_editor(deck_of({free_slide(1), free_slide(2)}), {});
       },
       detach_current_slide_template},
      {"busy: no new slide",
       [] {
         EditorState s = open_editor(deck_of({free_slide(1, {icon(1)})}), {});
         s.text_edit = TextEditSession{.target_id = testing::element_id(1), .editor = TextEditor(20.0f)};
         return s;
       },
       insert_blank_slide},
      {"busy: no duplicate",
       [] {
         EditorState s = open_editor(deck_of({free_slide(1, {icon(1)})}), {});
         s.text_edit = TextEditSession{.target_id = testing::element_id(1), .editor = TextEditor(20.0f)};
         return s;
       },
       duplicate_current_slide},
      {"busy: no delete",
       [] {
         EditorState s = open_editor(deck_of({free_slide(1, {icon(1)}), free_slide(2)}), {});
         s.text_edit = TextEditSession{.target_id = testing::element_id(1), .editor = TextEditor(20.0f)};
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

TEST(SlideCommands, detach_keeps_the_elements_and_drops_the_binding) {
  EditorState state = open_editor(testing::deck_with_cover(), {});
  const auto elements = state.deck.slides[0].elements.size();
  RelayedPeer peer(state);
  detach_current_slide_template(state);
  EXPECT_FALSE(state.deck.slides[0].template_binding);
  EXPECT_EQ(state.deck.slides[0].elements.size(), elements);
  peer.check();
}

TEST(SlideCommands, duplicate_gives_template_elements_the_ids_of_their_key_on_the_copy) {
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

TEST(SlideCommands, copy_remaps_groups_and_group_overrides) {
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

}  // namespace
}  // namespace lumivale::editor
