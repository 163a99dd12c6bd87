// Arbitrary updates from a peer, applied to an empty and to a seeded shared
// document: reading the deck back, and every slide's element order, must
// neither crash nor hang, whatever the peer wrote.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_deck.hpp"
#include "lumivale/crdt/element_order.hpp"
#include "lumivale/crdt/reader.hpp"

namespace {

using namespace lumivale;

void read_everything(crdt::SharedDocument& document) {
  (void)crdt::read_document(document);
  auto txn = document.doc().read();
  if (!txn) return;
  std::optional<ydoc::MapRef> slides = txn->find_map(crdt::roots::slides);
  if (!slides) return;
  for (const auto& [id, value] : slides->entries(*txn)) {
    std::optional<ydoc::MapRef> slide = value.as_map();
    std::optional<ydoc::Value> elements = slide ? slide->get(*txn, "elements") : std::nullopt;
    std::optional<ydoc::ArrayRef> array = elements ? elements->as_array() : std::nullopt;
    if (array) (void)crdt::ordered_element_entries(*txn, *array);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> update(data, size);
  crdt::SharedDocument empty(ydoc::DocOptions{.client_id = 1, .guid = "fuzz", .gc = true});
  if (empty.doc().apply_update_v1(update, ydoc::Origin("remote"))) read_everything(empty);
  crdt::SharedDocument seeded = crdt::fuzzing::seeded_document();
  if (seeded.doc().apply_update_v1(update, ydoc::Origin("remote"))) read_everything(seeded);
  return 0;
}
