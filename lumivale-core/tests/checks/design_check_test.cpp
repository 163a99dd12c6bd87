#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumivale/core/checks/design_check.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/element.hpp"
#include "lumivale/core/model/template_binding.hpp"

namespace lumivale::core {
namespace {

using Kind = DesignIssueKind::Kind;

class NoImages : public ImageProbe {
 public:
  std::optional<ImageSize> image_size(std::string_view) override { return std::nullopt; }
  std::optional<Color> region_color(std::string_view, const Region&) override { return std::nullopt; }
};

Deck themed_deck() {
  Deck deck;
  deck.theme.id = "theme";
  deck.active_theme_id = "theme";
  deck.active_theme_revision_id = "rev";
  deck.theme_revisions = {ThemeSnapshot{"theme", "rev", deck.theme}};
  return deck;
}

Slide wide_slide(std::vector<Element> elements) {
  Slide slide;
  slide.size = {1920, 1080};
  slide.background = Color{255, 255, 255, 255};
  slide.elements = std::move(elements);
  return slide;
}

// A readable text well inside a 1920 x 1080 slide.
Element text(std::string content, Transform t = {100, 100, 400, 100, 0}, float size = 24.0f) {
  Element element;
  element.transform = t;
  TextElement body;
  body.content = std::move(content);
  body.font_size = size;
  element.kind = body;
  return element;
}

Element rect(Transform t, bool bleed = false) {
  Element element;
  element.transform = t;
  element.bleed = bleed;
  element.kind = ShapeElement{};
  return element;
}

std::vector<Kind> kinds(const std::vector<DesignIssue>& issues) {
  std::vector<Kind> out;
  for (const auto& issue : issues) out.push_back(issue.kind.kind);
  return out;
}

std::vector<DesignIssue> check(const Deck& deck) {
  NoImages probe;
  return check_deck_design(deck, probe);
}

std::vector<Kind> slide_kinds(std::vector<Element> elements) {
  Deck deck = themed_deck();
  deck.slides = {wide_slide(std::move(elements))};
  return kinds(check(deck));
}

TEST(DesignChecks, active_theme_revision) {
  Deck deck = themed_deck();
  EXPECT_TRUE(check(deck).empty());
  deck.slides = {
      wide_slide({text("a\xE2\x80\x93"
                       "b")})};
  Deck without = deck;
  without.active_theme_id.reset();
  const auto issues = check(without);
  ASSERT_EQ(issues.size(), 2u);
  EXPECT_EQ(issues[0], (DesignIssue{"/active_theme_revision_id", 0, {Kind::ActiveThemeRevision}}));
  EXPECT_EQ(issues[1].path, "/slides/0/elements/0");
  Deck changed = deck;
  changed.theme.colors.accent.r ^= 1;  // one colour, one channel
  EXPECT_EQ(kinds(check(changed)), (std::vector<Kind>{Kind::ActiveThemeRevision, Kind::Dash}));
  Deck wrong_id = deck;
  wrong_id.theme.id = "other";
  wrong_id.theme_revisions[0].style.id = "other";
  EXPECT_EQ(kinds(check(wrong_id)).front(), Kind::ActiveThemeRevision);
}

TEST(DesignChecks, template_theme_revision) {
  struct Case {
    std::optional<std::string> theme_id;
    std::optional<std::string> revision_id;
    bool raised;
  };
  const std::vector<Case> cases = {
      {{}, {}, false}, {{}, "rev", true}, {"theme", {}, true}, {"theme", "rev", false}, {"theme", "gone", true}};
  for (const auto& c : cases) {
    Deck deck = themed_deck();
    Slide slide = wide_slide({});
    TemplateBinding binding;
    binding.theme_id = c.theme_id;
    binding.theme_revision_id = c.revision_id;
    slide.template_binding = SlideTemplate{binding};
    deck.slides = {slide};
    const auto issues = check(deck);
    EXPECT_EQ(issues.size(), c.raised ? 1u : 0u) << c.theme_id.value_or("-") << " " << c.revision_id.value_or("-");
    if (c.raised && !issues.empty()) {
      EXPECT_EQ(issues[0].path, "/slides/0/template");
    }
  }
}

TEST(DesignChecks, dashes_once_per_element) {
  EXPECT_EQ(slide_kinds({text("well\xE2\x80\x93known")}), std::vector<Kind>{Kind::Dash});
  EXPECT_TRUE(slide_kinds({text("well-known")}).empty());
  Element table;
  table.transform = {100, 100, 400, 200, 0};
  TableElement cells;
  cells.rows = {{Cell{}, Cell{}}, {Cell{}, Cell{}}};
  cells.rows[0][1].text = "\xE2\x80\x94";
  cells.rows[1][0].text = "a\xE2\x80\x94\xE2\x80\x94";
  table.kind = cells;
  Element chart;
  chart.transform = {100, 400, 400, 200, 0};
  ChartElement data;
  data.categories = {"2020", "2021\xE2\x80\x94"};
  chart.kind = data;
  EXPECT_EQ(slide_kinds({table, chart}), (std::vector<Kind>{Kind::Dash, Kind::Dash}));
}

TEST(DesignChecks, off_canvas) {
  EXPECT_EQ(slide_kinds({rect({-100, 100, 200, 100})}), std::vector<Kind>{Kind::OffCanvas});
  EXPECT_TRUE(slide_kinds({rect({-100, 100, 200, 100}, true)}).empty());
  EXPECT_TRUE(slide_kinds({rect({-28, 100, 200, 100})}).empty());                            // 14 % outside
  EXPECT_EQ(slide_kinds({rect({-32, 100, 200, 100})}), std::vector<Kind>{Kind::OffCanvas});  // 16 %
  Element decor;
  decor.transform = {-1000, -1000, 100, 100, 0};
  decor.kind = DecorElement{};
  EXPECT_TRUE(slide_kinds({decor}).empty());
  EXPECT_TRUE(slide_kinds({rect({100, 100, 0, 100})}).empty());
  EXPECT_EQ(slide_kinds({rect({-10, 100, 0, 100})}), std::vector<Kind>{Kind::OffCanvas});
}

TEST(DesignChecks, blank_small_and_near_edges) {
  // Blank text near the left edge: empty and margin, never small or low contrast.
  Element blank = text(" \n\t ", {10, 100, 400, 100, 0}, 4.0f);
  blank.kind.as<TextElement>()->color = Color{255, 255, 255, 255};
  EXPECT_EQ(slide_kinds({blank}), (std::vector<Kind>{Kind::EmptyText, Kind::BreathingMargin}));

  Deck deck = themed_deck();
  Element run_small = text("");
  run_small.kind.as<TextElement>()->runs = {TextRun{.text = "ab", .size = 10.0f}};
  deck.slides = {wide_slide({text("x", {100, 100, 400, 100, 0}, 11.0f), run_small})};
  const auto issues = check(deck);
  ASSERT_EQ(issues.size(), 2u);
  EXPECT_EQ(issues[0].kind, (DesignIssueKind{Kind::TextTooSmall, 11.0f, 12.0f, 0.0}));
  EXPECT_EQ(issues[1].kind, (DesignIssueKind{Kind::TextTooSmall, 10.0f, 12.0f, 0.0}));
  EXPECT_EQ(issues[1].path, "/slides/0/elements/1");

  Deck a4 = themed_deck();
  Slide page = wide_slide({text("x", {60, 60, 400, 100, 0}, 5.0f)});
  page.size = {595.28, 841.89};
  a4.slides = {page};
  const auto small = check(a4);
  ASSERT_EQ(small.size(), 1u);
  EXPECT_NEAR(small[0].kind.minimum, 5.26, 0.01);

  EXPECT_EQ(slide_kinds({text("x", {50, 500, 400, 100, 0})}), std::vector<Kind>{Kind::BreathingMargin});
  EXPECT_TRUE(slide_kinds({text("x", {60, 60, 1800, 960, 0})}).empty());
}

TEST(TextBreathingMargin, worse_axis) {
  const Slide slide = wide_slide({text("x", {50, 500, 400, 100, 0}), text("x", {-30, 0, 300, 100, 0}),
                                  rect({0, 0, 10, 10}), text("x", {-1000, 0, 300, 100, 0})});
  const auto left = text_breathing_margin(slide, 0);
  ASSERT_TRUE(left);
  EXPECT_DOUBLE_EQ(left->first, 50.0);
  EXPECT_DOUBLE_EQ(left->second, 57.6);
  const auto crossing = text_breathing_margin(slide, 1);
  ASSERT_TRUE(crossing);
  EXPECT_EQ(crossing->first, 0.0);  // never below 0
  EXPECT_FALSE(text_breathing_margin(slide, 2));
  EXPECT_FALSE(text_breathing_margin(slide, 3));
  EXPECT_FALSE(text_breathing_margin(slide, 4));
  // Equal shortfalls on both axes: the horizontal one is reported.
  Slide tie = wide_slide({text("x", {40, 10, 400, 100, 0})});
  tie.size = {2000, 1000};
  EXPECT_EQ(text_breathing_margin(tie, 0), (std::pair{40.0, 60.0}));
}

TEST(DesignChecks, contrast_thresholds) {
  auto coloured = [](Color c, float size) {
    Element e = text("x", {100, 100, 400, 100, 0}, size);
    e.kind.as<TextElement>()->color = c;
    return e;
  };
  EXPECT_TRUE(slide_kinds({coloured({119, 119, 119, 255}, 20)}).empty());
  Deck deck = themed_deck();
  deck.slides = {wide_slide({coloured({200, 200, 200, 255}, 20)})};
  const auto issues = check(deck);
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].kind.kind, Kind::LowContrast);
  EXPECT_NEAR(issues[0].kind.ratio, 1.67, 0.01);
  // About 2.5: enough for large text, not for small.
  EXPECT_TRUE(slide_kinds({coloured({164, 164, 164, 255}, 30)}).empty());
  EXPECT_EQ(slide_kinds({coloured({164, 164, 164, 255}, 20)}), std::vector<Kind>{Kind::LowContrast});
}

TEST(DesignChecks, order_across_checks_and_slides) {
  Deck deck = themed_deck();
  deck.slides = {wide_slide({rect({-500, 0, 600, 100}), text("a\xE2\x80\x93"
                                                             "b")}),
                 wide_slide({text("x", {100, 100, 400, 100, 0}, 8.0f)})};
  const auto issues = check(deck);
  EXPECT_EQ(kinds(issues), (std::vector<Kind>{Kind::Dash, Kind::OffCanvas, Kind::TextTooSmall}));
  ASSERT_EQ(issues.size(), 3u);
  EXPECT_EQ(issues[0].path, "/slides/0/elements/1");
  EXPECT_EQ(issues[1].path, "/slides/0/elements/0");
  EXPECT_EQ(issues[2].slide, 1u);
}

}  // namespace
}  // namespace lumivale::core
