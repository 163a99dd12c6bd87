// libFuzzer target over every ydoc decoder and over documents. The first byte
// picks the target, the rest is its input:
//   0 update, 1 state vector, 2 delete set, 3 snapshot, 4 protocol message,
//   5 awareness update, 6 one Any value, 7 updates applied to a document.
// Whatever decodes must encode to bytes that decode again and encode to the
// same bytes (the first encoding may normalise: number forms, client order).
// A document that applied fuzzed updates (and made local edits between them)
// must keep its internal links consistent and encode a state that decodes and
// that a fresh document applies consistently.
// The seeds in corpus/ are the golden fixtures with their selector byte.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "../src/doc_state.hpp"
#include "lumivale/ydoc/awareness_update.hpp"
#include "lumivale/ydoc/delete_set.hpp"
#include "lumivale/ydoc/doc.hpp"
#include "lumivale/ydoc/encoding.hpp"
#include "lumivale/ydoc/snapshot.hpp"
#include "lumivale/ydoc/state_vector.hpp"
#include "lumivale/ydoc/sync_message.hpp"
#include "lumivale/ydoc/update.hpp"

namespace {

using namespace lumivale::ydoc;

void check(bool condition, unsigned line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "check failed at ydoc_fuzz.cpp:%u\n", line);
  std::abort();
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

// --- Documents

// Links, lengths and clocks agree with each other.
void check_document(detail::DocState& doc) {
  std::vector<const detail::Branch*> branches;
  for (const auto& [name, root] : doc.roots) branches.push_back(root.get());
  for (const auto& [client, structs] : doc.store.clients) {
    Clock clock = 0;
    for (const detail::Node* node : structs) {
      check(node->id.client == client && node->id.clock == clock && node->length > 0);
      clock += node->length;
      if (node->is_gc) continue;
      check(content_length(node->content) == node->length);
      check(!node->right || node->right->left == node);
      check(!node->left || node->left->right == node);
      check(node->parent != nullptr && !node->parent->collected);
      if (node->parent->item && node->parent->item->deleted) check(node->deleted);
      if (node->type) {
        check(node->type->item == node);
        branches.push_back(node->type.get());
      }
    }
  }
  for (const detail::Branch* branch : branches) {
    Clock length = 0;
    const detail::Node* last = nullptr;
    for (const detail::Node* n = branch->start; n; n = n->right) {
      check(n->parent == branch && !n->key);
      if (!n->deleted && n->countable) length += n->length;
      last = n;
    }
    check(length == branch->length);
    check(last == branch->end);
    for (const auto* entry : branch->map_order) {
      const detail::Node* value = entry->second;
      check(!value || (value->right == nullptr && value->key == &entry->first));
    }
  }
}

// Local edits where the fuzzed updates left things: splits in odd places.
void edit(Doc& doc, std::uint8_t seed) {
  if (doc.state().store.state(doc.client_id()) > max_safe_integer - 1024) return;
  auto txn = doc.write(Origin("local"));
  if (!txn) return;
  auto text = doc.root_text("t");
  auto array = doc.root_array("a");
  auto map = doc.root_map("m");
  if (text) {
    const std::size_t length = text->len(*txn);
    (void)text->insert(*txn, seed % (length + 1), "x\xF0\x9F\x98\x80");
    if (length > 2) (void)text->remove_range(*txn, seed % (length - 1), 2);
  }
  if (array) {
    const std::size_t length = array->len(*txn);
    const Any values[] = {Any(1.0), Any("v")};
    (void)array->insert(*txn, seed % (length + 1), values);
    if (length > 1) (void)array->remove_range(*txn, seed % length, 1);
    (void)array->push_back(*txn, values);
  }
  if (map) {
    const std::string key(1, static_cast<char>('a' + seed % 4));
    if (seed & 1) {
      (void)map->insert_map(*txn, key);
    } else {
      (void)map->remove(*txn, key);
    }
  }
}

// Input: a flags byte, then updates, each a var uint length and its bytes.
void fuzz_document(std::span<const std::uint8_t> input) {
  if (input.empty()) return;
  const std::uint8_t flags = input[0];
  Doc doc(DocOptions{.client_id = flags & 3u, .gc = (flags & 4u) != 0});
  Decoder in(input.subspan(1));
  while (!in.at_end()) {
    const auto chunk = in.read_var_bytes();
    if (!chunk) break;
    (void)doc.apply_update_v1(*chunk, Origin("remote"));
    check_document(doc.state());
    if (flags & 8u) {
      edit(doc, static_cast<std::uint8_t>(chunk->size() + flags));
      check_document(doc.state());
    }
  }
  const Bytes state = doc.read()->encode_state_as_update_v1();
  check(decode_update_v1(state).has_value());
  // A fresh document need not end with the same state: fuzzed updates may give
  // one id two contents, and local edits may have made pending structs
  // applicable without a retry (yjs behaves the same).
  Doc fresh(DocOptions{.client_id = 99, .gc = (flags & 4u) != 0});
  (void)fresh.apply_update_v1(state);
  check_document(fresh.state());
  check(decode_update_v1(fresh.read()->encode_state_as_update_v1()).has_value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> input(data + 1, size - 1);
  switch (data[0] % 8) {
    case 0: {
      check_fixpoint(input, decode_update_v1, encode_update_v1);
      if (const auto update = decode_update_v1(input)) exercise_structs(*update);
      break;
    }
    case 1:
      check_fixpoint(input, StateVector::decode_v1, [](const StateVector& sv) { return sv.encode_v1(); });
      break;
    case 2:
      check_fixpoint(input, DeleteSet::decode_v1, [](const DeleteSet& ds) { return ds.encode_v1(); });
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
        if (const auto* step1 = std::get_if<SyncStep1>(&*message)) (void)StateVector::decode_v1(step1->state_vector);
        if (const auto* step2 = std::get_if<SyncStep2>(&*message)) (void)decode_update_v1(step2->update);
        if (const auto* update = std::get_if<SyncUpdate>(&*message)) (void)decode_update_v1(update->update);
        if (const auto* awareness = std::get_if<AwarenessMessage>(&*message)) {
          (void)AwarenessUpdate::decode(awareness->update);
        }
      }
      break;
    }
    case 5:
      check_fixpoint(input, AwarenessUpdate::decode, [](const AwarenessUpdate& u) { return u.encode(); });
      break;
    case 6: {
      const auto decode_any = [](std::span<const std::uint8_t> bytes) -> std::expected<Any, Error> {
        Decoder in(bytes);
        auto value = in.read_any();
        if (value && !in.at_end()) return std::unexpected(Error{ErrorKind::TrailingBytes, in.position()});
        return value;
      };
      check_fixpoint(input, decode_any, [](const Any& value) {
        Encoder out;
        out.write_any(value);
        return out.take();
      });
      break;
    }
    case 7:
      fuzz_document(input);
      break;
  }
  return 0;
}
