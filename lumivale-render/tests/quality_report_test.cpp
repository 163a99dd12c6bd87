#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <variant>

#include "lumivale/base/hex.hpp"
#include "lumivale/core/model/json/deck_json_calls.hpp"
#include "lumivale/crypto/sha256.hpp"
#include "lumivale/render/slide/quality.hpp"
#include "quality_test_support.hpp"

namespace lumivale::render {
namespace {

using testing::overhang_family;
using testing::quality_context;
using testing::text_element;

core::ElementId element_id(std::uint64_t n) { return core::ElementId{core::Ulid{0, n}}; }
core::SlideId slide_id(std::uint64_t n) { return core::SlideId{core::Ulid{1, n}}; }

core::Element with_id(core::Element element, std::uint64_t n) {
  element.id = element_id(n);
  return element;
}

core::Slide slide(std::uint64_t n, std::vector<core::Element> elements) {
  core::Slide s;
  s.id = slide_id(n);
  s.size = {1920, 1080};
  s.elements = std::move(elements);
  return s;
}

// One element of each outcome: 1 a shape, 2 a text that fits, 3 a broken box,
// 4 a clipped overflow, 5 a colour glyph, 6 an overflow that fits at 2 pt, 7
// an overflow that cannot shrink.
core::Deck mixed_deck() {
  auto clipped = text_element("A headline far too long for its box to hold", {100, 100, 400, 30, 0});
  clipped.clip = testing::clip_square();
  auto sized = text_element("", {100, 600, 1000, 9, 0}, overhang_family, 36);
  testing::text_of(sized).runs = {core::TextRun{.text = "DDDD", .size = 50.0f}};
  core::Deck deck;
  deck.slides.push_back(slide(1, {
                                     with_id(testing::shape_element({0, 0, 100, 100, 0}), 1),
                                     with_id(text_element("Fits", {100, 100, 400, 100, 0}), 2),
                                     with_id(text_element("Broken", {100, 100, -1, 100, 0}), 3),
                                     with_id(clipped, 4),
                                 }));
  deck.slides.push_back(slide(2, {
                                     with_id(text_element("A", {100, 100, 400, 100, 0}, testing::colour_family), 5),
                                     with_id(text_element("C", {100, 300, 1000, 300, 0}, overhang_family), 6),
                                     with_id(sized, 7),
                                 }));
  return deck;
}

TEST(VisualQualityReport, lists_overflows_and_unavailable_measurements) {
  const auto deck = mixed_deck();
  const auto report = visual_quality_report(deck.slides, quality_context(), {}, "f");
  EXPECT_EQ(report.check, "visual_quality");
  EXPECT_EQ(report.measured, 6u);
  EXPECT_EQ(report.masked, 1u);
  EXPECT_EQ(report.version, 1u);
  EXPECT_FALSE(report.complete);
  EXPECT_EQ(report.parameters, (std::array<double, 4>{1.0, 0.02, 0.2, 0.03}));

  const std::vector<MeasurementUnavailableIssue> unavailable = {
      {slide_id(1), element_id(3), "text_measurement_unavailable", MeasurementStatus::Geometry, "f"},
      {slide_id(2), element_id(5), "text_measurement_unavailable", MeasurementStatus::FontOrGlyphs, "f"},
  };
  EXPECT_EQ(report.unavailable_issues, unavailable);

  ASSERT_EQ(report.overflow_issues.size(), 2u);
  const auto& shrinkable = report.overflow_issues[0];
  EXPECT_EQ(shrinkable.slide, slide_id(2));
  EXPECT_EQ(shrinkable.element, element_id(6));
  EXPECT_EQ(shrinkable.check, "text_overflow");
  EXPECT_EQ(shrinkable.axis, FitAxis::Horizontal);
  EXPECT_DOUBLE_EQ(shrinkable.available, 1000);
  EXPECT_NEAR(shrinkable.overflow, 10, 1e-4);  // "C" reaches half an em left of its origin
  EXPECT_NEAR(shrinkable.required, 1010, 1e-4);
  EXPECT_EQ(shrinkable.suggestion, (std::variant<std::uint32_t, std::string_view>(2u)));
  EXPECT_EQ(shrinkable.fingerprint, "f");
  const auto& stuck = report.overflow_issues[1];
  EXPECT_EQ(stuck.element, element_id(7));
  EXPECT_EQ(stuck.axis, FitAxis::Vertical);
  EXPECT_EQ(stuck.suggestion, (std::variant<std::uint32_t, std::string_view>(fit_no_size)));
}

TEST(VisualQualityReport, scope_selects_one_slide) {
  const auto deck = mixed_deck();
  const struct {
    QualityScope scope;
    std::uint32_t measured;
    bool complete;
  } cases[] = {
      {{slide_id(1)}, 3, false},
      {{slide_id(2)}, 3, false},
      {{slide_id(9)}, 0, true},
  };
  for (const auto& c : cases) {
    const auto report = check_visual_quality(deck, {}, quality_context(), c.scope);
    EXPECT_EQ(report.scope, c.scope);
    EXPECT_EQ(report.measured, c.measured);
    EXPECT_EQ(report.complete, c.complete);
  }
}

void add_u64(std::string& bytes, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
}

TEST(TypographicFitFingerprint, hashes_tag_parameters_deck_and_font_files) {
  const auto deck = mixed_deck();
  const core::AssetMap assets = {
      {"assets/fonts/b.ttf", "font b"}, {"assets/fonts/a.otf", "font a"}, {"assets/images/a.png", "image"}};
  std::string expected("lumivale.visual_quality.typographic_fit.v3", 42);
  expected.push_back('\0');
  for (double p : {1.0, 0.02, 0.2, 0.03}) add_u64(expected, std::bit_cast<std::uint64_t>(p));
  const std::string json = core::deck_to_text(deck);
  add_u64(expected, json.size());
  expected += json;
  for (const char* part : {"assets/fonts/a.otf", "font a", "assets/fonts/b.ttf", "font b"}) {
    add_u64(expected, std::strlen(part));
    expected += part;
  }
  const std::string fingerprint = typographic_fit_fingerprint(deck, assets);
  EXPECT_EQ(fingerprint, base::to_hex(crypto::sha256(expected)));
  EXPECT_EQ(fingerprint.size(), 64u);
}

TEST(TypographicFitFingerprint, changes_with_the_deck_and_its_fonts_only) {
  const auto deck = mixed_deck();
  const core::AssetMap assets = {{"assets/fonts/a.ttf", "font a"}};
  const std::string base = typographic_fit_fingerprint(deck, assets);
  const struct {
    const char* name;
    core::AssetMap assets;
    bool changes;
  } cases[] = {
      {"same", assets, false},
      {"unreferenced image", {{"assets/fonts/a.ttf", "font a"}, {"assets/images/new.png", "png"}}, false},
      {"not a font file", {{"assets/fonts/a.ttf", "font a"}, {"assets/fonts/read.me", "text"}}, false},
      {"new font", {{"assets/fonts/a.ttf", "font a"}, {"assets/fonts/b.OTF", "font b"}}, true},
      {"changed font", {{"assets/fonts/a.ttf", "font A"}}, true},
      {"renamed font", {{"assets/fonts/c.ttf", "font a"}}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(typographic_fit_fingerprint(deck, c.assets) != base, c.changes) << c.name;
  }
  auto edited = deck;
  edited.title = "Edited";
  EXPECT_NE(typographic_fit_fingerprint(edited, assets), base);
}

TEST(CachedVisualQuality, reuses_the_report_while_fingerprint_and_scope_hold) {
  auto deck = mixed_deck();
  VisualQualityCache cache;
  const QualityScope first{slide_id(1)};
  const auto& made = cached_visual_quality(cache, deck, {}, quality_context(), first);
  EXPECT_EQ(made.measured, 3u);
  EXPECT_EQ(made.fingerprint, typographic_fit_fingerprint(deck, {}));
  cache->measured = 99;  // marks the cached report
  EXPECT_EQ(cached_visual_quality(cache, deck, {}, quality_context(), first).measured, 99u);
  EXPECT_EQ(cached_visual_quality(cache, deck, {}, quality_context(), {}).measured, 6u);
  cache->measured = 99;
  EXPECT_EQ(cached_visual_quality(cache, deck, {}, quality_context(), {}).measured, 99u);
  deck.slides[0].elements.pop_back();
  EXPECT_EQ(cached_visual_quality(cache, deck, {}, quality_context(), {}).measured, 5u);
}

}  // namespace
}  // namespace lumivale::render
