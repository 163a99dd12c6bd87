// Writes the seed corpus of crdt_read_fuzz: the seeded document's whole state,
// and updates in which a second peer (client 2) rewrites parts of that
// document with values of every unexpected form.
//
//   build/lumivale-crdt/crdt_fuzz_corpus lumivale-crdt/fuzz/corpus
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "fuzz_deck.hpp"
#include "lumivale/crdt/data_group.hpp"

namespace {

using namespace lumivale;
using crdt::SharedDocument;

void save(const std::string& folder, const std::string& name, const ydoc::Bytes& bytes) {
  std::ofstream(folder + "/" + name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct Handles {
  ydoc::MapRef meta;
  ydoc::MapRef slide;
  ydoc::ArrayRef elements;
  ydoc::MapRef element(ydoc::WriteTxn& txn, std::size_t i) const { return *elements.get(txn, i)->as_map(); }
};

// What a peer that starts from the seeded document sends after `change`.
ydoc::Bytes peer_update(const std::function<void(ydoc::WriteTxn&, SharedDocument&, const Handles&)>& change) {
  SharedDocument seeded = crdt::fuzzing::seeded_document();
  const ydoc::Bytes state = seeded.doc().read()->encode_state_as_update_v1();
  SharedDocument peer(ydoc::DocOptions{.client_id = 2, .guid = "peer", .gc = true});
  (void)peer.doc().apply_update_v1(state);
  const ydoc::StateVector before = peer.doc().read()->state_vector();
  {
    ydoc::WriteTxn txn = *peer.doc().write(ydoc::Origin("local"));
    ydoc::MapRef slides = *txn.find_map("slides");
    ydoc::MapRef slide = *slides.get(txn, "01HV00000000000000000000S1")->as_map();
    const Handles handles{*txn.find_map("meta"), slide, *slide.get(txn, "elements")->as_array()};
    change(txn, peer, handles);
  }
  return peer.doc().read()->encode_state_as_update_v1(before);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  SharedDocument seeded = crdt::fuzzing::seeded_document();
  save(folder, "seeded_state", seeded.doc().read()->encode_state_as_update_v1());

  save(folder, "element_values", peer_update([](ydoc::WriteTxn& txn, SharedDocument&, const Handles& h) {
         (void)h.element(txn, 0).get(txn, "transform")->as_map()->insert(txn, "x", ydoc::Any(std::int64_t{3}));
         (void)h.element(txn, 1).insert(txn, "kind", ydoc::Any("{\"type\":\"chart\""));
         (void)h.element(txn, 2).insert(txn, "content", ydoc::Any("plain"));
         (void)h.element(txn, 2).insert(txn, "group", ydoc::Any("\"01HV0000000000000000000GRP\""));
         (void)h.element(txn, 2).insert(txn, "clip", ydoc::Any("{\"commands\":[]}"));
         (void)h.element(txn, 2).insert(txn, "bleed", ydoc::Any(true));
       }));
  save(folder, "order_keys", peer_update([](ydoc::WriteTxn& txn, SharedDocument&, const Handles& h) {
         (void)h.element(txn, 0).insert(txn, "element_order_base", ydoc::Any("[3,4294967295,1]"));
         (void)h.element(txn, 1).insert(txn, "element_order_position", ydoc::Any("[5,0]"));
         (void)h.element(txn, 2).insert(txn, "element_order_base", ydoc::Any("[ 1 , 2 ]"));
         ydoc::MapRef extra = *h.elements.insert_map(txn, 0);
         (void)extra.insert(txn, "id", ydoc::Any("01HV0000000000000000000001"));
       }));
  save(folder, "charts_and_caches", peer_update([](ydoc::WriteTxn& txn, SharedDocument&, const Handles& h) {
         ydoc::MapRef chart = h.element(txn, 1);
         (void)chart.remove(txn, "template_key");
         (void)chart.insert(txn, "chart_separator", ydoc::Any("{\"revision\":\"R\",\"separator\":\";\"}"));
         (void)chart.insert(txn, "language_separator", ydoc::Any("{\"revision\":\"R\",\"separator\":\".\"}"));
         (void)h.element(txn, 0).insert(txn, "follows_chart_labels", ydoc::Any(true));
         (void)h.element(txn, 2).insert(txn, "data_cache_generation_key", ydoc::Any("slot"));
         (void)h.element(txn, 2).insert(txn, "data_cache_generation", ydoc::Any("legacy"));
         (void)h.meta.insert(txn, "slot", ydoc::Any("G1"));
       }));
  save(folder, "template_binding", peer_update([](ydoc::WriteTxn& txn, SharedDocument&, const Handles& h) {
         ydoc::MapRef binding = *h.slide.get(txn, "template")->as_map();
         ydoc::MapRef overrides = *binding.get(txn, "overrides")->as_map();
         const std::string group = std::string(crdt::data_group_key_prefix) + "rows";
         (void)overrides.insert(
             txn, group, ydoc::Any("{\"generation\":\"g\",\"scope\":{\"direct\":[\"chart\"],\"prefix\":\"$s[\"}}"));
         ydoc::MapRef wrapped = *overrides.insert_map(txn, std::string("$s[0]\0text", 10));
         (void)wrapped.insert(txn, "group", ydoc::Any(group));
         (void)wrapped.insert(txn, "generation", ydoc::Any("g"));
         (void)wrapped.insert(txn, "value", ydoc::Any("\"x\""));
         (void)overrides.insert(txn, "title", ydoc::Any(true));
         (void)overrides.insert(txn, std::string("title\0size", 10), ydoc::Any("42"));
         ydoc::MapRef slots = *binding.get(txn, "slots")->as_map();
         (void)slots.insert_text(txn, "title", "Hello");
         (void)slots.insert(txn, "rows", ydoc::Any("[{\"a\":\"1\"}]"));
         (void)binding.insert(txn, "chart_labels", ydoc::Any("{\"theme_palette\":true}"));
       }));
  save(folder, "roots_and_meta", peer_update([](ydoc::WriteTxn& txn, SharedDocument&, const Handles& h) {
         (void)h.meta.insert(txn, "title", ydoc::Any("plain title"));
         (void)h.meta.insert(txn, "language", ydoc::Any(1.0));
         (void)h.meta.insert(txn, "size", ydoc::Any("{\"w\":null}"));
         (void)h.meta.remove(txn, "id");
         (void)txn.find_map("templates")
             ->insert(txn, "value",
                      ydoc::Any("[[\"p\",{\"format_version\":\"1\",\"id\":\"t\",\"name\":\"n\",\"elements\":[]}],1]"));
         (void)txn.find_map("theme")->insert(txn, "value", ydoc::Any("[]"));
         const ydoc::Any items[] = {ydoc::Any(7.0), ydoc::Any("01HV00000000000000000000S1"), ydoc::Any("nope")};
         (void)txn.find_array("order")->push_back(txn, items);
         (void)h.slide.insert(txn, "template_opaque", ydoc::Any("{\"legacy\":[1,2]}"));
         (void)h.elements.remove_range(txn, 0, 1);
       }));
  return 0;
}
