// A text-heavy deck exported to PDF: 100 slides, each a bold title and a
// dozen lines of body text in Inter and DejaVu Sans, laid out and painted as
// the export does. Once with embedded subset fonts, once with every font
// drawn as Type3 outlines; the counter file_bytes is the PDF's size.
//
// With LUMIVALE_PDF_BENCH_OUT=folder the program also writes both PDFs and
// the deck's text as HTML there (bench/pdf_fonts_vs_libreoffice.sh has
// LibreOffice export that text in the same fonts, for its size).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "lumivale/core/model/text_style.hpp"
#include "lumivale/render/pdf/document.hpp"
#include "lumivale/render/pdf/fonts.hpp"
#include "lumivale/render/pdf/page_painter.hpp"
#include "lumivale/render/text_context.hpp"
#include "lumivale/render/text_paint.hpp"
#include "lumivale/render/text_paragraph.hpp"

namespace {

using namespace lumivale;
using namespace lumivale::render::pdf;

constexpr int slide_count = 100;

const char* const words[] = {"quarterly", "revenue", "grew", "across", "every", "region", "while", "costs",
                             "stayed",    "flat",    "our",  "teams",  "shipped", "faster", "with", "fewer",
                             "defects",   "and",     "the",  "plan",   "for",   "next",   "year", "adds",
                             "two",       "markets", "été",  "déjà",   "façade", "cœur"};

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
    return std::vector<render::SlideLink>{};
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

void write_files(const std::string& folder) {
  const auto slides = deck_text();
  std::ofstream(folder + "/embedded.pdf", std::ios::binary) << export_deck(slides, true);
  std::ofstream(folder + "/type3.pdf", std::ios::binary) << export_deck(slides, false);
  std::ofstream html(folder + "/deck.html", std::ios::binary);
  html << "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
          "h1{font:bold 48pt Inter}p{font:30pt Inter;margin:0}p.d{font-family:'DejaVu Sans'}"
          "section{page-break-after:always}</style></head><body>\n";
  for (const SlideText& text : slides) {
    html << "<section><h1>" << text.title << "</h1>";
    for (std::size_t line = 0; line < text.lines.size(); ++line) {
      html << (line % 3 == 0 ? "<p class=\"d\">" : "<p>") << text.lines[line] << "</p>";
    }
    html << "</section>\n";
  }
  html << "</body></html>\n";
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
