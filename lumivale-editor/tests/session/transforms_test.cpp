#include <algorithm>

#include <gtest/gtest.h>

#include "editor_support.hpp"
#include "lumivale/core/model/json/values_json.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/session/state.hpp"
#include "lumivale/editor/session/undo.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;
using testing::slide_id;

const core::Transform old_title_box{50.0, 60.0, 700.0, 100.0, 0.0};
const core::Transform new_title_box{80.0, 90.0, 700.0, 100.0, 15.0};
const core::Transform new_icon_box{400.0, 20.0, 30.0, 40.0, 0.0};

core::Override prop(const char* key, const char* name, json::Value value) {
  return core::PropOverride{key, name, std::move(value)};
}

// The cover slide with a font size and a box already overridden for its title.
class TransformsTest : public ::testing::Test {
 protected:
  TransformsTest() {
    core::Deck deck = testing::deck_with_cover();
    deck.slides[0] = testing::cover_slide(deck, 1, overrides_before());
    state_ = open_editor(std::move(deck), {});
    title_ = testing::keyed(state_.deck.slides[0], "title")->id;
  }

  static std::vector<core::Override> overrides_before() {
    return {prop("title", "font_size", json::Value(50.0)), prop("title", "transform", json::to_value(old_title_box)),
            prop("subtitle", "font_size", json::Value(30.0))};
  }

  EditorState state_;
  core::ElementId title_;
};

TEST_F(TransformsTest, free_and_template_elements_move_in_one_batch) {
  ASSERT_EQ(testing::keyed(state_.deck.slides[0], "title")->transform, old_title_box);
  open_command_batch(state_);
  EXPECT_TRUE(set_element_transforms(state_, {{element_id(90), new_icon_box}, {title_, new_title_box}}));

  std::vector<core::Override> expected = overrides_before();
  expected[1] = prop("title", "transform", json::to_value(new_title_box));
  const core::Command batch = core::cmd::Batch{{core::cmd::SetTransform{slide_id(1), element_id(90), new_icon_box},
                                                core::cmd::SetOverrides{slide_id(1), expected}}};
  ASSERT_EQ(state_.pending_batch->size(), 1u);
  EXPECT_EQ(state_.pending_batch->front(), batch);

  close_command_batch(state_);
  EXPECT_EQ(history_depth(state_), 1u);
  const core::Deck written = crdt::read_document(*state_.document);
  EXPECT_EQ(testing::keyed(written.slides[0], "title")->transform, new_title_box);
  EXPECT_EQ(testing::find(written.slides[0], element_id(90))->transform, new_icon_box);
}

TEST_F(TransformsTest, unchanged_or_unknown_elements_commit_nothing) {
  struct Case {
    const char* name;
    std::vector<std::pair<core::ElementId, core::Transform>> moves;
  };
  const Case cases[] = {
      {"no moves", {}},
      {"same boxes", {{element_id(90), testing::icon(90).transform}, {title_, old_title_box}}},
      {"not on the slide", {{element_id(55), new_icon_box}}},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(set_element_transforms(state_, c.moves)) << c.name;
    EXPECT_EQ(state_.deck_generation, 0u) << c.name;
    EXPECT_EQ(history_depth(state_), 0u) << c.name;
  }
}

TEST_F(TransformsTest, dragged_template_element_lands_as_override) {
  open_command_batch(state_);
  commit_command(state_, core::cmd::SetTransform{slide_id(1), title_, {60.0, 60.0, 700.0, 100.0, 0.0}});
  commit_command(state_, core::cmd::SetTransform{slide_id(1), title_, new_title_box});
  commit_gesture_transforms(state_, {title_});

  EXPECT_FALSE(state_.pending_batch);
  EXPECT_EQ(history_depth(state_), 1u);
  // Read back in key order: subtitle, then title's font size and box.
  std::vector<core::Override> expected = overrides_before();
  expected[1] = prop("title", "transform", json::to_value(new_title_box));
  std::rotate(expected.begin(), expected.begin() + 2, expected.end());
  EXPECT_EQ(state_.deck.slides[0].template_binding->binding()->overrides, expected);
  EXPECT_EQ(testing::keyed(state_.deck.slides[0], "title")->transform, new_title_box);
}

TEST_F(TransformsTest, dragged_free_element_closes_the_batch) {
  open_command_batch(state_);
  commit_command(state_, core::cmd::SetTransform{slide_id(1), element_id(90), new_icon_box});
  commit_gesture_transforms(state_, {element_id(90)});
  EXPECT_FALSE(state_.pending_batch);
  EXPECT_EQ(history_depth(state_), 1u);
  EXPECT_EQ(testing::find(crdt::read_document(*state_.document).slides[0], element_id(90))->transform, new_icon_box);
}

TEST(TransformJson, non_finite_numbers_give_null) {
  EXPECT_TRUE(transform_to_json_value_or_null({0.0, std::nan(""), 1.0, 1.0, 0.0}).is_null());
  EXPECT_EQ(transform_to_json_value_or_null(new_icon_box), json::to_value(new_icon_box));
}

}  // namespace
}  // namespace lumivale::editor
