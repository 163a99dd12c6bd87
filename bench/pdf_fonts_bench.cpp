// A text-heavy deck exported to PDF: 100 slides, each a bold title and a
// dozen lines of body text in Inter and DejaVu Sans, laid out and painted as
// the export does. Once with embedded subset fonts, once with every font
// drawn as Type3 outlines; the counter file_bytes is the PDF's size.
//
// With LUMIVALE_PDF_BENCH_OUT=folder the program also writes both PDFs and
// the deck as an OpenDocument drawing there (bench/pdf_fonts_vs_libreoffice.sh
// has LibreOffice export it, for its size).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "lumivale/core/model/text_style.hpp"
#include "lumivale/render/pdf/document.hpp"
#include "lumivale/render/pdf/fonts.hpp"
#include "lumivale/render/pdf/page_painter.hpp"
#include "lumivale/render/text/text_context.hpp"
#include "lumivale/render/text/text_paint.hpp"
#include "lumivale/render/text/text_paragraph.hpp"

namespace {

using namespace lumivale;
using namespace lumivale::render::pdf;

constexpr int slide_count = 100;

const char* const words[] = {"quarterly", "revenue", "grew", "across", "every",   "region", "while", "costs",
                             "stayed",    "flat",    "our",  "teams",  "shipped", "faster", "with",  "fewer",
                             "defects",   "and",     "the",  "plan",   "for",     "next",   "year",  "adds",
                             "two",       "markets", "été",  "déjà",   "façade",  "cœur"};

struct SlideText {
  std::string title;
  std::vector<std::string> lines;
};

std::vector<SlideText> deck_text() {
  std::vector<SlideText> slides;
  unsigned seed = 7;
  const auto next_word = [&] {
    seed = seed * 1103515245u + 12345u;
    return words[(seed >> 16) % std::size(words)];
  };
  for (int slide = 0; slide < slide_count; ++slide) {
    SlideText text{"Slide " + std::to_string(slide + 1) + ": " + next_word() + " " + next_word(), {}};
    for (int line = 0; line < 12; ++line) {
      std::string words_of_line;
      for (int word = 0; word < 10; ++word) words_of_line += std::string(word ? " " : "") + next_word();
      text.lines.push_back(std::move(words_of_line));
    }
    slides.push_back(std::move(text));
  }
  return slides;
}

struct Block {
  const char* family;
  core::FontWeight weight;
  float size;
};

void paint_block(const std::string& content, const Block& block, double y, render::TextContext& context,
                 PdfPagePainter& page) {
  core::TextElement text;
  text.content = content;
  text.font_family = block.family;
  text.weight = block.weight;
  text.font_size = block.size;
  text.color = {20, 20, 30, 255};
  const core::Transform box{80, y, 1760, block.size * 1.4, 0};
  const auto laid = render::layout_text_element(text, box.w, context);
  render::paint_text_element(laid.paragraphs, core::text_plain_text(text), box, 1.0f, page);
}

std::string export_deck(const std::vector<SlideText>& slides, bool embedded) {
  static render::TextContext context = render::new_text_context();
  core::Deck deck;
  for (int i = 0; i < slide_count; ++i) deck.slides.push_back(core::new_slide(1920, 1080));
  const auto paint = [&](const core::Slide&, PdfPagePainter& page) {
    if (!embedded) {
      page.document().fonts.subset = [](const text::FontData&, const text::Font&, std::span<const std::int16_t>,
                                        const GlyphRemapper&) -> std::optional<std::string> { return std::nullopt; };
    }
    const SlideText& text = slides[page.document().page - 1];
    paint_block(text.title, {"Inter", core::FontWeight::Bold, 64}, 60, context, page);
    double y = 200;
    for (std::size_t line = 0; line < text.lines.size(); ++line) {
      const Block body = line % 3 == 0 ? Block{"DejaVu Sans", core::FontWeight::Regular, 40}
                                       : Block{"Inter", core::FontWeight::Regular, 40};
      paint_block(text.lines[line], body, y, context, page);
      y += 64;
    }
    return std::vector<render::LinkArea>{};
  };
  render::ImageStore images;
  auto exported = write_pdf_document(deck, images, "Texte", {}, paint);
  return exported ? std::move(exported->bytes) : std::string();
}

void export_text_deck(benchmark::State& state, bool embedded) {
  const auto slides = deck_text();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string file = export_deck(slides, embedded);
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}

void export_text_deck_embedded(benchmark::State& state) { export_text_deck(state, true); }
void export_text_deck_type3(benchmark::State& state) { export_text_deck(state, false); }
BENCHMARK(export_text_deck_embedded)->Unit(benchmark::kMillisecond);
BENCHMARK(export_text_deck_type3)->Unit(benchmark::kMillisecond);

// The deck as a flat OpenDocument drawing: a page per slide, a text frame per
// line in the same fonts, sizes and places.
void write_files(const std::string& folder) {
  const auto slides = deck_text();
  std::ofstream(folder + "/embedded.pdf", std::ios::binary) << export_deck(slides, true);
  std::ofstream(folder + "/type3.pdf", std::ios::binary) << export_deck(slides, false);
  std::ofstream out(folder + "/deck.fodg", std::ios::binary);
  out << R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
         R"(xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" )"
         R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
         R"(xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" )"
         R"(xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" )"
         R"(xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2" )"
         R"(office:mimetype="application/vnd.oasis.opendocument.graphics">
<office:automatic-styles>
<style:page-layout style:name="L"><style:page-layout-properties fo:page-width="1920pt" fo:page-height="1080pt" )"
         R"(fo:margin-top="0pt" fo:margin-bottom="0pt" fo:margin-left="0pt" fo:margin-right="0pt"/></style:page-layout>
<style:style style:name="H" style:family="text"><style:text-properties fo:font-family="Inter" fo:font-size="64pt" )"
         R"(fo:font-weight="bold"/></style:style>
<style:style style:name="B" style:family="text"><style:text-properties fo:font-family="Inter" )"
         R"(fo:font-size="40pt"/></style:style>
<style:style style:name="D" style:family="text"><style:text-properties fo:font-family="'DejaVu Sans'" )"
         R"(fo:font-size="40pt"/></style:style>
</office:automatic-styles>
<office:master-styles><style:master-page style:name="M" style:page-layout-name="L"/></office:master-styles>
<office:body><office:drawing>
)";
  const auto frame = [&](double y, double height, const char* style, const std::string& text) {
    out << R"(<draw:frame svg:x="80pt" svg:y=")" << y << R"(pt" svg:width="1760pt" svg:height=")" << height
        << R"(pt"><draw:text-box><text:p><text:span text:style-name=")" << style << R"(">)" << text
        << "</text:span></text:p></draw:text-box></draw:frame>\n";
  };
  for (const SlideText& text : slides) {
    out << R"(<draw:page draw:master-page-name="M">)"
        << "\n";
    frame(60, 90, "H", text.title);
    for (std::size_t line = 0; line < text.lines.size(); ++line) {
      frame(200 + 64.0 * static_cast<double>(line), 56, line % 3 == 0 ? "D" : "B", text.lines[line]);
    }
    out << "</draw:page>\n";
  }
  out << "</office:drawing></office:body></office:document>\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* folder = std::getenv("LUMIVALE_PDF_BENCH_OUT"); folder && *folder) write_files(folder);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
