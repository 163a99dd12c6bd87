#include "lumivale/editor/clipboard/paste_slides.hpp"

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../net/relayed_peer.hpp"
#include "../session/editor_support.hpp"
#include "lumivale/core/templates/template_queries.hpp"
#include "lumivale/editor/clipboard/fragment.hpp"
#include "lumivale/editor/session/undo.hpp"
#include "lumivale/editor/text_edit/session.hpp"
#include "lumivale/ulid/ulid.hpp"
#include "paste_slides_support.hpp"
#include "template_source_support.hpp"

namespace lumivale::editor {
namespace {

using testing::binding_of;
using testing::compact;
using testing::element_id;
using testing::free_slide;
using testing::icon;
using testing::image;
using testing::items;
using testing::MapTemplates;
using testing::prop_override;
using testing::RelayedPeer;
using testing::slide_id;
using testing::slides_fragment;

core::Element grouped(core::Element element, const core::Ulid& group) {
  element.group = group;
  return element;
}

EditorState free_deck(std::size_t count) {
  std::vector<core::Slide> slides;
  for (std::size_t i = 0; i < count; ++i) slides.push_back(free_slide(i + 1));
  return open_editor(testing::deck_of(std::move(slides)), {});
}

TEST(PasteSlides, every_paste_gets_its_own_ids_and_groups) {
  const core::Ulid old_group{9, 1};
  const std::string old_text = ulid::to_text(old_group);
  core::Deck deck = testing::deck_with_cover();
  deck.slides[0] = testing::cover_slide(deck, 1,
                                        {core::new_prop_override("title", "group", json::Value(old_text)),
                                         core::new_prop_override("subtitle", "group", json::Value("not-an-id"))});
  deck.slides[0].elements.push_back(grouped(icon(91), old_group));
  deck.slides[0].elements.push_back(grouped(icon(92), old_group));
  EditorState state = open_editor(std::move(deck), {});
  const MapTemplates none;
  const Fragment fragment = *copy_slide_fragment(state);
  RelayedPeer peer(state);
  paste_slides(state, fragment, items(fragment), none);
  peer.check();
  state.current_slide = 0;
  paste_slides(state, fragment, items(fragment), none);

  ASSERT_EQ(state.deck.slides.size(), 3u);
  std::set<core::SlideId> slide_ids;
  std::set<core::ElementId> element_ids;
  std::set<core::Ulid> groups;
  for (const auto& slide : state.deck.slides) {
    EXPECT_TRUE(slide_ids.insert(slide.id).second);
    for (const auto& element : slide.elements) {
      EXPECT_TRUE(element_ids.insert(element.id).second) << "element ids differ across pastes";
      if (element.template_key) {
        EXPECT_EQ(element.id, core::template_element_id(slide.id, *element.template_key));
      }
    }
  }
  for (std::size_t n : {1u, 2u}) {
    SCOPED_TRACE(n);
    const core::Slide& pasted = state.deck.slides[n];
    const std::size_t count = pasted.elements.size();
    const auto& a = pasted.elements[count - 2];
    const auto& b = pasted.elements[count - 1];
    ASSERT_TRUE(a.group && b.group);
    EXPECT_EQ(a.group, b.group) << "one group stays one group";
    EXPECT_NE(*a.group, old_group);
    EXPECT_TRUE(groups.insert(*a.group).second) << "each paste its own group";
    const core::TemplateBinding& binding = binding_of(pasted);
    EXPECT_EQ(prop_override(binding, "title", "group")->value, json::Value(ulid::to_text(*a.group)));
    EXPECT_EQ(prop_override(binding, "subtitle", "group")->value, json::Value("not-an-id"));
  }
}

TEST(PasteSlides, slides_follow_the_current_one_which_becomes_the_first_pasted) {
  EditorState state = free_deck(10);
  state.current_slide = 3;
  state.selected_ids = {element_id(1)};
  state.table_cell_selection = TableCellSelection{element_id(1), {0, 0}, {0, 1}};
  state.guides = {SnapGuide{.position = 5}};
  const Fragment fragment = slides_fragment({free_slide(21), free_slide(22), free_slide(23, {icon(5, 1700.0)})});
  const HistoryDepth depth = history_depth(state);
  RelayedPeer peer(state);
  EXPECT_TRUE(paste_slides(state, fragment, items(fragment), MapTemplates()).empty());
  peer.check();

  ASSERT_EQ(state.deck.slides.size(), 13u);
  EXPECT_EQ(state.deck.slides[3].id, slide_id(4));
  EXPECT_EQ(state.deck.slides[7].id, slide_id(5));
  for (std::size_t i : {4u, 5u, 6u}) EXPECT_TRUE(state.deck.slides[i].id.value.high != 1) << "fresh ids";
  EXPECT_EQ(state.deck.slides[6].elements.size(), 1u) << "fragment order";
  EXPECT_EQ(state.current_slide, 4u);
  EXPECT_TRUE(state.selected_ids.empty());
  EXPECT_FALSE(state.table_cell_selection);
  EXPECT_TRUE(state.guides.empty());
  EXPECT_TRUE(state.slide_focus);
  EXPECT_EQ(history_depth(state), depth + 1) << "one change";
}

TEST(PasteSlides, another_slide_size_is_taken_without_scaling) {
  EditorState state = free_deck(1);
  core::Slide small = free_slide(30, {icon(5, 700.0)});
  small.size = {1000, 500};
  const Fragment fragment = slides_fragment({small});
  paste_slides(state, fragment, items(fragment), MapTemplates());
  const core::Slide& pasted = state.deck.slides[1];
  EXPECT_EQ(pasted.size, state.deck.size);
  EXPECT_EQ(pasted.elements[0].transform, small.elements[0].transform);
}

TEST(PasteSlides, nothing_without_slides_to_paste_or_after) {
  struct Case {
    const char* name;
    std::function<EditorState()> make;
    std::vector<core::Slide> slides;
  };
  const std::vector<Case> cases = {
      {"no slides pasted", [] { return free_deck(2); }, {}},
      {"a deck without slides", [] { return free_deck(0); }, {free_slide(30, {image(3, "assets/a.png")})}},
      {"busy",
       [] {
         EditorState s = free_deck(2);
         s.text_edit = TextEditSession{.target_id = element_id(1), .editor = TextEditor(20.0f)};
         return s;
       },
       {free_slide(30, {image(3, "assets/a.png")})}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = c.make();
    const std::string before = compact(state.deck);
    const Fragment fragment = slides_fragment(c.slides, {{"assets/a.png", "A"}});
    EXPECT_TRUE(paste_slides(state, fragment, c.slides, MapTemplates()).empty());
    EXPECT_EQ(compact(state.deck), before);
    EXPECT_TRUE(state.assets.empty());
  }
}

TEST(PasteSlides, pasting_a_slides_fragment_pastes_slides) {
  EditorState state = free_deck(2);
  const Fragment fragment = slides_fragment({free_slide(30, {image(3, "assets/a.png")})}, {{"assets/a.png", "A"}});
  EXPECT_EQ(paste_fragment(state, fragment, MapTemplates()), std::vector<std::string>{"assets/a.png"});
  ASSERT_EQ(state.deck.slides.size(), 3u);
  EXPECT_EQ(state.current_slide, 1u);
  EXPECT_EQ(state.deck.slides[1].elements[0].kind.as<core::ImageElement>()->asset, "assets/a.png");
}

}  // namespace
}  // namespace lumivale::editor
