// Element changes committed as the inspector makes them: a free element's kind
// replaced, a template element's override; and a line placed by its endpoints.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "../session/editor_support.hpp"
#include "lumivale/core/model/json/values_json.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/commit/override_values.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;
using testing::keyed;

class ElementChangeTest : public ::testing::Test {
 protected:
  ElementChangeTest() : state_(open_editor(testing::deck_with_cover(), {})) {}

  const core::Slide& slide() const { return state_.deck.slides[0]; }

  // The title's kind with a red colour, committed as the inspector would.
  void paint_title_red() {
    core::TextElement text = *keyed(slide(), "title")->kind.as<core::TextElement>();
    text.color = red_;
    commit_element_change(state_, keyed(slide(), "title")->id, "color", color_to_json_value_or_null(red_),
                          std::move(text));
  }

  EditorState state_;
  const core::Color red_{255, 0, 0, 255};
};

TEST_F(ElementChangeTest, free_element_gets_its_kind_replaced) {
  core::IconElement icon = *testing::find(slide(), element_id(90))->kind.as<core::IconElement>();
  icon.color = red_;
  commit_element_change(state_, element_id(90), "color", color_to_json_value_or_null(red_), icon);
  EXPECT_EQ(testing::find(slide(), element_id(90))->kind.as<core::IconElement>()->color, red_);
  EXPECT_TRUE(slide().template_binding->binding()->overrides.empty());
  EXPECT_EQ(history_depth(state_), 1u);
}

TEST_F(ElementChangeTest, template_element_gets_an_override) {
  paint_title_red();
  const std::vector<core::Override> expected = {core::PropOverride{"title", "color", json::to_value(red_)}};
  EXPECT_EQ(slide().template_binding->binding()->overrides, expected);
  EXPECT_EQ(keyed(slide(), "title")->kind.as<core::TextElement>()->color, red_);
  EXPECT_EQ(keyed(slide(), "title")->template_key, "title");
  EXPECT_EQ(history_depth(state_), 1u);
}

TEST_F(ElementChangeTest, template_missing_from_the_store_means_free) {
  state_.deck.templates = {};
  paint_title_red();
  EXPECT_TRUE(slide().template_binding->binding()->overrides.empty());
  EXPECT_EQ(keyed(slide(), "title")->kind.as<core::TextElement>()->color, red_);
}

TEST(SetLineEndpoints, places_the_line_as_one_step) {
  core::Element line = testing::icon(1);
  line.kind = core::ShapeElement{.shape = core::ShapeKind::of(core::ShapeKind::Known::Line)};
  line.transform.h = 12.0;
  EditorState state = open_editor(testing::deck_of({testing::free_slide(1, {line})}), {});

  set_line_endpoints(state, element_id(1), 0.0, 0.0, 30.0, 40.0);
  const core::Transform placed{-10.0, 14.0, 50.0, 12.0, std::atan2(40.0, 30.0) * 180.0 / std::numbers::pi};
  const core::Transform& now = testing::find(state.deck.slides[0], element_id(1))->transform;
  EXPECT_DOUBLE_EQ(now.x, placed.x);
  EXPECT_DOUBLE_EQ(now.y, placed.y);
  EXPECT_DOUBLE_EQ(now.w, placed.w);
  EXPECT_DOUBLE_EQ(now.h, placed.h);
  EXPECT_DOUBLE_EQ(now.rotation, placed.rotation);
  EXPECT_EQ(history_depth(state), 1u);
  EXPECT_FALSE(state.pending_batch);

  // The same points again, and an element not on the slide: no new step.
  set_line_endpoints(state, element_id(1), 0.0, 0.0, 30.0, 40.0);
  set_line_endpoints(state, element_id(7), 0.0, 0.0, 30.0, 40.0);
  EXPECT_EQ(history_depth(state), 1u);
  EXPECT_EQ(testing::compact(state.deck), testing::compact(crdt::read_document(*state.document)));
}

}  // namespace
}  // namespace lumivale::editor
