// The CRDT document library on the three workloads the editor leans on,
// written step for step like bench/ydoc/yjs_bench.mjs so that
// bench/ydoc_vs_yjs.sh can put each median beside the real yjs's:
//
//   Typing/N     N characters appended to a text, one transaction each; every
//                transaction's update is applied to a second document.
//   DeckFork     a deck of 500 slides x 20 elements: its whole state encoded
//                and applied to a fresh document (garbage collection off).
//   EditStream   1,000 single-number edits on that deck, one transaction each,
//                every update applied to a peer.
//   RandomTyping/N  (watch item, no target) N characters at random positions.
//
// Both programs draw their input from the same xorshift32 sequence, and the
// counters (bytes written) must come out equal on both sides.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "lumivale/ydoc/doc.hpp"

namespace {

using namespace lumivale::ydoc;

constexpr int deck_slides = 500;
constexpr int deck_elements = 20;
constexpr int stream_edits = 1000;

struct Rng {
  std::uint32_t x;
  std::uint32_t next() {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  }
};

[[noreturn]] void fail(const char* what, const Error& error) {
  std::fprintf(stderr, "%s: %s\n", what, error.display().c_str());
  std::abort();
}

template <class T>
T must(std::expected<T, Error> result, const char* what) {
  if (!result) fail(what, result.error());
  return std::move(*result);
}

void must(std::expected<void, Error> result, const char* what) {
  if (!result) fail(what, result.error());
}

std::string padded_id(const char* prefix, int number) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%022d", prefix, number);
  return buffer;
}

std::string slide_id(int s) { return padded_id("01HZ", s); }

// --- Sequential typing with sync.

void BM_Typing(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  Rng rng{1};
  std::string input(n, ' ');
  for (char& c : input) c = static_cast<char>('a' + rng.next() % 26);
  std::size_t update_bytes = 0;
  std::size_t doc_bytes = 0;
  for (auto _ : state) {
    Doc doc1(DocOptions{.client_id = 1});
    Doc doc2(DocOptions{.client_id = 2});
    TextRef text1 = must(doc1.root_text("text"), "root");
    update_bytes = 0;
    auto subscription = must(doc1.observe_update_v1([&](auto update, const Origin&) {
      update_bytes += update.size();
      must(doc2.apply_update_v1(update), "apply");
    }),
                             "observe");
    for (std::size_t i = 0; i < n; ++i) {
      WriteTxn txn = must(doc1.write(), "write");
      must(text1.insert(txn, i, std::string_view(&input[i], 1)), "insert");
    }
    ReadTxn read = must(doc2.read(), "read");
    if (must(doc2.root_text("text"), "root").to_string(read) != input) {
      state.SkipWithError("the peer's text differs");
    }
    doc_bytes = read.encode_state_as_update_v1().size();
  }
  state.counters["update_bytes"] = static_cast<double>(update_bytes);
  state.counters["doc_bytes"] = static_cast<double>(doc_bytes);
}
BENCHMARK(BM_Typing)->Arg(6000)->Arg(100000)->Unit(benchmark::kMillisecond);

// --- Watch item, no target: N characters at random positions, synced the same
// way. Without search markers every index lookup walks the text's items, so
// this grows with the square of N.

void BM_RandomTyping(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  Rng rng{3};
  std::vector<std::pair<std::size_t, char>> inserts(n);
  for (std::size_t i = 0; i < n; ++i) {
    inserts[i].first = rng.next() % (i + 1);
    inserts[i].second = static_cast<char>('a' + rng.next() % 26);
  }
  std::size_t update_bytes = 0;
  std::size_t doc_bytes = 0;
  for (auto _ : state) {
    Doc doc1(DocOptions{.client_id = 1});
    Doc doc2(DocOptions{.client_id = 2});
    TextRef text1 = must(doc1.root_text("text"), "root");
    update_bytes = 0;
    auto subscription = must(doc1.observe_update_v1([&](auto update, const Origin&) {
      update_bytes += update.size();
      must(doc2.apply_update_v1(update), "apply");
    }),
                             "observe");
    for (const auto& [index, c] : inserts) {
      WriteTxn txn = must(doc1.write(), "write");
      must(text1.insert(txn, index, std::string_view(&c, 1)), "insert");
    }
    ReadTxn read1 = must(doc1.read(), "read");
    ReadTxn read2 = must(doc2.read(), "read");
    if (must(doc2.root_text("text"), "root").to_string(read2) != text1.to_string(read1)) {
      state.SkipWithError("the peer's text differs");
    }
    doc_bytes = read2.encode_state_as_update_v1().size();
  }
  state.counters["update_bytes"] = static_cast<double>(update_bytes);
  state.counters["doc_bytes"] = static_cast<double>(doc_bytes);
}
BENCHMARK(BM_RandomTyping)->Arg(6000)->Unit(benchmark::kMillisecond);

// --- The deck.

// Roots "order" (slide ids) and "slides" (id -> slide map); each slide holds
// JSON texts, a notes text and an array of element maps with a nested
// transform map, a JSON kind, a shared text and an order key.
void build_deck(Doc& doc) {
  Rng rng{7};
  ArrayRef order = must(doc.root_array("order"), "root");
  MapRef slides = must(doc.root_map("slides"), "root");
  WriteTxn txn = must(doc.write(Origin("local")), "write");
  for (int s = 0; s < deck_slides; ++s) {
    const std::string id = slide_id(s);
    const Any id_value(id);
    must(order.push_back(txn, std::span(&id_value, 1)), "push");
    MapRef slide = must(slides.insert_map(txn, id), "slide");
    must(slide.insert(txn, "id", Any(id)), "set");
    must(slide.insert(txn, "size", Any(R"({"w":1920,"h":1080})")), "set");
    must(slide.insert(txn, "background", Any(R"({"type":"color","color":"#ffffff"})")), "set");
    must(slide.insert_text(txn, "notes", "Notes for slide " + std::to_string(s)), "notes");
    ArrayRef elements = must(slide.insert_array(txn, "elements"), "elements");
    for (int e = 0; e < deck_elements; ++e) {
      MapRef element = must(elements.push_back_map(txn), "element");
      must(element.insert(txn, "id", Any(padded_id("01HE", s * deck_elements + e))), "set");
      MapRef transform = must(element.insert_map(txn, "transform"), "transform");
      must(transform.insert(txn, "x", Any(static_cast<double>(rng.next() % 19200) / 10)), "set");
      must(transform.insert(txn, "y", Any(static_cast<double>(rng.next() % 10800) / 10)), "set");
      must(transform.insert(txn, "w", Any(static_cast<double>(100 + rng.next() % 800))), "set");
      must(transform.insert(txn, "h", Any(static_cast<double>(40 + rng.next() % 400))), "set");
      must(transform.insert(txn, "rotation", Any(0.0)), "set");
      must(element.insert(txn, "opacity", Any(1.0)), "set");
      must(element.insert(txn, "locked", Any(false)), "set");
      must(element.insert(txn, "kind",
                          Any(R"({"type":"text","font_family":"Inter","font_size":28,)"
                              R"("color":"#181b29","align":"left"})")),
           "set");
      must(element.insert_text(
               txn, "content",
               "Slide " + std::to_string(s) + " element " + std::to_string(e) + ": a few words of text to read"),
           "content");
      must(element.insert(txn, "element_order_base", Any("[" + std::to_string(e + 1) + "]")), "set");
    }
  }
}

const Doc& deck() {
  static const std::unique_ptr<Doc> doc = [] {
    auto made = std::make_unique<Doc>(DocOptions{.client_id = 1});
    build_deck(*made);
    return made;
  }();
  return *doc;
}

// --- Deck fork.

void BM_DeckFork(benchmark::State& state) {
  Doc& source = const_cast<Doc&>(deck());
  std::size_t bytes = 0;
  for (auto _ : state) {
    Bytes update;
    {
      ReadTxn read = must(source.read(), "read");
      update = read.encode_state_as_update_v1();
    }
    Doc fork(DocOptions{.client_id = 3, .gc = false});
    must(fork.apply_update_v1(update), "apply");
    bytes = update.size();
    benchmark::DoNotOptimize(fork);
  }
  state.counters["state_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DeckFork)->Unit(benchmark::kMillisecond);

// --- Edit stream.

// One edit: a transform number of a drawn element, found from the roots as
// the editor finds it.
void edit(Doc& doc, const MapRef& slides, Rng& rng) {
  const int s = static_cast<int>(rng.next() % deck_slides);
  const auto e = static_cast<std::size_t>(rng.next() % deck_elements);
  const char* key = rng.next() % 2 ? "x" : "y";
  const double value = static_cast<double>(rng.next() % 1600);
  WriteTxn txn = must(doc.write(Origin("local")), "write");
  const auto slide = slides.get(txn, slide_id(s))->as_map();
  const auto element = slide->get(txn, "elements")->as_array()->get(txn, e)->as_map();
  const auto transform = element->get(txn, "transform")->as_map();
  must(transform->insert(txn, key, Any(value)), "set");
}

void BM_EditStream(benchmark::State& state) {
  Doc doc(DocOptions{.client_id = 1});
  build_deck(doc);
  Doc peer(DocOptions{.client_id = 2});
  {
    ReadTxn read = must(doc.read(), "read");
    must(peer.apply_update_v1(read.encode_state_as_update_v1()), "apply");
  }
  std::size_t update_bytes = 0;
  auto subscription = must(doc.observe_update_v1([&](auto update, const Origin&) {
    update_bytes += update.size();
    must(peer.apply_update_v1(update, Origin("remote")), "apply");
  }),
                           "observe");
  const MapRef slides = must(doc.root_map("slides"), "root");
  Rng rng{11};
  std::size_t batches = 0;
  for (auto _ : state) {
    for (int i = 0; i < stream_edits; ++i) edit(doc, slides, rng);
    ++batches;
  }
  if (must(doc.read(), "read").state_vector() != must(peer.read(), "read").state_vector()) {
    state.SkipWithError("the peer did not follow");
  }
  state.counters["update_bytes"] = static_cast<double>(update_bytes) / static_cast<double>(batches);
}
// A fixed count per repetition, from a fresh deck: every batch adds structs,
// and yjs runs the same batches.
BENCHMARK(BM_EditStream)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
