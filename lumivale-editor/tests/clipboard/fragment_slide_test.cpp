// Copying the current slide as a fragment: a bound slide carries its theme
// background.
#include <map>

#include <gtest/gtest.h>

#include "../session/editor_support.hpp"
#include "lumivale/editor/clipboard/fragment.hpp"

namespace lumivale::editor {
namespace {

using testing::slide_id;

TEST(CopySlideFragment, bound_slide_carries_its_theme_background) {
  EditorState state = open_editor(testing::deck_with_cover(), {{"assets/unrelated.png", "U"}});
  const auto fragment = copy_slide_fragment(state);
  ASSERT_TRUE(fragment);
  EXPECT_EQ(fragment->theme_backgrounds,
            (std::map<core::SlideId, core::Color>{{slide_id(1), state.deck.theme.colors.background}}));
  EXPECT_EQ(std::get<std::vector<core::Slide>>(fragment->content), std::vector{state.deck.slides[0]});
  EXPECT_TRUE(fragment->assets.empty());
  EXPECT_EQ(fragment->source_slide, slide_id(1));
}

}  // namespace
}  // namespace lumivale::editor
