#include "lumivale/render/pdf/document.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "lumivale/json/writer.hpp"
#include "lumivale/pdf/testing/pdf_file.hpp"
#include "lumivale/pdf/writer.hpp"
#include "lumivale/render/pdf/page_painter.hpp"
#include "lumivale/render/pdf/paint_slide_pdf.hpp"

namespace lumivale::render::pdf {
namespace {

using lumivale::pdf::testing::expect_qpdf_clean;
using lumivale::pdf::testing::object_value;
using lumivale::pdf::testing::PdfFile;
using lumivale::pdf::testing::qpdf_objects;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

core::Deck deck_of(std::vector<core::Size> sizes, std::string language = "") {
  core::Deck deck;
  deck.language = std::move(language);
  for (const core::Size size : sizes) deck.slides.push_back(core::new_slide(size.w, size.h));
  return deck;
}

// A member of a qpdf JSON object as compact JSON text.
std::string member(const json::Value& value, std::string_view key) {
  const json::Value* found = value.find(key);
  return found ? json::print(*found) : "missing " + std::string(key);
}

PdfExport exported(const core::Deck& deck, std::string_view title, const PdfSlidePainting& paint) {
  ImageStore images;
  auto result = write_pdf_document(deck, images, title, {}, paint);
  EXPECT_TRUE(result.has_value()) << (result ? "" : result.error().display());
  return result ? std::move(*result) : PdfExport{};
}

TEST(PdfDocument, page_sizes_are_checked_before_anything_is_written) {
  const struct {
    std::vector<core::Size> sizes;
    std::string display;
    std::string debug;
  } cases[] = {
      {{}, "no slide to export", "NoSlide"},
      {{{1920, 1080}, {20000, 1080}},
       "slide 2: page size 20000x1080 pt exceeds the PDF limit of 14400 pt",
       "PageTooLarge { slide: 2, w: 20000, h: 1080 }"},
      {{{595.28, 14400.5}},
       "slide 1: page size 595.28x14400.5 pt exceeds the PDF limit of 14400 pt",
       "PageTooLarge { slide: 1, w: 595.28, h: 14400.5 }"},
      {{{0, 1080}}, "slide 1: page size 0x1080 pt is not exportable", "InvalidPageSize { slide: 1, w: 0, h: 1080 }"},
      {{{100, -5}}, "slide 1: page size 100x-5 pt is not exportable", "InvalidPageSize { slide: 1, w: 100, h: -5 }"},
      {{{nan, 1080}},
       "slide 1: page size NaNx1080 pt is not exportable",
       "InvalidPageSize { slide: 1, w: NaN, h: 1080 }"},
      {{{1920, 1080}, {HUGE_VAL, 10}},
       "slide 2: page size infx10 pt is not exportable",
       "InvalidPageSize { slide: 2, w: inf, h: 10 }"},
      // The width is tested first.
      {{{0, 20000}}, "slide 1: page size 0x20000 pt is not exportable", "InvalidPageSize { slide: 1, w: 0, h: 20000 }"},
  };
  ImageStore images;
  for (const auto& c : cases) {
    int painted = 0;
    auto result = write_pdf_document(deck_of(c.sizes), images, "", {}, [&](const core::Slide&, PdfPagePainter&) {
      ++painted;
      return std::vector<LinkArea>{};
    });
    ASSERT_FALSE(result.has_value()) << c.display;
    EXPECT_EQ(result.error().display(), c.display);
    EXPECT_EQ(result.error().debug(), c.debug);
    EXPECT_EQ(painted, 0);
  }
  const auto largest = write_pdf_document(deck_of({{14400, 14400}}), images, "");
  ASSERT_TRUE(largest);
  expect_qpdf_clean(PdfFile(largest->bytes));
  EXPECT_EQ(PdfExportError(pdf_error::OutOfObjectNumbers{}).display(), "indirect reference out of valid range");
}

TEST(PdfDocument, warning_texts) {
  const struct {
    PdfWarning warning;
    std::string display;
    std::string debug;
  } cases[] = {
      {pdf_warning::FontNotEmbeddable{"Inter"},
       "font \"Inter\" cannot be embedded: its text is drawn as vector outlines",
       "FontNotEmbeddable { font: \"Inter\" }"},
      {pdf_warning::GlyphsWithoutOutline{"Noto"},
       "font \"Noto\" has glyphs without a vector outline: they are missing from the PDF",
       "GlyphsWithoutOutline { font: \"Noto\" }"},
      {pdf_warning::ImageUnavailable{3, "assets/a.png"},
       "slide 3: image \"assets/a.png\" is missing or could not be decoded: it is missing from the PDF",
       "ImageUnavailable { slide: 3, image: \"assets/a.png\" }"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.warning.display(), c.display);
    EXPECT_EQ(c.warning.debug(), c.debug);
  }
}

TEST(PdfDocument, a_two_slide_deck_numbers_and_orders_its_objects) {
  ImageStore images;
  std::vector<std::pair<std::size_t, std::size_t>> progress;
  auto result = write_pdf_document(deck_of({{1920, 1080}, {1920, 1080}}), images, "D\xC3\xA9mo",
                                   [&](std::size_t page, std::size_t count) { progress.emplace_back(page, count); });
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->warnings.empty());
  EXPECT_EQ(progress, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 2}, {2, 2}}));
  const std::string& bytes = result->bytes;
  EXPECT_TRUE(bytes.starts_with("%PDF-1.7\n%\x80\x80\x80\x80\n\n"));
  EXPECT_LT(bytes.find("\n1 0 obj"), bytes.find("\n3 0 obj"));
  EXPECT_LT(bytes.find("\n3 0 obj"), bytes.find("\n2 0 obj"));
  EXPECT_LT(bytes.find("\n2 0 obj"), bytes.find("\n4 0 obj"));
  EXPECT_NE(bytes.find("/Title <FEFF004400E9006D006F>"), std::string::npos);
  EXPECT_NE(bytes.find("/Producer (Lumivale)"), std::string::npos);

  const PdfFile file(bytes);
  expect_qpdf_clean(file);
  const json::Value objects = qpdf_objects(file);
  EXPECT_EQ(json::print(object_value(objects, "obj:1 0 R")), R"({"/Pages":"2 0 R","/Type":"/Catalog"})");
  EXPECT_EQ(json::print(object_value(objects, "obj:2 0 R")),
            R"({"/Count":2,"/Kids":["4 0 R","5 0 R"],"/Type":"/Pages"})");
  EXPECT_EQ(json::print(object_value(objects, "obj:3 0 R")),
            "{\"/Producer\":\"u:Lumivale\",\"/Title\":\"u:D\xC3\xA9mo\"}");
  for (const auto& [page, content] : {std::pair{"obj:4 0 R", "6 0 R"}, std::pair{"obj:5 0 R", "7 0 R"}}) {
    const json::Value& value = object_value(objects, page);
    EXPECT_EQ(member(value, "/Contents"), '"' + std::string(content) + '"');
    EXPECT_EQ(member(value, "/Parent"), "\"2 0 R\"");
    EXPECT_EQ(member(value, "/MediaBox"), "[0,0,1920,1080]");
    EXPECT_EQ(member(value, "/Annots"), "missing /Annots");
    EXPECT_EQ(member(value, "/Group"), R"({"/CS":"/DeviceRGB","/S":"/Transparency","/Type":"/Group"})");
    EXPECT_EQ(member(value, "/Resources"), R"({"/ExtGState":{},"/Font":{},"/Shading":{},"/XObject":{}})");
  }
  for (const char* content : {"obj:6 0 R", "obj:7 0 R"}) {
    const json::Value* stream = objects.find(content) ? objects.find(content)->find("stream") : nullptr;
    ASSERT_NE(stream, nullptr) << content;
    EXPECT_EQ(member(*stream->find("dict"), "/Filter"), "\"/FlateDecode\"");
  }
  EXPECT_EQ(objects.find("obj:8 0 R"), nullptr);
  EXPECT_EQ(json::print(object_value(objects, "trailer")), R"({"/Info":"3 0 R","/Root":"1 0 R","/Size":8})");
  // The slide's background is the page's only painting.
  EXPECT_EQ(file.run("qpdf --show-object=6 --filtered-stream-data").output,
            "1 0 0 -1 0 1080 cm\nq\n0.9607843 0.9490196 0.91764706 rg\n0 0 1920 1080 re\nf\nQ");
}

TEST(PdfDocument, the_catalog_names_a_language_only_when_there_is_one) {
  for (const auto& [language, expected] : {std::pair{"", "missing /Lang"}, std::pair{"fr", "\"u:fr\""}}) {
    ImageStore images;
    auto result = write_pdf_document(deck_of({{100, 100}}, language), images, "Plain");
    ASSERT_TRUE(result);
    EXPECT_NE(result->bytes.find("/Title (Plain)"), std::string::npos);
    const PdfFile file(result->bytes);
    expect_qpdf_clean(file);
    EXPECT_EQ(member(object_value(qpdf_objects(file), "obj:1 0 R"), "/Lang"), expected) << language;
  }
}

TEST(PdfDocument, a_title_with_unbalanced_parentheses_reads_back_whole) {
  ImageStore images;
  auto result = write_pdf_document(deck_of({{100, 100}}), images, ")(");
  ASSERT_TRUE(result);
  EXPECT_NE(result->bytes.find("/Title (\\)\\()"), std::string::npos);
  const PdfFile file(result->bytes);
  expect_qpdf_clean(file);
  EXPECT_EQ(member(object_value(qpdf_objects(file), "obj:3 0 R"), "/Title"), "\"u:)(\"");
}

TEST(PdfDocument, an_a4_page_is_its_size_in_points_and_flips_y_first) {
  ImageStore images;
  auto result = write_pdf_document(deck_of({{595.28, 841.89}}), images, "");
  ASSERT_TRUE(result);
  const PdfFile file(result->bytes);
  expect_qpdf_clean(file);
  EXPECT_EQ(member(object_value(qpdf_objects(file), "obj:4 0 R"), "/MediaBox"), "[0,0,595.28,841.89]");
  const auto content = file.run("qpdf --show-object=5 --filtered-stream-data");
  EXPECT_EQ(content.status, 0);
  EXPECT_TRUE(content.output.starts_with("1 0 0 -1 0 841.89 cm\n")) << content.output;
  EXPECT_NE(content.output.find("0 0 595.28 841.89 re\n"), std::string::npos) << content.output;
}

TEST(PdfDocument, graphics_states_are_written_once_and_listed_by_every_page_using_them) {
  const auto half_red = [](const core::Slide&, PdfPagePainter& page) {
    page.fill_rounded_rect({10, 10, 50, 50}, {}, {255, 0, 0, 128}, 0);
    return std::vector<LinkArea>{};
  };
  const PdfExport result = exported(deck_of({{200, 100}, {200, 100}}), "", half_red);
  const PdfFile file(result.bytes);
  expect_qpdf_clean(file);
  const json::Value objects = qpdf_objects(file);
  // Page 1 creates the state (6) before its content (7); page 2 only refers to it.
  for (const char* page : {"obj:4 0 R", "obj:5 0 R"}) {
    EXPECT_EQ(member(*object_value(objects, page).find("/Resources"), "/ExtGState"), R"({"/Gs0":"6 0 R"})");
  }
  EXPECT_EQ(json::print(object_value(objects, "obj:6 0 R")),
            R"({"/CA":0.5019608,"/Type":"/ExtGState","/ca":0.5019608})");
  EXPECT_EQ(member(object_value(objects, "obj:5 0 R"), "/Contents"), "\"8 0 R\"");
  EXPECT_EQ(file.run("qpdf --show-object=8 --filtered-stream-data").output,
            "1 0 0 -1 0 100 cm\nq\n/Gs0 gs\n1 0 0 rg\n10 10 50 50 re\nf\nQ");
}

TEST(PdfDocument, resource_names_are_ordered_as_bytes) {
  lumivale::pdf::Writer pdf;
  pdf.begin_dict();
  write_resource_entries(pdf, {{"F2", 4}, {"F10", 5}, {"Gs0", 6}});
  EXPECT_TRUE(pdf.bytes().ends_with("<</F10 5 0 R /F2 4 0 R /Gs0 6 0 R>>")) << pdf.bytes();
}

// A link on the box (10, 20)-(110, 70), turned by `degrees` about its centre.
LinkArea link_on_box(std::string address, double degrees) {
  const double t = degrees * std::numbers::pi / 180;
  const double cx = 60, cy = 45;
  const double cs = degrees == 0 ? 1 : std::cos(t), sn = degrees == 0 ? 0 : std::sin(t);
  return {std::move(address), 10, 20, 110, 70, {cs, sn, -sn, cs, cx - cx * cs + cy * sn, cy - cx * sn - cy * cs}};
}

TEST(LinkAnnotations, corners_are_turned_flipped_and_refused_when_unusable) {
  const struct {
    const char* name;
    LinkArea link;
    std::optional<LinkQuad> expected;
  } cases[] = {
      {"unturned: bottom-left, bottom-right, top-right, top-left", link_on_box("https://Example.com", 0),
       LinkQuad{"https://example.com/", {10, 1010, 110, 1010, 110, 1060, 10, 1060}}},
      {"a quarter turn", link_on_box("mailto:a@example.com", 90),
       LinkQuad{"mailto:a@example.com", {35, 1085, 35, 985, 85, 985, 85, 1085}}},
      {"a blank in the address", link_on_box("a b", 0), std::nullopt},
      {"a scheme that is not allowed", link_on_box("javascript:x", 0), std::nullopt},
      {"a corner that is not a number", {"https://example.com", nan, 0, 10, 10, {}}, std::nullopt},
      {"a corner beyond the 32-bit range", {"https://example.com", 0, 0, 1e39, 10, {}}, std::nullopt},
      {"a transform that is not finite",
       {"https://example.com", 0, 0, 10, 10, {1, 0, 0, 1, HUGE_VAL, 0}},
       std::nullopt},
  };
  for (const auto& c : cases) {
    const auto quad = link_annotation_quad(c.link, 1080);
    ASSERT_EQ(quad.has_value(), c.expected.has_value()) << c.name;
    if (!quad) continue;
    EXPECT_EQ(quad->uri, c.expected->uri) << c.name;
    for (std::size_t i = 0; i < 8; ++i) EXPECT_NEAR(quad->corners[i], c.expected->corners[i], 1e-4) << c.name;
  }

  // A refused link takes no number: the next one gets it.
  ImageStore images;
  PdfDocument document = new_pdf_document(images);
  const std::vector<LinkArea> links = {link_on_box("https://a.example", 0), link_on_box("a b", 0),
                                       link_on_box("https://b.example", 0)};
  auto annotations = collect_link_annotations(links, 1080, document);
  ASSERT_TRUE(annotations);
  ASSERT_EQ(annotations->size(), 2u);
  EXPECT_EQ((*annotations)[0].object, 1);
  EXPECT_EQ((*annotations)[0].uri, "https://a.example/");
  EXPECT_EQ((*annotations)[1].object, 2);
  EXPECT_EQ((*annotations)[1].uri, "https://b.example/");
}

TEST(LinkAnnotations, are_written_after_the_page_and_its_content) {
  const auto with_links = [](const core::Slide&, PdfPagePainter&) {
    return std::vector<LinkArea>{link_on_box("https://turned.example/(x)", 90), link_on_box("javascript:x", 0),
                                 link_on_box("https://example.com", 0)};
  };
  const PdfExport result = exported(deck_of({{200, 100}}), "", with_links);
  const PdfFile file(result.bytes);
  expect_qpdf_clean(file);
  const json::Value objects = qpdf_objects(file);
  const json::Value& page = object_value(objects, "obj:4 0 R");
  EXPECT_EQ(member(page, "/Annots"), R"(["5 0 R","6 0 R"])");
  EXPECT_EQ(member(page, "/Contents"), "\"7 0 R\"");
  const json::Value& turned = object_value(objects, "obj:5 0 R");
  EXPECT_EQ(member(turned, "/Subtype"), "\"/Link\"");
  EXPECT_EQ(member(turned, "/Border"), "[0,0,0]");
  EXPECT_EQ(member(turned, "/Rect"), "[35,5,85,105]");
  EXPECT_EQ(member(turned, "/QuadPoints"), "[35,105,35,5,85,5,85,105]");
  EXPECT_EQ(member(turned, "/A"), R"json({"/S":"/URI","/Type":"/Action","/URI":"u:https://turned.example/(x)"})json");
  const json::Value& plain = object_value(objects, "obj:6 0 R");
  EXPECT_EQ(member(plain, "/Rect"), "[10,30,110,80]");
  EXPECT_EQ(member(plain, "/QuadPoints"), "missing /QuadPoints");
  EXPECT_EQ(member(plain, "/P"), "missing /P");
  EXPECT_LT(result.bytes.find("\n4 0 obj"), result.bytes.find("\n7 0 obj"));
  EXPECT_LT(result.bytes.find("\n7 0 obj"), result.bytes.find("\n5 0 obj"));
}

TEST(PdfDocument, the_export_paints_whole_slides_and_links_their_linked_elements) {
  core::Deck deck = deck_of({{200, 100}});
  core::ShapeElement square;
  square.fill = core::Color{255, 0, 0, 255};
  square.link = "https://example.com";
  core::Element element;
  element.transform = {10, 20, 30, 40, 0};
  element.kind = square;
  deck.slides[0].elements.push_back(element);
  ImageStore images;
  const auto result = write_pdf_document(deck, images, "");
  ASSERT_TRUE(result) << result.error().display();
  const PdfFile file(result->bytes);
  expect_qpdf_clean(file);
  const json::Value objects = qpdf_objects(file);
  EXPECT_EQ(member(object_value(objects, "obj:4 0 R"), "/Annots"), R"(["5 0 R"])");
  EXPECT_EQ(member(object_value(objects, "obj:5 0 R"), "/Rect"), "[10,40,40,80]");
  const std::string content = file.run("qpdf --show-object=6 --filtered-stream-data").output;
  EXPECT_NE(content.find("0 0 200 100 re\nf"), std::string::npos) << content;
  EXPECT_NE(content.find("1 0 0 rg\n10 20 30 40 re\nf"), std::string::npos) << content;
}

TEST(PdfDocument, clips_left_open_are_closed_and_warnings_are_returned) {
  const auto unbalanced = [](const core::Slide&, PdfPagePainter& page) {
    page.push_clip_rounded_rect({0, 0, 10, 10}, 0);
    page.push_warning_once(pdf_warning::ImageUnavailable{page.document().page, "assets/x.png"});
    return std::vector<LinkArea>{};
  };
  const PdfExport result = exported(deck_of({{100, 100}, {100, 100}}), "", unbalanced);
  const PdfFile file(result.bytes);
  expect_qpdf_clean(file);
  EXPECT_TRUE(file.run("qpdf --show-object=6 --filtered-stream-data").output.ends_with("W\nn\nQ"));
  EXPECT_EQ(result.warnings, (std::vector<PdfWarning>{pdf_warning::ImageUnavailable{1, "assets/x.png"},
                                                      pdf_warning::ImageUnavailable{2, "assets/x.png"}}));
}

TEST(PdfDocument, running_out_of_object_numbers_ends_the_export_with_an_error) {
  ImageStore images;
  PdfDocument document(images, 0);
  const auto failure = alloc_object_id(document);
  ASSERT_FALSE(failure);
  EXPECT_EQ(failure.error().display(), "indirect reference out of valid range");
  const core::Slide slide = core::new_slide(100, 100);
  const auto page = write_pdf_page(document, 1, slide, 4, 2, paint_slide_pdf);
  ASSERT_FALSE(page);
  EXPECT_EQ(page.error(), PdfExportError(pdf_error::OutOfObjectNumbers{}));
  EXPECT_EQ(page.error().debug(), "OutOfObjectNumbers");
}

}  // namespace
}  // namespace lumivale::render::pdf
