// Arbitrary sync messages from the link, received while the initial
// synchronisation is pending and afterwards, over a seeded document: nothing
// crashes, and a message that applied nothing leaves the document's encoding
// as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz_deck.hpp"
#include "lumivale/editor/net/sync_messages.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumivale;
  const std::span<const std::uint8_t> message(data, size);
  crdt::SharedDocument document = crdt::fuzzing::seeded_document();
  const ydoc::Bytes before = document.doc().read()->encode_state_as_update_v1();

  {
    editor::SyncObserver pending = editor::attach_update_observer(document, true);
    (void)editor::decode_sync_message(pending, message);
    if (document.doc().read()->encode_state_as_update_v1() != before) std::abort();
  }

  editor::SyncObserver steady = editor::attach_update_observer(document, false);
  const editor::HandledSyncMessage handled = editor::handle_sync_message(document, steady, message);
  if (!handled.applied && document.doc().read()->encode_state_as_update_v1() != before) std::abort();
  // Remote changes are never queued.
  if (steady.outgoing->size() != 0) std::abort();
  return 0;
}
