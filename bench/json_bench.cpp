// JSON throughput on a real deck: a `core::Deck` of about 8.9 MB of compact text,
// built in process from a fixed seed (slides of text with styled runs and list
// paragraphs, shapes with paths, gradients and shadows, lines, images, charts,
// tables, decor and icons) and printed by the core's own writer, members in
// declaration order (so parsing into a tree sorts every object).
//
//   ParseTree_*   the text into a full DOM: ours, RapidJSON (default flags, and
//                 with exact numbers and UTF-8 checks as ours does), simdjson's
//                 DOM (its parse builds the whole tape; the parser is reused, as
//                 simdjson advises) and nlohmann-json, whichever were found
//                 (each other library in its own json_bench_<name>.cpp)
//   ReadDeck_*    typed reading: from the text, from a parsed tree, and the
//                 bundle's reading of deck.json (pretty, keys sorted)
//   WriteDeck_*   the compact text, the value tree, and deck.json as the bundle
//                 writes it
//   PrintTree_*   a parsed tree back to compact text
//   PeakRss_*     peak memory of two hostile deck.json texts read by the
//                 bundle's reader in a forked child, as counters in MiB: the
//                 child's peak (peak_MiB), its size before reading with the
//                 input made (before_MiB), what it got from the parent at fork
//                 (inherited_MiB), and whether the text was read (read, 1) or
//                 refused (0). They run first, while the parent is small; random
//                 interleaving would make them inherit more.
//
// Timings on a shared machine drift: the time ratios printed at the end (ours
// over each other library, medians of repetitions) are the figures to compare.
// Release build:
//
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-rel --target json_bench
//   build-rel/bench/json_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/bundle/deck_document.hpp"
#include "lumivale/core/model/json/deck_json_calls.hpp"
#include "lumivale/core/model/table.hpp"

#include "json_bench.hpp"

namespace bench {
namespace {

namespace core = lumivale::core;
namespace json = lumivale::json;

// The deck's JSON entry points, in one place: the core's named calls, compiled
// once in the core rather than in this file.
json::Result<core::Deck> read_deck(std::string_view text) { return core::deck_from_text(text); }
json::Result<core::Deck> read_deck_tree(const json::Value& v) { return core::deck_from_value(v); }
std::string write_deck(const core::Deck& deck) { return core::deck_to_text(deck); }
json::Value write_deck_tree(const core::Deck& deck) { return core::deck_to_value(deck); }

// ---- The deck -------------------------------------------------------------------

class DeckMaker {
 public:
  explicit DeckMaker(unsigned seed) : random_(seed) {}

  core::Deck deck(std::size_t target_bytes) {
    core::Deck deck;
    deck.id = ulid();
    deck.title = sentence(4);
    deck.theme = core::default_theme();
    deck.active_theme_id = deck.theme.id;
    deck.active_theme_revision_id = std::string(core::default_theme_revision_id);
    deck.theme_revisions.push_back(
        core::ThemeSnapshot{deck.theme.id, std::string(core::default_theme_revision_id), deck.theme});
    std::size_t size = write_deck(deck).size();
    do {
      deck.slides.push_back(slide());
      size += core::slide_to_text(deck.slides.back()).size() + 1;
    } while (size < target_bytes);
    return deck;
  }

 private:
  // Draws happen in braced lists or one to an expression, so that every
  // compiler makes them in the same order.
  int pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  bool one_in(int n) { return pick(n) == 0; }
  // Two decimals at most, as people type them.
  double real(double scale) {
    return std::round(static_cast<double>(random_() % 100000) / 100000.0 * scale * 100) / 100;
  }
  float unit() { return static_cast<float>(pick(101)) / 100.0f; }

  core::Ulid ulid() {
    const std::uint64_t high = (std::uint64_t{0x0190} << 48) | random_();
    std::uint64_t low = random_();
    low = (low << 32) | random_();
    return core::Ulid{high, low};
  }

  core::Color color() {
    auto byte = [&] { return static_cast<std::uint8_t>(pick(256)); };
    return core::Color{byte(), byte(), byte(), one_in(3) ? byte() : std::uint8_t{255}};
  }

  std::string sentence(int words) {
    static constexpr std::string_view vocabulary[] = {
        "growth",  "quarterly", "revenue",     "\"quoted\"", "café",   "naïve",  "中文",
        "😀",       "tab\there", "back\\slash", "plan",       "é",      "résumé", "Ünïcödé",
        "roadmap", "Q3",        "OKR",         "market",     "share",  "the",    "of",
        "and",     "customers", "pipeline",    "forecast",   "margin", "cost",   "team"};
    std::string s;
    for (int i = 0; i < words; ++i) {
      if (i) s += ' ';
      s += vocabulary[pick(static_cast<int>(std::size(vocabulary)))];
    }
    return s;
  }

  core::Transform transform() {
    return {real(1920), real(1080), real(800) + 10, real(600) + 10, one_in(4) ? real(360) - 180 : 0.0};
  }

  core::TextElement text() {
    core::TextElement text;
    text.font_family = one_in(2) ? "Inter" : "Sora";
    text.font_size = static_cast<float>(12 + pick(60));
    text.weight = static_cast<core::FontWeight>(pick(5));
    text.color = color();
    text.align = static_cast<core::TextAlign>(pick(3));
    text.valign = static_cast<core::VAlign>(pick(3));
    if (one_in(4)) text.line_height = 1.0f + unit();
    const int lines = 1 + pick(4);
    for (int line = 0; line < lines; ++line) {
      const int runs = 1 + pick(3);
      for (int r = 0; r < runs; ++r) {
        core::TextRun run;
        run.text = sentence(2 + pick(6));
        if (line + 1 < lines && r + 1 == runs) run.text += '\n';
        if (one_in(3)) run.weight = core::FontWeight::Bold;
        if (one_in(5)) run.italic = true;
        if (one_in(3)) run.color = color();
        if (one_in(4)) run.size = static_cast<float>(10 + pick(40));
        if (one_in(10)) run.link = "https://example.com/q3?row=" + std::to_string(pick(1000));
        if (one_in(10)) run.highlight = core::RunHighlight::of(color());
        text.content += run.text;
        text.runs.push_back(std::move(run));
      }
      core::TextParagraph paragraph;
      if (one_in(2)) {
        core::ListMarker marker = core::Bullet{};
        if (one_in(2)) marker = core::Number{core::NumberScheme::ArabicPeriod, 1};
        paragraph.list = core::TextList{marker, static_cast<std::uint8_t>(pick(3))};
      }
      if (one_in(3)) paragraph.line_spacing = core::LineSpacing::proportion(1.0f + unit());
      text.paragraphs.push_back(std::move(paragraph));
    }
    return text;
  }

  core::ShapeElement shape() {
    core::ShapeElement shape;
    shape.shape = core::ShapeKind::of(static_cast<core::ShapeKind::Known>(pick(7)));
    if (shape.shape.is(core::ShapeKind::Known::Path)) {
      core::PathData path;
      path.commands.push_back(core::MoveTo{unit(), unit()});
      for (int i = 0, n = 3 + pick(12); i < n; ++i) {
        if (one_in(3)) {
          path.commands.push_back(core::CubicTo{unit(), unit(), unit(), unit(), unit(), unit()});
        } else {
          path.commands.push_back(core::LineTo{unit(), unit()});
        }
      }
      path.commands.push_back(core::Close{});
      shape.path = std::move(path);
    }
    if (shape.shape.is(core::ShapeKind::Known::Line)) {
      shape.stroke = core::Stroke{color(), 1.0 + pick(8)};
      if (one_in(2)) shape.marker_end = core::Marker{core::MarkerKind::of(core::MarkerKind::Known::Arrow)};
      if (one_in(3)) shape.stroke_dash = std::pair{4.0, 2.0};
      return shape;
    }
    if (one_in(3)) {
      core::Gradient gradient;
      gradient.kind = one_in(2) ? core::GradientKind(core::LinearGradient{real(360)})
                                : core::GradientKind(core::RadialGradient{0.5, 0.5, 1.0});
      const int stops = 2 + pick(3);
      const float step = 1.0f / static_cast<float>(stops - 1);
      for (int i = 0; i < stops; ++i) gradient.stops.push_back({step * static_cast<float>(i), color()});
      shape.fill_gradient = std::move(gradient);
    } else {
      shape.fill = color();
    }
    if (one_in(3)) shape.stroke = core::Stroke{color(), real(8)};
    if (one_in(4)) shape.shadow = core::Shadow{color(), real(24), real(8), real(8)};
    if (one_in(3)) shape.corner_radius = pick(24);
    return shape;
  }

  core::ImageElement image() {
    core::ImageElement image;
    image.asset = "assets/" + std::to_string(pick(100000)) + ".jpg";
    image.fit = static_cast<core::ImageFit>(pick(3));
    if (one_in(3)) image.crop = core::Rect{unit() / 2, unit() / 2, 0.5, 0.5};
    if (one_in(4)) image.filter = core::ImageFilter(core::Duotone{color(), color()});
    return image;
  }

  core::ChartElement chart() {
    core::ChartElement chart;
    chart.kind = static_cast<core::ChartKind>(pick(4));
    const int categories = 3 + pick(10);
    for (int i = 0; i < categories; ++i) chart.categories.push_back(std::to_string(i) + " " + sentence(1));
    for (int s = 0, n = 1 + pick(4); s < n; ++s) {
      core::Serie serie;
      serie.label = sentence(2);
      for (int i = 0; i < categories; ++i) {
        if (chart.kind == core::ChartKind::Scatter) {
          serie.points.push_back({real(100), real(1000)});
        } else {
          serie.values.push_back(real(10000) - 2000);
        }
      }
      if (one_in(2)) serie.color = color();
      chart.series.push_back(std::move(serie));
    }
    chart.value_labels.visible = one_in(2);
    chart.value_labels.suffix = one_in(3) ? " €" : "";
    chart.axis_y.title = "Revenue (k€)";
    return chart;
  }

  core::TableElement table() {
    const int columns = 2 + pick(5);
    const int rows = 2 + pick(8);
    core::TableElement table;
    for (int c = 0; c < columns; ++c) {
      table.columns.push_back(core::Column{1.0 + pick(3), static_cast<core::TextAlign>(pick(3))});
    }
    for (int r = 0; r < rows; ++r) {
      std::vector<core::Cell> row;
      for (int c = 0; c < columns; ++c) {
        core::Cell cell;
        cell.text = r == 0 ? sentence(1) : std::to_string(pick(100000));
        if (r > 0 && one_in(3)) cell.text += " €";
        if (one_in(8)) cell.fill = color();
        if (one_in(10)) cell.emphasis = true;
        row.push_back(std::move(cell));
      }
      table.rows.push_back(std::move(row));
    }
    if (rows > 2 && one_in(4)) table.rows[1][0].col_span = 2;
    table.header_fill = color();
    table.border = core::Stroke{color(), 1.0};
    (void)core::normalize_table(table);
    return table;
  }

  core::Element element() {
    core::Element element;
    element.id = core::ElementId{ulid()};
    element.transform = transform();
    if (one_in(4)) element.opacity = unit();
    if (one_in(8)) element.group = ulid();
    // Out of 16: text 6, shape 4, chart 2, image, table, decor and icon 1 each.
    const int kind = pick(16);
    if (kind < 6) {
      element.kind = text();
    } else if (kind < 10) {
      element.kind = shape();
    } else if (kind < 12) {
      element.kind = chart();
    } else if (kind == 12) {
      element.kind = image();
    } else if (kind == 13) {
      element.kind = table();
    } else if (kind == 14) {
      element.kind = core::DecorElement{static_cast<core::DecorMotif>(pick(8)), color()};
    } else {
      element.kind = core::IconElement{"rocket", color()};
    }
    return element;
  }

  core::Slide slide() {
    core::Slide slide;
    slide.id = core::SlideId{ulid()};
    slide.size = core::default_slide_size;
    slide.background = core::Background(color());
    for (int e = 0, n = 4 + pick(10); e < n; ++e) slide.elements.push_back(element());
    if (one_in(2)) slide.notes = sentence(20);
    return slide;
  }

  std::mt19937 random_;
};

const core::Deck& deck() {
  static const core::Deck value = DeckMaker(1234).deck(8'900'000);
  return value;
}

const std::string& deck_json() {
  static const std::string text = core::deck_json_text(deck());
  return text;
}

}  // namespace

const std::string& document() {
  static const std::string text = write_deck(deck());
  return text;
}

void set_bytes(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

namespace {

// ---- Peak memory of hostile deck.json texts ---------------------------------------

// A small valid deck.json: a text element opens the first slide.
std::string small_deck_json() {
  core::Deck deck = DeckMaker(99).deck(20'000);
  core::TextElement text;
  text.content = "hostile";
  text.font_family = "Inter";
  text.font_size = 24;
  deck.slides.front().elements.insert(deck.slides.front().elements.begin(),
                                      core::Element{.id = core::ElementId{core::Ulid{1, 2}}, .kind = text});
  return core::deck_json_text(deck);
}

// 8 MiB in all, an unknown top-level member holding [0,0,...].
std::string numbers_input() {
  const std::string base = small_deck_json();
  constexpr std::size_t total = 8u << 20;
  const std::string head = "{\n  \"unknown\": [";
  const std::size_t numbers = (total - base.size() - head.size() - 2) / 2;
  std::string text;
  text.reserve(total);
  text += head;
  for (std::size_t i = 0; i < numbers; ++i) text += i ? ",0" : "0";
  text += "],";
  text.append(base, 1);
  return text;
}

// One unknown key a million times in the first element's kind object.
std::string repeated_keys_input() {
  std::string base = small_deck_json();
  const std::size_t at = base.find("\"type\": \"text\"");
  constexpr std::string_view repeat = "\"unknown\": 0, ";
  constexpr std::size_t count = 1'000'000;
  std::string text;
  text.reserve(base.size() + repeat.size() * count);
  text.append(base, 0, at);
  for (std::size_t i = 0; i < count; ++i) text += repeat;
  text.append(base, at);
  return text;
}

std::size_t resident_bytes() {
  long pages = 0, resident = 0;
  if (std::FILE* file = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(file);
  }
  return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

struct ChildReport {
  double seconds = 0;
  std::size_t input_bytes = 0;
  std::size_t resident_before = 0;  // input made, nothing read yet
  bool ok = false;
};

// The child makes the input, reads it through the bundle's deck.json reader and
// reports; the parent takes its peak from wait4. The parent must hold little at
// fork time, since the child's peak counts what it inherits.
void measure_peak(benchmark::State& state, std::string (*make_input)()) {
  for (auto _ : state) {
    int channel[2];
    if (pipe(channel) != 0) {
      state.SkipWithError("pipe failed");
      return;
    }
    const std::size_t parent_resident = resident_bytes();
    const pid_t child = fork();
    if (child == 0) {
      close(channel[0]);
      ChildReport report;
      const std::string input = make_input();
      report.input_bytes = input.size();
      report.resident_before = resident_bytes();
      const auto start = std::chrono::steady_clock::now();
      auto read = core::read_deck_json(input);
      report.ok = read.has_value();
      report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      benchmark::DoNotOptimize(read);
      (void)!write(channel[1], &report, sizeof report);
      _exit(0);
    }
    close(channel[1]);
    ChildReport report;
    const bool got = read(channel[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report);
    close(channel[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!got || !WIFEXITED(status)) {
      state.SkipWithError("the reading child died");
      return;
    }
    state.SetIterationTime(report.seconds);
    // Refusing such a text is as good an answer as reading it; the peak counts either way.
    state.counters["read"] = report.ok ? 1 : 0;
    constexpr double mib = 1024.0 * 1024.0;
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) * 1024.0 / mib;
    state.counters["before_MiB"] = static_cast<double>(report.resident_before) / mib;
    state.counters["inherited_MiB"] = static_cast<double>(parent_resident) / mib;
    state.counters["input_MiB"] = static_cast<double>(report.input_bytes) / mib;
  }
}

// Registered first so that the parent is still small when they fork.
void BM_PeakRss_UnknownNumberArray(benchmark::State& state) { measure_peak(state, numbers_input); }
BENCHMARK(BM_PeakRss_UnknownNumberArray)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PeakRss_RepeatedKindKey(benchmark::State& state) { measure_peak(state, repeated_keys_input); }
BENCHMARK(BM_PeakRss_RepeatedKindKey)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- Parsing into a DOM -----------------------------------------------------------

void BM_ParseTree_Lumivale(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    auto value = json::parse(text);
    if (!value) state.SkipWithError(value.error().display().c_str());
    benchmark::DoNotOptimize(value);
  }
  set_bytes(state, text.size());
}
BENCHMARK(BM_ParseTree_Lumivale)->Unit(benchmark::kMillisecond);

// ---- Typed reading ----------------------------------------------------------------

void BM_ReadDeck_FromText(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    auto read = read_deck(text);
    if (!read) state.SkipWithError(read.error().display().c_str());
    benchmark::DoNotOptimize(read);
  }
  set_bytes(state, text.size());
}
BENCHMARK(BM_ReadDeck_FromText)->Unit(benchmark::kMillisecond);

void BM_ReadDeck_FromTree(benchmark::State& state) {
  const json::Value tree = *json::parse(document());
  for (auto _ : state) {
    auto read = read_deck_tree(tree);
    if (!read) state.SkipWithError(read.error().display().c_str());
    benchmark::DoNotOptimize(read);
  }
  set_bytes(state, document().size());
}
BENCHMARK(BM_ReadDeck_FromTree)->Unit(benchmark::kMillisecond);

// The bundle's whole reading of deck.json: parse, checks, line points, records.
void BM_ReadDeck_DeckJson(benchmark::State& state) {
  const std::string& text = deck_json();
  for (auto _ : state) {
    auto read = core::read_deck_json(text);
    if (!read) state.SkipWithError(read.error().display().c_str());
    benchmark::DoNotOptimize(read);
  }
  set_bytes(state, text.size());
}
BENCHMARK(BM_ReadDeck_DeckJson)->Unit(benchmark::kMillisecond);

// ---- Writing ----------------------------------------------------------------------

void BM_WriteDeck_Text(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = write_deck(deck());
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  set_bytes(state, bytes);
}
BENCHMARK(BM_WriteDeck_Text)->Unit(benchmark::kMillisecond);

void BM_WriteDeck_Value(benchmark::State& state) {
  for (auto _ : state) {
    json::Value tree = write_deck_tree(deck());
    benchmark::DoNotOptimize(tree);
  }
  set_bytes(state, document().size());
}
BENCHMARK(BM_WriteDeck_Value)->Unit(benchmark::kMillisecond);

// As the bundle writes it: a copy reconciled, the value tree, line points, pretty text.
void BM_WriteDeck_DeckJson(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = core::deck_json_text(deck());
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  set_bytes(state, bytes);
}
BENCHMARK(BM_WriteDeck_DeckJson)->Unit(benchmark::kMillisecond);

void BM_PrintTree_Lumivale(benchmark::State& state) {
  const json::Value tree = *json::parse(document());
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = json::print(tree);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  set_bytes(state, bytes);
}
BENCHMARK(BM_PrintTree_Lumivale)->Unit(benchmark::kMillisecond);

// ---- Ratios -----------------------------------------------------------------------

// The console report, then ours against every other parser and printer: the
// median of repetitions when there are any.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      auto& [time, from_median] = times_[run.run_name.function_name];
      if (median || (!from_median && (time == 0 || run.GetAdjustedRealTime() < time))) {
        time = run.GetAdjustedRealTime();
        from_median = median;
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (std::string_view group : {"BM_ParseTree_", "BM_PrintTree_"}) {
      const auto ours = times_.find(std::string(group) + "Lumivale");
      if (ours == times_.end()) continue;
      for (const auto& [name, entry] : times_) {
        if (!name.starts_with(group) || name == ours->first) continue;
        char line[160];
        std::snprintf(line, sizeof line, "time of %s / %s = %.2f\n", ours->first.c_str(), name.c_str(),
                      ours->second.first / entry.first);
        GetOutputStream() << line;
      }
    }
  }

 private:
  std::map<std::string, std::pair<double, bool>> times_;
};

// The value of --name=value, read before the library takes its flags.
std::optional<std::string_view> flag(int argc, char** argv, std::string_view name) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (!arg.starts_with("--")) continue;
    arg.remove_prefix(2);
    if (arg.starts_with(name) && arg.substr(name.size()).starts_with("=")) return arg.substr(name.size() + 1);
  }
  return std::nullopt;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  // A display reporter of our own replaces the one the flags choose: keep the
  // other formats, and the colour rule, as the library has them.
  const auto format = bench::flag(argc, argv, "benchmark_format");
  const auto color = bench::flag(argc, argv, "benchmark_color").value_or("auto");
  const bool colored =
      color == "auto" ? isatty(STDOUT_FILENO) != 0 : color == "true" || color == "yes" || color == "always";
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (format && *format != "console") {
    benchmark::RunSpecifiedBenchmarks();
  } else {
    bench::RatioReporter reporter(colored ? benchmark::ConsoleReporter::OO_ColorTabular
                                          : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
  }
  benchmark::Shutdown();
  return 0;
}
