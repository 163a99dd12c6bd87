#include "lumivale/editor/insert/images.hpp"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../session/editor_support.hpp"
#include "lumivale/editor/session/undo.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;

EditorState picture_editor() {
  return open_editor(testing::deck_of({testing::free_slide(1, {testing::icon(1)})}), {{"assets/logo.png", "L"}});
}

const core::ImageElement& image_of(const core::Element& element) {
  const auto* image = element.kind.as<core::ImageElement>();
  EXPECT_TRUE(image);
  static const core::ImageElement none;
  return image ? *image : none;
}

TEST(InsertImageAssets, pictures_of_one_call_cascade_as_one_change) {
  EditorState state = picture_editor();
  state.selected_ids = {element_id(1)};
  state.slide_focus = true;
  const auto depth = history_depth(state);
  const auto paths = insert_image_assets(
      state, {{"photo.png", "P1", 100, 50}, {"photo.png", "P2", 100, 50}, {"logo.png", "P3", 10, 10}}, std::nullopt);
  EXPECT_EQ(paths, (std::vector<std::string>{"assets/photo.png", "assets/photo-2.png", "assets/logo-2.png"}));
  EXPECT_EQ(state.assets.at("assets/photo.png"), "P1");
  EXPECT_EQ(state.assets.at("assets/photo-2.png"), "P2");
  EXPECT_EQ(state.assets.at("assets/logo-2.png"), "P3");
  EXPECT_EQ(state.assets.at("assets/logo.png"), "L");

  const auto& elements = state.deck.slides[0].elements;
  ASSERT_EQ(elements.size(), 4u);  // each new picture in front of the one before
  EXPECT_EQ(elements[1].transform, (core::Transform{910, 515, 100, 50, 0}));
  EXPECT_EQ(elements[2].transform, (core::Transform{934, 539, 100, 50, 0}));
  EXPECT_EQ(elements[3].transform, (core::Transform{1003, 583, 10, 10, 0}));
  for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(image_of(elements[i + 1]).asset, paths[i]);
  EXPECT_EQ(state.selected_ids, (std::vector{elements[1].id, elements[2].id, elements[3].id}));
  EXPECT_TRUE(state.slide_focus);

  EXPECT_EQ(history_depth(state), depth + 1);
  undo(state);
  EXPECT_EQ(state.deck.slides[0].elements.size(), 1u);
}

TEST(InsertImageAssets, placement_table) {
  struct Case {
    const char* name;
    ImageFile file;
    std::optional<core::Point> anchor;
    core::Transform box;
  };
  const Case cases[] = {
      {"a 0 x 0 picture is sized as 1 x 1", {"dot.png", "D", 0, 0}, std::nullopt, {959.5, 539.5, 1, 1, 0}},
      {"a large picture fits the slide", {"big.png", "B", 3840, 1080}, std::nullopt, {0, 270, 1920, 540, 0}},
      {"around the anchor", {"a.png", "A", 100, 50}, core::Point{300, 200}, {250, 175, 100, 50, 0}},
      {"an anchor near the edge is pulled in", {"a.png", "A", 100, 50}, core::Point{1900, 0}, {1820, 0, 100, 50, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = picture_editor();
    ASSERT_EQ(insert_image_assets(state, {c.file}, c.anchor).size(), 1u);
    EXPECT_EQ(state.deck.slides[0].elements.back().transform, c.box);
  }
}

TEST(InsertImageAssets, refused_or_empty_stores_nothing) {
  struct Case {
    const char* name;
    std::function<void(EditorState&)> prepare;
    std::vector<ImageFile> files;
  };
  const std::vector<ImageFile> one{{"photo.png", "P", 10, 10}};
  const Case cases[] = {
      {"a pointer interaction", [](EditorState& s) { s.pointer_interaction = pointer::Move{}; }, one},
      {"a crop gesture", [](EditorState& s) { s.gesture.mode = GestureMode::CropOpen; }, one},
      {"no slide",
       [](EditorState& s) {
         s = open_editor(testing::deck_of({}), {{"assets/logo.png", "L"}});
       },
       one},
      {"no pictures", [](EditorState&) {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = picture_editor();
    c.prepare(state);
    state.selected_ids = {element_id(1)};
    const core::Deck before = state.deck;
    const auto generation = state.deck_generation;
    EXPECT_TRUE(insert_image_assets(state, c.files, core::Point{10, 10}).empty());
    EXPECT_EQ(state.assets, (core::AssetMap{{"assets/logo.png", "L"}}));
    EXPECT_EQ(state.deck, before);
    EXPECT_EQ(state.deck_generation, generation);
    EXPECT_EQ(state.selected_ids, std::vector{element_id(1)});
  }
}

TEST(InsertImageBytes, one_picture_in_the_middle) {
  EditorState state = picture_editor();
  EXPECT_EQ(insert_image_bytes(state, "logo.png", "N", 20, 10), "assets/logo-2.png");
  EXPECT_EQ(state.deck.slides[0].elements.back().transform, (core::Transform{950, 535, 20, 10, 0}));
  EXPECT_EQ(state.selected_ids, std::vector{state.deck.slides[0].elements.back().id});

  state.pointer_interaction = pointer::Move{};
  EXPECT_EQ(insert_image_bytes(state, "other.png", "O", 20, 10), std::nullopt);
  EXPECT_FALSE(state.assets.contains("assets/other.png"));
}

}  // namespace
}  // namespace lumivale::editor
