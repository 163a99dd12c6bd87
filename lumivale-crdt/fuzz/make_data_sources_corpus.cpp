// Writes the seed corpus of data_sources_fuzz: data-sources files, and updates
// in which a second peer (client 2) adds layout entries and outline values to
// the seeded document, readable ones and broken ones.
//
//   build/lumivale-crdt/data_sources_fuzz_corpus lumivale-crdt/fuzz/data_sources_corpus
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "data_sources_fuzz.hpp"

namespace {

using namespace lumivale;
using crdt::SharedDocument;

void save(const std::string& folder, const std::string& name, std::string_view bytes) {
  std::ofstream(folder + "/" + name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

ydoc::Bytes peer_update(const std::function<void(ydoc::WriteTxn&, const ydoc::MapRef&, const ydoc::ArrayRef&,
                                                 const ydoc::MapRef&, const std::string&)>& change) {
  SharedDocument seeded = crdt::fuzzing::seeded_data_sources_document();
  SharedDocument peer(ydoc::DocOptions{.client_id = 2, .guid = "peer", .gc = true});
  (void)peer.doc().apply_update_v1(seeded.doc().read()->encode_state_as_update_v1());
  const ydoc::StateVector before = peer.doc().read()->state_vector();
  ydoc::MapRef data_sources = *peer.doc().root_map(crdt::roots::data_sources);
  ydoc::ArrayRef order = *peer.doc().root_array(crdt::roots::data_source_order);
  ydoc::MapRef outline = *peer.doc().root_map(crdt::roots::story_outline);
  {
    ydoc::WriteTxn txn = *peer.doc().write(ydoc::Origin("local"));
    change(txn, data_sources, order, outline, crdt::seed_generation(&crdt::fuzzing::seeded_data_sources_file()));
  }
  return peer.doc().read()->encode_state_as_update_v1(before);
}

ydoc::Bytes buffer(std::string_view text) { return ydoc::Bytes(text.begin(), text.end()); }

const std::string added_binding =
    R"({"id":"01HV0000000000000000000B03","target":{"kind":"table","slide":"01HV00000000000000000000S1",)"
    R"("element":"01HV00000000000000000000E3"}})";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  save(folder, "file_seeded", crdt::fuzzing::seeded_data_sources_file());
  save(folder, "file_spaced", "{ \"bindings\" : [ ] , \"a\" : { \"b\" : [1, 2.50] } }");
  const auto as_text = [](const ydoc::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); };
  save(folder, "update_new_binding",
       as_text(peer_update([](auto& txn, auto& map, auto& order, auto&, const std::string& g) {
         (void)map.insert_bytes(txn, crdt::header_key(g), buffer(R"({"schema_version":2})"));
         (void)map.insert_bytes(txn, crdt::binding_key(g, "01HV0000000000000000000B03"), buffer(added_binding));
         (void)map.insert(txn, "target", ydoc::Any(""));
         const ydoc::Any entry(crdt::order_entry(g, "01HV0000000000000000000B03"));
         (void)order.push_back(txn, std::span(&entry, 1));
       })));
  save(folder, "update_released_and_history",
       as_text(peer_update([](auto& txn, auto& map, auto&, auto& outline, const std::string& g) {
         (void)map.insert_bytes(txn, crdt::header_key(g), buffer(R"({"schema_version":1})"));
         (void)map.insert(txn,
                          std::string("target") + '\0' + g + '\0' + R"(["slot","01HV00000000000000000000S1","rows"])",
                          ydoc::Any(""));
         (void)map.insert(txn, crdt::history_representation_key(g), ydoc::Any(ydoc::Any::Null{}));
         (void)outline.insert_bytes(txn, "bytes", buffer("{\"outline\":1}"));
       })));
  save(folder, "update_broken_values",
       as_text(peer_update([](auto& txn, auto& map, auto& order, auto& outline, const std::string& g) {
         (void)map.insert(txn, crdt::header_key(g), ydoc::Any("not bytes"));
         (void)map.insert_map(txn, "base");
         const ydoc::Any entry(1.0);
         (void)order.push_back(txn, std::span(&entry, 1));
         (void)outline.insert_text(txn, "bytes", "text");
       })));
  return 0;
}
