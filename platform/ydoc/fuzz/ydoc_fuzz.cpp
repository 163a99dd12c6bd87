// libFuzzer target over every ydoc decoder. The first byte picks the decoder,
// the rest is its input:
//   0 update, 1 state vector, 2 delete set, 3 snapshot, 4 protocol message,
//   5 awareness update, 6 one Any value.
// Whatever decodes must encode to bytes that decode again and encode to the
// same bytes (the first encoding may normalise: number forms, client order).
// The seeds in corpus/ are the golden fixtures with their selector byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "lumivale/ydoc/awareness_update.hpp"
#include "lumivale/ydoc/delete_set.hpp"
#include "lumivale/ydoc/encoding.hpp"
#include "lumivale/ydoc/snapshot.hpp"
#include "lumivale/ydoc/state_vector.hpp"
#include "lumivale/ydoc/sync_message.hpp"
#include "lumivale/ydoc/update.hpp"

namespace {

using namespace lumivale::ydoc;

void check(bool condition) {
  if (!condition) std::abort();
}

// decode(encode(decode(input))) succeeds and encodes to the same bytes.
template <class Decode, class Encode>
void check_fixpoint(std::span<const std::uint8_t> input, Decode decode, Encode encode) {
  const auto first = decode(input);
  if (!first) return;
  const Bytes once = encode(*first);
  const auto second = decode(once);
  check(second.has_value());
  check(encode(*second) == once);
}

// The content operations a document will apply to decoded items.
void exercise_structs(const Update& update) {
  for (const ClientStructs& section : update.clients) {
    for (const Struct& s : section.structs) {
      const Clock length = struct_length(s);
      Encoder out;
      write_struct(out, s, length / 2);
      const auto* item = std::get_if<Item>(&s);
      if (!item || length < 2) continue;
      Content left = item->content;
      auto right = split_content(left, length / 2);
      if (!right) continue;
      check(content_length(left) == length / 2);
      check(content_length(left) + content_length(*right) == length);
      check(merge_content(left, std::move(*right)));
      check(content_length(left) == length);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> input(data + 1, size - 1);
  switch (data[0] % 7) {
    case 0: {
      check_fixpoint(input, decode_update_v1, encode_update_v1);
      if (const auto update = decode_update_v1(input)) exercise_structs(*update);
      break;
    }
    case 1:
      check_fixpoint(input, StateVector::decode_v1,
                     [](const StateVector& sv) { return sv.encode_v1(); });
      break;
    case 2:
      check_fixpoint(input, DeleteSet::decode_v1,
                     [](const DeleteSet& ds) { return ds.encode_v1(); });
      if (auto ds = DeleteSet::decode_v1(input)) {
        ds->sort_and_merge();
        for (const auto& [client, ranges] : ds->clients()) {
          for (const DeleteRange& range : ranges) {
            check(ds->contains({client, range.clock}) == (range.length > 0));
          }
        }
      }
      break;
    case 3:
      check_fixpoint(input, Snapshot::decode_v1, [](const Snapshot& s) { return s.encode_v1(); });
      break;
    case 4: {
      check_fixpoint(input, decode_message, encode_message);
      if (const auto message = decode_message(input)) {
        if (const auto* step1 = std::get_if<SyncStep1>(&*message))
          (void)StateVector::decode_v1(step1->state_vector);
        if (const auto* step2 = std::get_if<SyncStep2>(&*message))
          (void)decode_update_v1(step2->update);
        if (const auto* update = std::get_if<SyncUpdate>(&*message))
          (void)decode_update_v1(update->update);
        if (const auto* awareness = std::get_if<AwarenessMessage>(&*message)) {
          (void)AwarenessUpdate::decode(awareness->update);
        }
      }
      break;
    }
    case 5:
      check_fixpoint(input, AwarenessUpdate::decode,
                     [](const AwarenessUpdate& u) { return u.encode(); });
      break;
    case 6: {
      const auto decode_any = [](std::span<const std::uint8_t> bytes) -> std::expected<Any, Error> {
        Decoder in(bytes);
        auto value = in.read_any();
        if (value && !in.at_end())
          return std::unexpected(Error{ErrorKind::TrailingBytes, in.position()});
        return value;
      };
      check_fixpoint(input, decode_any, [](const Any& value) {
        Encoder out;
        out.write_any(value);
        return out.take();
      });
      break;
    }
  }
  return 0;
}
