// Slide text as PDF readers see it: poppler extracts the texts exactly,
// lists every font as Type3 with a ToUnicode map, qpdf finds nothing wrong,
// MuPDF draws ink where the glyphs are; and the Type3 font objects as qpdf
// reads them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "lumivale/core/model/text_style.hpp"
#include "lumivale/pdf/testing/pdf_file.hpp"
#include "lumivale/render/pdf/document.hpp"
#include "lumivale/render/pdf/page_painter.hpp"
#include "lumivale/render/text_context.hpp"
#include "lumivale/render/text_paint.hpp"
#include "lumivale/render/text_paragraph.hpp"
#include "pdf_text_fixtures.hpp"

namespace lumivale::render::pdf {
namespace {

using lumivale::pdf::testing::PdfFile;

TextContext& context() {
  static TextContext shared = new_text_context();
  return shared;
}

struct Line {
  std::string family;
  std::string text;
};

// Each text an element of its own, one below the other.
PdfSlidePainting paint_lines(std::vector<Line> lines) {
  return [lines = std::move(lines)](const core::Slide&, PdfPagePainter& page) {
    page.fill_rounded_rect({0, 0, 100000, 100000}, {}, {255, 255, 255, 255}, 0);
    double y = 10;
    for (const Line& line : lines) {
      core::TextElement text;
      text.content = line.text;
      text.font_family = line.family;
      text.font_size = 24.0f;
      text.color = {0, 0, 0, 255};
      const core::Transform box{10, y, 580, 40, 0};
      const auto laid = layout_text_element(text, box.w, context());
      paint_text_element(laid.paragraphs, core::text_plain_text(text), box, 1.0f, page);
      y += 45;
    }
    return std::vector<SlideLink>{};
  };
}

PdfExport export_slide(const PdfSlidePainting& paint, double w = 600, double h = 400) {
  core::Deck deck;
  deck.slides.push_back(core::new_slide(w, h));
  ImageStore images;
  auto result = write_pdf_document(deck, images, "Texte", {}, paint);
  EXPECT_TRUE(result) << (result ? "" : result.error().display());
  return result ? std::move(*result) : PdfExport{};
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line != "\f") lines.push_back(line);
  }
  return lines;
}

TEST(PdfTextReaders, poppler_reads_back_every_text_exactly) {
  const std::vector<Line> lines = {
      {"DejaVu Sans", "Élève en cœur à côté"},
      {"DejaVu Sans", "Le fichier final"},                // an "fi" ligature
      {"DejaVu Sans", "Accent q\xCC\x81 seul"},          // q and a combining acute: one cluster, two glyphs
      {"Inter", "Œuvre déjà vue, fin façonnée"},
      {"DejaVu Sans", "Bonjour \xF0\x9F\x98\x80 !"},      // the emoji has no outline
  };
  const PdfExport exported = export_slide(paint_lines(lines));
  const PdfFile file(exported.bytes);
  lumivale::pdf::testing::expect_qpdf_clean(file);

  const auto extracted = file.run("pdftotext -q -enc UTF-8");
  ASSERT_EQ(extracted.status, 0) << extracted.output;
  std::vector<std::string> expected;
  for (const auto& line : lines) expected.push_back(line.text);
  EXPECT_EQ(lines_of(read_file(file.folder() / "test.txt")), expected);

  EXPECT_EQ(exported.warnings,
            (std::vector<PdfWarning>{pdf_warning::FontNotEmbeddable{"DejaVu Sans"},
                                     pdf_warning::FontNotEmbeddable{"Inter"},
                                     pdf_warning::FontNotEmbeddable{"Noto Color Emoji"},
                                     pdf_warning::GlyphsWithoutOutline{"Noto Color Emoji"}}));

  // Every font is Type 3 with a ToUnicode map.
  const auto fonts = file.run("pdffonts");
  ASSERT_EQ(fonts.status, 0) << fonts.output;
  const auto listed = lines_of(fonts.output);
  ASSERT_GT(listed.size(), 2u) << fonts.output;
  for (std::size_t i = 2; i < listed.size(); ++i) {
    EXPECT_NE(listed[i].find("Type 3"), std::string::npos) << listed[i];
    std::istringstream columns(listed[i]);
    std::vector<std::string> words{std::istream_iterator<std::string>(columns), {}};
    ASSERT_GE(words.size(), 5u);
    EXPECT_EQ(words[words.size() - 3], "yes") << listed[i];  // uni
  }
}

TEST(PdfTextReaders, mupdf_draws_ink_at_the_glyphs_only) {
  const PdfExport exported = export_slide(paint_lines({{"DejaVu Sans", "HHHH"}}), 200, 60);
  const PdfFile file(exported.bytes);
  const std::filesystem::path out = file.folder() / "page.pgm";
  const std::string command =
      "mutool draw -q -r 72 -c gray -o '" + out.string() + "' '" + file.path().string() + "' 1 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(out, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, max = 0;
  in >> magic >> width >> height >> max;
  in.get();
  const std::string pixels{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width * height));
  const auto dark_in = [&](int x0, int y0, int x1, int y1) {
    int dark = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) dark += static_cast<unsigned char>(pixels[static_cast<std::size_t>(y * width + x)]) < 128;
    return dark;
  };
  // Four capital H of 24 points from (10, 10): the line's first 70 points.
  EXPECT_GT(dark_in(10, 10, 80, 45), 100);
  EXPECT_EQ(dark_in(120, 0, 200, 60), 0);
  EXPECT_EQ(dark_in(0, 50, 200, 60), 0);
}

}  // namespace
}  // namespace lumivale::render::pdf
