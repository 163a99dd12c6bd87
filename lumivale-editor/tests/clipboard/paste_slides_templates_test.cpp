#include "lumivale/editor/clipboard/paste_slides.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../session/editor_support.hpp"
#include "lumivale/core/templates/template_queries.hpp"
#include "lumivale/editor/clipboard/fragment.hpp"
#include "paste_slides_support.hpp"
#include "template_source_support.hpp"

namespace lumivale::editor {
namespace {

using testing::binding_of;
using testing::items;
using testing::keyed;
using testing::MapTemplates;
using testing::slides_fragment;

TEST(PasteSlides, bindings_are_repointed_or_dropped_and_backgrounds_follow_the_theme) {
  const core::Color source_bg{1, 2, 3, 255};
  const core::Color own_bg{200, 100, 50, 255};
  core::Deck base = testing::deck_with_cover();
  base.theme.colors.background = core::Color{10, 20, 30, 255};
  base.theme.background_image = core::BackgroundImage{.asset = "assets/theme.png"};
  struct Case {
    const char* name;
    std::string pack;                     // of the pasted binding
    std::optional<core::Color> recorded;  // the copying theme's background
    core::Color background;               // the pasted slide's own
    bool own_picture;
    bool bound;
    core::Color expected_bg;
    std::optional<std::string> expected_picture;
  };
  const std::vector<Case> cases = {
      {"the copying theme's background becomes this theme's", "standard", source_bg, source_bg, false, true,
       base.theme.colors.background, "assets/theme.png"},
      {"no recorded background: this theme's", "standard", std::nullopt, own_bg, false, true,
       base.theme.colors.background, "assets/theme.png"},
      {"an own colour stays", "standard", source_bg, own_bg, false, true, own_bg, std::nullopt},
      {"an own picture stays under the theme colour", "standard", source_bg, source_bg, true, true,
       base.theme.colors.background, "assets/own.png"},
      {"a template found nowhere: detached, own background", "nowhere", source_bg, source_bg, false, false, source_bg,
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core::Deck deck = base;
    deck.active_theme_id = "house";
    deck.active_theme_revision_id = "r2";
    deck.theme_revisions.push_back({"house", "r2", deck.theme});
    EditorState state = open_editor(deck, {});
    core::Slide copied = state.deck.slides[0];
    copied.background = core::Background(c.background);
    if (c.own_picture) copied.background_image = core::BackgroundImage{.asset = "assets/own.png"};
    auto* binding = copied.template_binding->binding();
    binding->pack = c.pack;
    binding->theme_id = "elsewhere";
    binding->theme_revision_id = "r1";
    std::map<core::SlideId, core::Color> recorded;
    if (c.recorded) recorded.emplace(copied.id, *c.recorded);
    const Fragment fragment = slides_fragment({copied}, {}, recorded);
    paste_slides(state, fragment, items(fragment), MapTemplates());

    const core::Slide& pasted = state.deck.slides[1];
    EXPECT_EQ(pasted.background, core::Background(c.expected_bg));
    EXPECT_EQ(pasted.background_image ? std::optional(pasted.background_image->asset) : std::nullopt,
              c.expected_picture);
    if (!c.bound) {
      EXPECT_FALSE(pasted.template_binding);
      for (const auto& element : pasted.elements) EXPECT_FALSE(element.template_key);
      EXPECT_EQ(pasted.elements.size(), copied.elements.size());
      continue;
    }
    const core::TemplateBinding& pinned = binding_of(pasted);
    EXPECT_EQ(pinned.theme_id, "house");
    EXPECT_EQ(pinned.theme_revision_id, "r2");
    EXPECT_EQ(pinned.chart_labels, core::default_chart_labels(testing::cover_template(), deck.language));
  }
}

TEST(PasteSlides, repointed_to_no_theme_when_the_deck_pins_none) {
  core::Deck deck = testing::deck_with_cover();
  deck.active_theme_id.reset();
  deck.active_theme_revision_id.reset();
  EditorState state = open_editor(std::move(deck), {});
  core::Slide copied = state.deck.slides[0];
  copied.template_binding->binding()->theme_id = "elsewhere";
  copied.template_binding->binding()->theme_revision_id = "r1";
  const Fragment fragment = slides_fragment({copied});
  paste_slides(state, fragment, items(fragment), MapTemplates());
  const core::TemplateBinding& binding = binding_of(state.deck.slides[1]);
  EXPECT_FALSE(binding.theme_id);
  EXPECT_FALSE(binding.theme_revision_id);
  EXPECT_EQ(keyed(state.deck.slides[1], "title")->kind.as<core::TextElement>()->content, "Hello");
}

}  // namespace
}  // namespace lumivale::editor
