#include "lumivale/editor/session/text_measurer.hpp"
#include "lumivale/editor/commit/commit.hpp"

#include <gtest/gtest.h>

#include "editor_support.hpp"
#include "lumivale/editor/fitting/fitted.hpp"
#include "lumivale/editor/resolution/resolve.hpp"

namespace lumivale::editor {
namespace {

// Counts what the editor asks of it; its hook shrinks every template text to 12.
struct CountingFitter final : TemplateFitter {
  struct Counts {
    int built = 0;
    int loads = 0;
    int elements = 0;
  };
  struct Hook final : core::ElementHook {
    Counts* counts = nullptr;
    void on_template_element(std::string_view, double, double, core::Element& element) override {
      ++counts->elements;
      if (auto* text = element.kind.as<core::TextElement>()) text->font_size = 12.0f;
    }
  };

  explicit CountingFitter(Counts& counts) : counts_(counts) {
    ++counts.built;
    hook_.counts = &counts;
  }
  void load_fonts(const core::AssetMap&) override { ++counts_.loads; }
  core::ElementHook& hook() override { return hook_; }

  Counts& counts_;
  Hook hook_;
};

TEST(TextMeasurer, built_once_and_reloaded_when_fonts_change) {
  CountingFitter::Counts counts;
  TextMeasurer measurer;
  core::AssetMap assets{{"assets/fonts/Inter.ttf", "one"}, {"assets/photo.png", "png"}};
  // Whether the fitter's own hook was lent.
  const auto lend = [&] {
    return measurer.lend(assets,
                         [](core::ElementHook& hook) { return dynamic_cast<CountingFitter::Hook*>(&hook) != nullptr; });
  };

  EXPECT_FALSE(lend());
  EXPECT_FALSE(measurer.built());
  measurer.enable([&] { return std::make_unique<CountingFitter>(counts); });

  struct Step {
    const char* name;
    std::function<void()> change;
    int loads;
  };
  const Step steps[] = {
      {"first use", [] {}, 1},
      {"same fonts", [] {}, 1},
      {"another asset", [&] { assets["assets/photo.png"] = "jpeg"; }, 1},
      {"a font changed", [&] { assets["assets/fonts/Inter.ttf"] = "two"; }, 2},
      {"a font added", [&] { assets["assets/fonts/Mono.ttf"] = "mono"; }, 3},
  };
  for (const Step& step : steps) {
    step.change();
    EXPECT_TRUE(lend()) << step.name;
    EXPECT_EQ(counts.loads, step.loads) << step.name;
  }
  EXPECT_EQ(counts.built, 1);

  // A nested call while the fitter is lent gets the hook that changes nothing.
  measurer.lend(assets, [&](core::ElementHook& outer) {
    measurer.lend(assets, [&](core::ElementHook& inner) { EXPECT_NE(&inner, &outer); });
  });
  EXPECT_TRUE(lend());
}

TEST(FontAssetsDigest, covers_paths_and_bytes_of_fonts_only) {
  const core::AssetMap base{{"assets/fonts/A.ttf", "ab"}, {"assets/x.png", "1"}};
  const FontDigest digest = font_assets_digest(base);
  struct Case {
    const char* name;
    core::AssetMap assets;
    bool same;
  };
  const Case cases[] = {
      {"other asset changed", {{"assets/fonts/A.ttf", "ab"}, {"assets/x.png", "2"}}, true},
      {"font renamed", {{"assets/fonts/B.ttf", "ab"}, {"assets/x.png", "1"}}, false},
      {"bytes moved across the path", {{"assets/fonts/A.ttfa", "b"}, {"assets/x.png", "1"}}, false},
      {"no fonts", {{"assets/x.png", "1"}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(font_assets_digest(c.assets) == digest, c.same) << c.name;
}

TEST(FittedOperations, lend_the_fitter_to_template_instantiation) {
  CountingFitter::Counts counts;
  EditorState state = open_editor(testing::deck_with_cover(), {});
  const core::SlideId slide = state.deck.slides[0].id;
  const core::Command retitle = core::cmd::SetSlotValue{slide, "title", core::SlotValue(std::string("Again"))};

  // Disabled: templates keep their own sizes.
  core::Deck plain = state.deck;
  ASSERT_TRUE(fitted_apply_command(state.text_measurer, state.assets, retitle, plain));
  EXPECT_EQ(testing::keyed(plain.slides[0], "title")->kind.as<core::TextElement>()->font_size, 40.0f);

  state.text_measurer.enable([&] { return std::make_unique<CountingFitter>(counts); });
  core::Deck fitted = state.deck;
  ASSERT_TRUE(fitted_apply_command(state.text_measurer, state.assets, retitle, fitted));
  EXPECT_EQ(testing::keyed(fitted.slides[0], "title")->kind.as<core::TextElement>()->font_size, 12.0f);

  commit_command(state, retitle);
  EXPECT_EQ(testing::keyed(state.deck.slides[0], "title")->kind.as<core::TextElement>()->font_size, 12.0f);
  const int before = counts.elements;
  EXPECT_EQ(resolve_element(state, 0, testing::keyed(state.deck.slides[0], "subtitle")->id), "subtitle");
  EXPECT_EQ(counts.elements, before + 2);
}

}  // namespace
}  // namespace lumivale::editor
