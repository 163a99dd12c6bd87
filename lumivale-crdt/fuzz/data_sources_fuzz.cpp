// Arbitrary bytes as a data-sources file to split, and as a peer's update to
// a document holding a seeded data-sources layout and outline: materialising
// the file and reading the outline must give values or errors, never crash.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "data_sources_fuzz.hpp"

using namespace lumivale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (auto entries = crdt::split_data_sources_file(bytes)) (void)crdt::join_data_sources_file(*entries);

  crdt::SharedDocument document = crdt::fuzzing::seeded_data_sources_document();
  if (!document.doc().apply_update_v1(std::span(data, size), ydoc::Origin("remote"))) return 0;
  auto txn = document.doc().read();
  if (!txn) return 0;
  (void)crdt::materialize_data_sources(*txn);
  if (std::optional<ydoc::MapRef> outline = txn->find_map(crdt::roots::story_outline)) {
    (void)crdt::outline_register_state(*txn, *outline);
  }
  return 0;
}
