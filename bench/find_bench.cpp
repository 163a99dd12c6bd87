// Case-insensitive find over a 500-slide deck (20 text elements and a 5 x 5
// table per slide, about 1 MB of text), beside the case-sensitive search and
// beside ICU lowering the same texts (already UTF-16) with u_strToLower.
#include <unicode/ustring.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/editor/find/find.hpp"

namespace {

using namespace lumivale;

const char* const phrases[] = {
    "Résumé des ventes trimestrielles : évolution de la marge brute et du chiffre d'affaires ",
    "Quarterly revenue grew in every region, with Europe ahead of the forecast by a wide margin ",
    "Prochaines étapes : équipe élargie, budget révisé, échéances confirmées pour l'été ",
    "Key risks: supply delays, currency swings and hiring; mitigations are listed below ",
};

core::Deck find_deck() {
  core::Deck deck = core::new_deck("Find");
  deck.slides.clear();
  for (int s = 0; s < 500; ++s) {
    core::Slide slide = core::new_slide(1920, 1080);
    for (int e = 0; e < 20; ++e) {
      core::Element element;
      element.id = core::new_element_id();
      element.kind = core::TextElement{.content = phrases[(s + e) % 4] + std::to_string(s * 20 + e)};
      slide.elements.push_back(std::move(element));
    }
    core::TableElement table;
    for (int r = 0; r < 5; ++r) {
      std::vector<core::Cell> row;
      for (int c = 0; c < 5; ++c) row.push_back({.text = "Élément " + std::to_string(r * 5 + c)});
      table.rows.push_back(std::move(row));
    }
    core::Element element;
    element.id = core::new_element_id();
    element.kind = std::move(table);
    slide.elements.push_back(std::move(element));
    deck.slides.push_back(std::move(slide));
  }
  return deck;
}

const core::Deck& deck() {
  static const core::Deck made = find_deck();
  return made;
}

std::vector<std::u16string> utf16_texts() {
  std::vector<std::u16string> texts;
  for (const auto& slide : deck().slides) {
    for (const auto& element : slide.elements) {
      std::vector<std::string_view> pieces;
      if (const auto* text = element.kind.as<core::TextElement>()) pieces.push_back(text->content);
      if (const auto* table = element.kind.as<core::TableElement>()) {
        for (const auto& row : table->rows) {
          for (const auto& cell : row) pieces.push_back(cell.text);
        }
      }
      for (std::string_view piece : pieces) {
        std::u16string out(piece.size(), u'\0');
        std::int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF8(out.data(), static_cast<std::int32_t>(out.size()), &length, piece.data(),
                      static_cast<std::int32_t>(piece.size()), &status);
        out.resize(static_cast<std::size_t>(length));
        texts.push_back(std::move(out));
      }
    }
  }
  return texts;
}

void BM_FindCaseInsensitive(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(editor::find_matches(deck(), "MARGE", false));
  std::size_t bytes = 0;
  for (const auto& slide : deck().slides) {
    for (const auto& element : slide.elements) {
      if (const auto* text = element.kind.as<core::TextElement>()) bytes += text->content.size();
      if (const auto* table = element.kind.as<core::TableElement>()) {
        for (const auto& row : table->rows) {
          for (const auto& cell : row) bytes += cell.text.size();
        }
      }
    }
  }
  state.counters["text_bytes"] = static_cast<double>(bytes);
  state.counters["matches"] = static_cast<double>(editor::find_matches(deck(), "MARGE", false).size());
}
BENCHMARK(BM_FindCaseInsensitive)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_FindCaseSensitive(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(editor::find_matches(deck(), "marge", true));
}
BENCHMARK(BM_FindCaseSensitive)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The reference: ICU's own lowering of the same texts, conversion to UTF-16 left out.
void BM_IcuStrToLowerSameTexts(benchmark::State& state) {
  const std::vector<std::u16string> texts = utf16_texts();
  std::u16string buffer(4096, u'\0');
  for (auto _ : state) {
    for (const auto& text : texts) {
      UErrorCode status = U_ZERO_ERROR;
      benchmark::DoNotOptimize(u_strToLower(buffer.data(), static_cast<std::int32_t>(buffer.size()), text.data(),
                                            static_cast<std::int32_t>(text.size()), "", &status));
    }
  }
}
BENCHMARK(BM_IcuStrToLowerSameTexts)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
