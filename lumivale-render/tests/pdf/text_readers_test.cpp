// Slide text as PDF readers see it: poppler extracts the texts exactly and
// lists the embedded subsets and Type3 fonts with their ToUnicode maps, qpdf
// finds nothing wrong, MuPDF draws ink where the glyphs are, the same with
// either road; and the Type3 font objects as qpdf reads them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "lumivale/core/model/text_style.hpp"
#include "lumivale/json/value.hpp"
#include "lumivale/json/writer.hpp"
#include "lumivale/pdf/testing/pdf_file.hpp"
#include "lumivale/render/pdf/document.hpp"
#include "lumivale/render/pdf/page_painter.hpp"
#include "lumivale/render/text/text_context.hpp"
#include "lumivale/render/text/text_paint.hpp"
#include "lumivale/render/text/text_paragraph.hpp"
#include "pdf_text_fixtures.hpp"

namespace lumivale::render::pdf {
namespace {

using lumivale::pdf::testing::PdfFile;

// Sends every font the Type3 road, as a font whose licence refuses embedding.
void refuse_subsets(PdfPagePainter& page) {
  page.document().fonts.subset = [](const text::FontData&, const text::Font&, std::span<const std::int16_t>,
                                    const GlyphRemapper&) -> std::optional<std::string> { return std::nullopt; };
}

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
    return std::vector<LinkArea>{};
  };
}

PdfExport export_slide(const PdfSlidePainting& paint, double w = 600, double h = 400, int pages = 1) {
  core::Deck deck;
  for (int i = 0; i < pages; ++i) deck.slides.push_back(core::new_slide(w, h));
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
      {"DejaVu Sans", "Le fichier final"},       // an "fi" ligature
      {"DejaVu Sans", "Accent q\xCC\x81 seul"},  // q and a combining acute: one cluster, two glyphs
      {"Inter", "Œuvre déjà vue, fin façonnée"},
      {"DejaVu Sans", "Bonjour \xF0\x9F\x98\x80 !"},  // the emoji has no outline
  };
  const PdfExport exported = export_slide(paint_lines(lines));
  const PdfFile file(exported.bytes);
  lumivale::pdf::testing::expect_qpdf_clean(file);

  const auto extracted = file.run("pdftotext -q -enc UTF-8");
  ASSERT_EQ(extracted.status, 0) << extracted.output;
  std::vector<std::string> expected;
  for (const auto& line : lines) expected.push_back(line.text);
  EXPECT_EQ(lines_of(read_file(file.folder() / "test.txt")), expected);

  // The emoji font has bitmaps only: no subset, and its glyphs are skipped.
  EXPECT_EQ(exported.warnings, (std::vector<PdfWarning>{pdf_warning::FontNotEmbeddable{"Noto Color Emoji"},
                                                        pdf_warning::GlyphsWithoutOutline{"Noto Color Emoji"}}));

  // Every font has a ToUnicode map; the two outline fonts travel as subsets.
  const auto fonts = file.run("pdffonts");
  ASSERT_EQ(fonts.status, 0) << fonts.output;
  const auto listed = lines_of(fonts.output);
  ASSERT_GT(listed.size(), 2u) << fonts.output;
  int subsets = 0;
  for (std::size_t i = 2; i < listed.size(); ++i) {
    std::istringstream columns(listed[i]);
    std::vector<std::string> words{std::istream_iterator<std::string>(columns), {}};
    ASSERT_GE(words.size(), 5u);
    EXPECT_EQ(words[words.size() - 3], "yes") << listed[i];  // uni
    subsets += listed[i].find("CID TrueType") != std::string::npos;
  }
  EXPECT_EQ(subsets, 2) << fonts.output;
}

// The rows of pdffonts: name, type, then encoding, emb, sub, uni and the object.
struct ListedFont {
  std::string name;
  std::string type;
  std::string flags;  // emb sub uni
};

std::vector<ListedFont> listed_fonts(const PdfFile& file) {
  const auto fonts = file.run("pdffonts");
  EXPECT_EQ(fonts.status, 0) << fonts.output;
  std::vector<ListedFont> rows;
  const auto listed = lines_of(fonts.output);
  for (std::size_t i = 2; i < listed.size(); ++i) {
    std::istringstream columns(listed[i]);
    std::vector<std::string> words{std::istream_iterator<std::string>(columns), {}};
    if (words.size() < 8) continue;
    std::string type;
    for (std::size_t w = 1; w + 6 < words.size(); ++w) type += (type.empty() ? "" : " ") + words[w];
    const std::size_t n = words.size();
    rows.push_back({words[0], type, words[n - 5] + " " + words[n - 4] + " " + words[n - 3]});
  }
  return rows;
}

TEST(PdfTextReaders, poppler_lists_embedded_subsets) {
  const text::AxisValue regular[] = {{text::tag("wght"), 400}};
  const text::AxisValue bold[] = {{text::tag("wght"), 700}};
  const text::FontData inter_static = testing::font_file("/usr/share/fonts/opentype/inter/Inter-Regular.otf");
  std::vector<testing::TestRun> runs = {
      testing::line_run(testing::dejavu(), "DejaVu", 20, 10, 30),
      testing::line_run(inter_static, "Inter", 20, 10, 60),
      testing::line_run(testing::inter(), "Regular", 20, 10, 90),
      testing::line_run(testing::inter(), "Bold", 20, 10, 120),
  };
  runs[2].base.coords = text::normalize_variation_location(testing::inter(), regular);
  runs[3].base.coords = text::normalize_variation_location(testing::inter(), bold);
  const auto paint = [&](const core::Slide&, PdfPagePainter& page) {
    for (const auto& run : runs) page.draw_glyph_run(run.draw());
    return std::vector<LinkArea>{};
  };
  const PdfExport exported = export_slide(paint, 300, 150);
  EXPECT_TRUE(exported.warnings.empty());
  const PdfFile file(exported.bytes);
  lumivale::pdf::testing::expect_qpdf_clean(file);
  const auto fonts = listed_fonts(file);
  ASSERT_EQ(fonts.size(), 4u);
  // Poppler marks a CFF program wrapped in OpenType "(OT)".
  const std::string expected[][2] = {{"DejaVuSans", "CID TrueType"},
                                     {"Inter-Regular", "CID Type 0C (OT)"},
                                     {"Inter", "CID TrueType"},
                                     {"Inter", "CID TrueType"}};
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    EXPECT_EQ(fonts[i].name.size(), 7 + expected[i][0].size()) << fonts[i].name;
    EXPECT_TRUE(fonts[i].name.ends_with("+" + expected[i][0])) << fonts[i].name;
    EXPECT_EQ(fonts[i].type, expected[i][1]) << fonts[i].name;
    EXPECT_EQ(fonts[i].flags, "yes yes yes") << fonts[i].name;
  }
  EXPECT_NE(fonts[2].name, fonts[3].name);  // two positions, two subsets

  const auto extracted = file.run("pdftotext -q -enc UTF-8");
  ASSERT_EQ(extracted.status, 0) << extracted.output;
  EXPECT_EQ(lines_of(read_file(file.folder() / "test.txt")),
            (std::vector<std::string>{"DejaVu", "Inter", "Regular", "Bold"}));
}

// Page 1 drawn by MuPDF at 72 dpi in grey: its width and its pixels.
struct GreyPage {
  int width = 0;
  int height = 0;
  std::string pixels;
};

GreyPage mupdf_page(const PdfFile& file) {
  const std::filesystem::path out = file.folder() / "page.pgm";
  const std::string command =
      "mutool draw -q -r 72 -c gray -o '" + out.string() + "' '" + file.path().string() + "' 1 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(out, std::ios::binary);
  std::string magic;
  int max = 0;
  GreyPage page;
  in >> magic >> page.width >> page.height >> max;
  in.get();
  page.pixels.assign(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(page.pixels.size(), static_cast<std::size_t>(page.width * page.height));
  return page;
}

TEST(PdfTextReaders, mupdf_draws_subsets_where_type3_glyphs_are) {
  const std::string text = "AgÇ Ã©tÃ© Wy";  // "AgǄ été Wy": composites and accents
  const auto drawn = [&](bool embedded) {
    const auto paint = [&](const core::Slide&, PdfPagePainter& page) {
      if (!embedded) refuse_subsets(page);
      page.draw_glyph_run(testing::line_run(testing::dejavu(), text, 30, 10, 40).draw());
      return std::vector<LinkArea>{};
    };
    const PdfFile file(export_slide(paint, 300, 60).bytes);
    EXPECT_EQ(listed_fonts(file).at(0).type, embedded ? "CID TrueType" : "Type 3");
    return mupdf_page(file);
  };
  const GreyPage subset = drawn(true);
  const GreyPage type3 = drawn(false);
  ASSERT_EQ(subset.pixels.size(), type3.pixels.size());
  int ink = 0;
  int differing = 0;
  for (std::size_t i = 0; i < subset.pixels.size(); ++i) {
    const int a = static_cast<unsigned char>(subset.pixels[i]);
    const int b = static_cast<unsigned char>(type3.pixels[i]);
    ink += a < 128;
    differing += std::abs(a - b) > 96;
  }
  EXPECT_GT(ink, 300);
  EXPECT_LT(differing, ink / 50) << "of " << ink;
}

TEST(PdfTextReaders, mupdf_draws_ink_at_the_glyphs_only) {
  const PdfExport exported = export_slide(paint_lines({{"DejaVu Sans", "HHHH"}}), 200, 60);
  const PdfFile file(exported.bytes);
  const GreyPage page = mupdf_page(file);
  ASSERT_EQ(page.pixels.size(), static_cast<std::size_t>(page.width * page.height));
  const int width = page.width;
  const std::string& pixels = page.pixels;
  const auto dark_in = [&](int x0, int y0, int x1, int y1) {
    int dark = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        dark += static_cast<unsigned char>(pixels[static_cast<std::size_t>(y * width + x)]) < 128;
    return dark;
  };
  // Four capital H of 24 points from (10, 10): the line's first 70 points.
  EXPECT_GT(dark_in(10, 10, 80, 45), 100);
  EXPECT_EQ(dark_in(120, 0, 200, 60), 0);
  EXPECT_EQ(dark_in(0, 50, 200, 60), 0);
}

// The value at a path of keys, printed as qpdf's JSON has it.
std::string at(const json::Value& value, std::initializer_list<std::string_view> keys) {
  const json::Value* found = &value;
  for (auto key : keys) {
    found = found->find(key);
    if (found == nullptr) return "missing " + std::string(key);
  }
  return json::print(*found);
}

std::string object_key(const std::string& reference) {  // "\"7 0 R\"" to "obj:7 0 R"
  return "obj:" + reference.substr(1, reference.size() - 2);
}

TEST(PdfTextReaders, type3_fonts_are_written_once_for_every_page) {
  const text::FontData colour = testing::fixture_font("colrv0.ttf");
  const auto paint = [&](const core::Slide&, PdfPagePainter& page) {
    refuse_subsets(page);
    const testing::TestRun text = testing::line_run(testing::dejavu(), "A ");
    page.draw_glyph_run(text.draw());
    testing::TestRun above = testing::line_run(colour, "");
    above.glyphs.push_back({2, 10, 60});  // a square above the baseline
    page.draw_glyph_run(above.draw());
    return std::vector<LinkArea>{};
  };
  const PdfFile file(export_slide(paint, 200, 100, 3).bytes);
  lumivale::pdf::testing::expect_qpdf_clean(file);
  const json::Value objects = lumivale::pdf::testing::qpdf_objects(file);
  std::string dejavu_font;
  std::string colour_font;
  for (const char* page : {"obj:4 0 R", "obj:5 0 R", "obj:6 0 R"}) {
    const json::Value& value = lumivale::pdf::testing::object_value(objects, page);
    if (dejavu_font.empty()) {
      dejavu_font = at(value, {"/Resources", "/Font", "/F0"});
      colour_font = at(value, {"/Resources", "/Font", "/F1"});
    }
    EXPECT_EQ(at(value, {"/Resources", "/Font", "/F0"}), dejavu_font) << page;
    EXPECT_EQ(at(value, {"/Resources", "/Font", "/F1"}), colour_font) << page;
  }
  const json::Value& dejavu = lumivale::pdf::testing::object_value(objects, object_key(dejavu_font));
  EXPECT_EQ(at(dejavu, {"/Subtype"}), "\"/Type3\"");
  EXPECT_EQ(at(dejavu, {"/FirstChar"}), "0");
  EXPECT_EQ(at(dejavu, {"/LastChar"}), "1");
  EXPECT_EQ(at(dejavu, {"/FontMatrix"}), "[0.00048828125,0,0,0.00048828125,0,0]");
  EXPECT_EQ(at(dejavu, {"/Widths"}), "[1401,651]");
  EXPECT_EQ(at(dejavu, {"/Encoding"}), R"({"/Differences":[0,"/g0","/g1"]})");
  const auto procedure = [&](const json::Value& font, std::string_view name) {
    const std::string reference = at(font, {"/CharProcs", name});
    const auto shown =
        file.run("qpdf --show-object=" + reference.substr(1, reference.find(' ') - 1) + " --filtered-stream-data");
    return shown.output;
  };
  const std::string letter = procedure(dejavu, "/g0");
  EXPECT_TRUE(letter.starts_with("1401 0 16 0 1384 1493 d1\n")) << letter;
  EXPECT_TRUE(letter.ends_with("\nf")) << letter;
  EXPECT_EQ(procedure(dejavu, "/g1"), "651 0 0 0 0 0 d1");  // the space: no outline, no fill

  const json::Value& above = lumivale::pdf::testing::object_value(objects, object_key(colour_font));
  EXPECT_EQ(at(above, {"/FontBBox"}), "[0,0,450,800]");
  EXPECT_EQ(at(above, {"/FontMatrix"}), "[0.001,0,0,0.001,0,0]");
  EXPECT_EQ(at(above, {"/Widths"}), "[1000]");
  EXPECT_EQ(at(above, {"/LastChar"}), "0");
  EXPECT_EQ(at(above, {"/CharProcs"}).find("/g1"), std::string::npos);
}

TEST(PdfTextReaders, a_font_of_300_glyphs_is_two_type3_fonts) {
  const auto paint = [&](const core::Slide&, PdfPagePainter& page) {
    refuse_subsets(page);
    testing::TestRun run = testing::line_run(testing::dejavu(), "");
    for (std::uint32_t id = 1; id <= 300; ++id) run.glyphs.push_back({id, float(id % 50) * 10, float(id / 50) * 15});
    page.draw_glyph_run(run.draw());
    return std::vector<LinkArea>{};
  };
  const PdfFile file(export_slide(paint, 600, 200).bytes);
  lumivale::pdf::testing::expect_qpdf_clean(file);
  const json::Value objects = lumivale::pdf::testing::qpdf_objects(file);
  const json::Value& page = lumivale::pdf::testing::object_value(objects, "obj:4 0 R");
  const json::Value& first =
      lumivale::pdf::testing::object_value(objects, object_key(at(page, {"/Resources", "/Font", "/F0"})));
  const json::Value& second =
      lumivale::pdf::testing::object_value(objects, object_key(at(page, {"/Resources", "/Font", "/F1"})));
  EXPECT_EQ(at(first, {"/LastChar"}), "255");
  EXPECT_EQ(at(second, {"/LastChar"}), "43");
  const std::string names = at(second, {"/Encoding", "/Differences"});
  EXPECT_TRUE(names.starts_with(R"([0,"/g0","/g1",)")) << names;
  EXPECT_TRUE(names.ends_with(R"("/g43"])")) << names;
  EXPECT_NE(at(first, {"/CharProcs"}).find("\"/g255\""), std::string::npos);
}

}  // namespace
}  // namespace lumivale::render::pdf
