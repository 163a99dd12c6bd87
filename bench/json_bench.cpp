// JSON layer throughput on a deck-like document of about 8 MB, built in process
// from a fixed seed: decks of slides of elements with transforms, text runs,
// colours, paths of float pairs, strings with escapes and non-ASCII text.
//
// Parsing into a value tree is measured side by side with nlohmann-json (when
// found at configure time); the ratio of the two is the figure that matters on
// a shared machine. Reading records straight from the text, reading them from a
// tree and the printings are measured too.
//
//   build-json/bench/json_bench --benchmark_filter=ParseTree
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "lumivale/json/codec.hpp"

#if LUMIVALE_HAVE_NLOHMANN
#include <nlohmann/json.hpp>
#endif

namespace bench {

struct Color {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};
struct Transform {
  double x = 0, y = 0, w = 0, h = 0, rotation = 0;
};
struct Run {
  std::string text;
  bool bold = false;
  float size = 18;
  Color color;
};
struct Paragraph {
  std::vector<Run> runs;
  std::string align = "left";
};
struct TextKind {
  std::vector<Paragraph> paragraphs;
};
struct ShapeKind {
  std::string shape;
  std::vector<std::array<double, 2>> path;
  std::optional<Color> fill;
};
struct Kind : std::variant<TextKind, ShapeKind> {
  using variant::variant;
};
struct Element {
  std::string id;
  Transform transform;
  float opacity = 1;
  Kind kind;
};
struct Slide {
  std::string id;
  Color background;
  std::string notes;
  std::vector<Element> elements;
};
struct Deck {
  std::string id;
  std::string title;
  std::vector<Slide> slides;
};
struct Library {
  std::vector<Deck> decks;
};

}  // namespace bench

namespace lumivale::json {
using namespace bench;
template <>
struct Codec<bench::Color> {
  static constexpr std::string_view name = "Color";
  static constexpr auto fields = std::make_tuple(field<&bench::Color::r>("r"), field<&bench::Color::g>("g"),
                                                 field<&bench::Color::b>("b"), field<&bench::Color::a>("a"));
};
template <>
struct Codec<Transform> {
  static constexpr std::string_view name = "Transform";
  static constexpr auto fields =
      std::make_tuple(field<&Transform::x>("x"), field<&Transform::y>("y"), field<&Transform::w>("w"),
                      field<&Transform::h>("h"), field<&Transform::rotation>("rotation", dflt(0.0)));
};
template <>
struct Codec<Run> {
  static constexpr std::string_view name = "Run";
  static constexpr auto fields =
      std::make_tuple(field<&Run::text>("text"), field<&Run::bold>("bold", dflt(), write::when_true),
                      field<&Run::size>("size", dflt(18.0f)), field<&Run::color>("color"));
};
template <>
struct Codec<Paragraph> {
  static constexpr std::string_view name = "Paragraph";
  static constexpr auto fields = std::make_tuple(field<&Paragraph::runs>("runs"),
                                                 field<&Paragraph::align>("align", dflt_from([] { return std::string("left"); })));
};
template <>
struct Codec<TextKind> {
  static constexpr std::string_view name = "TextElement";
  static constexpr auto fields = std::make_tuple(field<&TextKind::paragraphs>("paragraphs"));
};
template <>
struct Codec<ShapeKind> {
  static constexpr std::string_view name = "ShapeElement";
  static constexpr auto fields =
      std::make_tuple(field<&ShapeKind::shape>("shape"), field<&ShapeKind::path>("path"),
                      field<&ShapeKind::fill>("fill", write::when_present));
};
template <>
struct Codec<Kind> {
  static constexpr std::string_view name = "KnownElementKind";
  static constexpr auto tagging = internally_tagged("type");
  static constexpr auto variants =
      std::make_tuple(newtype_variant<TextKind>("text"), newtype_variant<ShapeKind>("shape"));
};
template <>
struct Codec<Element> {
  static constexpr std::string_view name = "Element";
  static constexpr auto fields =
      std::make_tuple(field<&Element::id>("id"), field<&Element::transform>("transform"),
                      field<&Element::opacity>("opacity", dflt(1.0f), write::unless_eq(1.0f)),
                      field<&Element::kind>("kind"));
};
template <>
struct Codec<Slide> {
  static constexpr std::string_view name = "Slide";
  static constexpr auto fields =
      std::make_tuple(field<&Slide::id>("id"), field<&Slide::background>("background"),
                      field<&Slide::notes>("notes", dflt(), write::unless_empty), field<&Slide::elements>("elements"));
};
template <>
struct Codec<Deck> {
  static constexpr std::string_view name = "Deck";
  static constexpr auto fields =
      std::make_tuple(field<&Deck::id>("id"), field<&Deck::title>("title"), field<&Deck::slides>("slides"));
};
template <>
struct Codec<Library> {
  static constexpr std::string_view name = "Library";
  static constexpr auto fields = std::make_tuple(field<&Library::decks>("decks"));
};
}  // namespace lumivale::json

namespace bench {
namespace {

namespace json = lumivale::json;

// A deterministic library of about `target` bytes of compact JSON.
Library make_library(std::size_t target) {
  std::mt19937 random(1234);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto real = [&](double scale) { return std::round(static_cast<double>(random() % 100000) / 100000.0 * scale * 100) / 100; };
  const char* words[] = {"growth", "quarterly", "revenue", "\"quoted\"", "café", "naïve", "中文", "😀", "line\nbreak",
                         "tab\there", "back\\slash", "plan", "é", "résumé", "Ünïcödé", "roadmap", "Q3", "OKR"};
  auto sentence = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
      if (i) s += ' ';
      s += words[pick(static_cast<int>(std::size(words)))];
    }
    return s;
  };
  auto id = [&] {
    static const char alphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    std::string s;
    for (int i = 0; i < 26; ++i) s += alphabet[i == 0 ? pick(8) : pick(32)];
    return s;
  };
  auto color = [&] {
    return Color{static_cast<std::uint8_t>(pick(256)), static_cast<std::uint8_t>(pick(256)),
                 static_cast<std::uint8_t>(pick(256)), static_cast<std::uint8_t>(pick(2) ? 255 : pick(256))};
  };
  Library library;
  std::size_t size = 0;
  while (size < target) {
    Deck deck{id(), sentence(4), {}};
    for (int s = 0; s < 40; ++s) {
      Slide slide{id(), color(), pick(3) ? sentence(12) : std::string(), {}};
      for (int e = 0; e < 8; ++e) {
        Element element;
        element.id = id();
        element.transform = {real(1920), real(1080), real(800), real(600), pick(4) ? 0.0 : real(360)};
        element.opacity = pick(3) ? 1.0f : static_cast<float>(pick(100)) / 100.0f;
        if (pick(2)) {
          TextKind text;
          for (int p = 0; p < 1 + pick(3); ++p) {
            Paragraph paragraph;
            for (int r = 0; r < 1 + pick(3); ++r) {
              paragraph.runs.push_back(Run{sentence(3 + pick(6)), pick(4) == 0, static_cast<float>(12 + pick(40)), color()});
            }
            paragraph.align = pick(2) ? "left" : "center";
            text.paragraphs.push_back(std::move(paragraph));
          }
          element.kind = std::move(text);
        } else {
          ShapeKind shape{pick(2) ? "rect" : "path", {}, std::nullopt};
          for (int p = 0; p < 2 + pick(10); ++p) shape.path.push_back({real(1920), real(1080)});
          if (pick(2)) shape.fill = color();
          element.kind = std::move(shape);
        }
        slide.elements.push_back(std::move(element));
      }
      deck.slides.push_back(std::move(slide));
    }
    size += json::to_text(deck).size();
    library.decks.push_back(std::move(deck));
  }
  return library;
}

const Library& library() {
  static const Library value = make_library(8u << 20);
  return value;
}

const std::string& document() {
  static const std::string text = json::to_text(library());
  return text;
}

void BM_ParseTree_Lumivale(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    auto value = json::parse(text);
    if (!value) state.SkipWithError(value.error().display().c_str());
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseTree_Lumivale)->Unit(benchmark::kMillisecond);

#if LUMIVALE_HAVE_NLOHMANN
void BM_ParseTree_Nlohmann(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    auto value = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseTree_Nlohmann)->Unit(benchmark::kMillisecond);

void BM_PrintTree_Nlohmann(benchmark::State& state) {
  const nlohmann::json value = nlohmann::json::parse(document());
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = value.dump();
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_PrintTree_Nlohmann)->Unit(benchmark::kMillisecond);
#endif

void BM_ReadRecords_FromText(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    auto records = json::from_text<Library>(text);
    if (!records) state.SkipWithError(records.error().display().c_str());
    benchmark::DoNotOptimize(records);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadRecords_FromText)->Unit(benchmark::kMillisecond);

void BM_ReadRecords_FromTree(benchmark::State& state) {
  const std::string& text = document();
  const json::Value tree = *json::parse(text);
  for (auto _ : state) {
    auto records = json::from_value<Library>(tree);
    if (!records) state.SkipWithError(records.error().display().c_str());
    benchmark::DoNotOptimize(records);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadRecords_FromTree)->Unit(benchmark::kMillisecond);

void BM_WriteRecords_Text(benchmark::State& state) {
  const Library& records = library();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = json::to_text(records);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_WriteRecords_Text)->Unit(benchmark::kMillisecond);

void BM_WriteRecords_PrettyText(benchmark::State& state) {
  const Library& records = library();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = json::to_text(records, json::Layout::Pretty);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_WriteRecords_PrettyText)->Unit(benchmark::kMillisecond);

void BM_RecordsToTree(benchmark::State& state) {
  const Library& records = library();
  for (auto _ : state) {
    json::Value tree = json::to_value(records);
    benchmark::DoNotOptimize(tree);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(document().size()));
}
BENCHMARK(BM_RecordsToTree)->Unit(benchmark::kMillisecond);

void BM_PrintTree_Lumivale(benchmark::State& state) {
  const json::Value tree = *json::parse(document());
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = json::print(tree);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_PrintTree_Lumivale)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench

BENCHMARK_MAIN();
