// Copying the selected elements as a fragment and pasting fragments: groups,
// shifts, pictures and the bundle's side files.
#include "lumivale/editor/clipboard/fragment.hpp"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "../session/editor_support.hpp"
#include "fragment_support.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/ulid/ulid.hpp"
#include "template_source_support.hpp"

namespace lumivale::editor {
namespace {

using testing::deck_text;
using testing::element_id;
using testing::image_of;
using testing::slide_id;
using testing::text_of;

const testing::MapTemplates no_templates;

core::Element grouped(core::Element element, std::uint64_t group) {
  element.group = core::Ulid{9, group};
  return element;
}

class FragmentEditTest : public ::testing::Test {
 protected:
  FragmentEditTest()
      : state_(open_editor(testing::deck_of({testing::free_slide(
                               1, {grouped(image_of(1, "assets/a.png"), 1), grouped(text_of(2, "Hello"), 1),
                                   grouped(text_of(3, "World"), 1), text_of(4, "x")})}),
                           {{"assets/a.png", "A"}})) {}

  const std::vector<core::Element>& elements() const { return state_.deck.slides[0].elements; }
  std::vector<core::Element> pasted() const {
    std::vector<core::Element> out;
    for (const auto& id : state_.selected_ids) out.push_back(*testing::find(state_.deck.slides[0], id));
    return out;
  }

  EditorState state_;
};

TEST_F(FragmentEditTest, groups_travel_whole_or_not_at_all) {
  state_.selected_ids = {element_id(2), element_id(1)};
  auto part = copy_selected_elements_fragment(state_);
  ASSERT_TRUE(part);
  const auto& copied = std::get<std::vector<core::Element>>(part->content);
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_EQ(copied[0].id, element_id(1)) << "slide order";
  EXPECT_FALSE(copied[0].group || copied[1].group);
  EXPECT_EQ(part->assets, (core::AssetMap{{"assets/a.png", "A"}}));

  state_.selected_ids = {element_id(1), element_id(2), element_id(3)};
  auto whole = copy_selected_elements_fragment(state_);
  ASSERT_TRUE(whole);
  paste_fragment(state_, *whole, no_templates);
  const auto copies = pasted();
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_TRUE(copies[0].group && copies[0].group == copies[1].group && copies[1].group == copies[2].group);
  EXPECT_NE(copies[0].group, elements()[0].group) << "a new group";

  state_.selected_ids.clear();
  EXPECT_FALSE(copy_selected_elements_fragment(state_));
}

TEST_F(FragmentEditTest, same_slide_paste_shifts_unless_the_originals_are_gone) {
  state_.selected_ids = {element_id(4)};
  const Fragment fragment = *copy_selected_elements_fragment(state_);
  EXPECT_TRUE(paste_fragment(state_, fragment, no_templates).empty()) << "nothing new in the bundle";
  const auto first = pasted();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_NE(first[0].id, element_id(4));
  EXPECT_EQ(first[0].transform.x, elements()[3].transform.x + 10.0);
  EXPECT_EQ(first[0].transform.y, elements()[3].transform.y + 10.0);
  EXPECT_EQ(history_depth(state_), 1u) << "one step";
  EXPECT_FALSE(state_.slide_focus);

  state_.selected_ids = {element_id(4)};
  delete_selected_elements(state_);
  paste_fragment(state_, fragment, no_templates);
  EXPECT_EQ(pasted()[0].transform.x, 10.0) << "in the originals' place";
}

TEST_F(FragmentEditTest, across_decks_pictures_are_reused_or_renamed) {
  core::Element taken = image_of(2, "assets/b.png");
  const Fragment fragment{std::vector<core::Element>{image_of(1, "assets/a.png"), taken},
                          ulid::to_text(core::Ulid{8, 8}),
                          slide_id(1),
                          {{"assets/a.png", "SAME"}, {"assets/b.png", "NEW"}},
                          {}};
  EditorState other = open_editor(testing::deck_of({testing::free_slide(1, {image_of(1, "assets/x.png")})}),
                                  {{"assets/x.png", "SAME"}, {"assets/b.png", "OLD"}});
  EXPECT_EQ(paste_fragment(other, fragment, no_templates), std::vector<std::string>{"assets/b-2.png"});
  const auto& slide = other.deck.slides[0];
  ASSERT_EQ(other.selected_ids.size(), 2u);
  EXPECT_EQ(testing::find(slide, other.selected_ids[0])->kind.as<core::ImageElement>()->asset, "assets/x.png");
  EXPECT_EQ(testing::find(slide, other.selected_ids[1])->kind.as<core::ImageElement>()->asset, "assets/b-2.png");
  EXPECT_EQ(testing::find(slide, other.selected_ids[0])->transform.x, 10.0) << "another deck: no shift";
  EXPECT_EQ(other.assets.at("assets/b.png"), "OLD");
}

TEST_F(FragmentEditTest, a_payload_plants_no_side_files) {
  const std::string outline = "assets/.lumivale/outline.json";
  const Fragment fragment{
      std::vector<core::Element>{image_of(1, outline)},
      deck_text,
      slide_id(9),
      {{outline, "{\"planted\":1}"}, {"assets/.lumivale/protections.json", "{}"}, {"assets/unused.png", "U"}},
      {}};
  const auto added = paste_fragment(state_, fragment, no_templates);
  EXPECT_EQ(added, std::vector<std::string>{"assets/outline.json"});
  EXPECT_EQ(state_.assets.size(), 2u);
  EXPECT_FALSE(state_.assets.contains(outline));
  EXPECT_EQ(pasted()[0].kind.as<core::ImageElement>()->asset, "assets/outline.json");
}

}  // namespace
}  // namespace lumivale::editor
