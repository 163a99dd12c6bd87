// Writing the document's structs: a transaction's update and whole-state encodings.
#include <algorithm>

#include "doc_state.hpp"

namespace lumivale::ydoc::detail {
namespace {

constexpr std::uint8_t info_has_origin = 0x80;
constexpr std::uint8_t info_has_right_origin = 0x40;
constexpr std::uint8_t info_has_parent_sub = 0x20;

void write_id(Encoder& out, Id id) {
  out.write_var_uint(id.client);
  out.write_var_uint(id.clock);
}

}  // namespace

void DocState::write_node(Encoder& out, const Node& node, Clock offset) const {
  if (node.is_gc) {
    out.write_u8(0);
    out.write_var_uint(node.length - offset);
    return;
  }
  const bool has_origin = offset > 0 || node.has_origin;
  const Id origin = offset > 0 ? Id{node.id.client, node.id.clock + offset - 1} : node.origin;
  out.write_u8(static_cast<std::uint8_t>(content_ref(node.content) | (has_origin ? info_has_origin : 0) |
                                         (node.has_right_origin ? info_has_right_origin : 0) |
                                         (node.key ? info_has_parent_sub : 0)));
  if (has_origin) write_id(out, origin);
  if (node.has_right_origin) write_id(out, node.right_origin);
  if (!has_origin && !node.has_right_origin) {
    const Branch& parent = *node.parent;
    if (parent.item) {
      out.write_var_uint(0);
      write_id(out, parent.item->id);
    } else {
      out.write_var_uint(1);
      out.write_var_string(parent.root_name ? *parent.root_name : std::string());
    }
    if (node.key) out.write_var_string(*node.key);
  }
  write_content(out, node.content, offset);
}

void DocState::write_structs_since(Encoder& out, const StateVector& since) const {
  std::vector<std::pair<ClientId, Clock>> clients;
  for (const auto& [client, clock] : since.clocks()) {
    if (store.state(client) > clock) clients.emplace_back(client, clock);
  }
  for (const auto& [client, structs] : store.clients) {
    if (!structs.empty() && !since.clocks().contains(client)) clients.emplace_back(client, 0);
  }
  // Higher client ids first, as yjs writes them.
  std::sort(clients.begin(), clients.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  out.write_var_uint(clients.size());
  for (auto [client, clock] : clients) {
    const ClientStore& structs = store.clients.at(client);
    clock = std::max(clock, structs.front()->id.clock);
    const std::size_t start = StructStore::find_index(structs, clock);
    out.write_var_uint(structs.size() - start);
    out.write_var_uint(client);
    out.write_var_uint(clock);
    write_node(out, *structs[start], clock - structs[start]->id.clock);
    for (std::size_t i = start + 1; i < structs.size(); ++i) write_node(out, *structs[i], 0);
  }
}

Bytes DocState::encode_state_from_snapshot(const Snapshot& snapshot) const {
  Encoder out;
  // Clients at clock 0 are left out; so are clients this document has no
  // structs of (yjs refuses such a snapshot; an empty section would be invalid).
  std::vector<std::pair<ClientId, Clock>> clients;
  for (const auto& [client, clock] : snapshot.state_vector.clocks()) {
    const auto found = store.clients.find(client);
    if (clock == 0 || found == store.clients.end() || found->second.empty()) continue;
    if (found->second.front()->id.clock > 0) continue;  // cannot happen without pending structs
    clients.emplace_back(client, std::min(clock, found->second.back()->end()));
  }
  out.write_var_uint(clients.size());
  // Higher client ids first (the vector's order), as a decoded snapshot lists them.
  for (const auto& [client, until] : clients) {
    const ClientStore& structs = store.clients.at(client);
    const std::size_t last = StructStore::find_index(structs, until - 1) + 1;
    out.write_var_uint(last);
    out.write_var_uint(client);
    out.write_var_uint(0);
    for (std::size_t i = 0; i < last; ++i) {
      const Node& node = *structs[i];
      // An item reaching past the snapshot: only its part before the
      // snapshot's clock, as if it had been split there. yjs splits items
      // only, so a GC run goes whole, past the snapshot's clock.
      if (node.end() <= until || node.is_gc) {
        write_node(out, node, 0);
        continue;
      }
      Node part = node;
      part.length = until - node.id.clock;
      (void)split_content(part.content, part.length);
      write_node(out, part, 0);
    }
  }
  snapshot.delete_set.write_v1(out);
  return out.take();
}

Bytes DocState::encode_state_as_update(const StateVector& since) const {
  Encoder out;
  write_structs_since(out, since);
  store.delete_set().write_v1(out);
  if (!pending_structs && !pending_delete_set) return out.take();
  // Pending structs and deletions join the state as yjs merges them in: read
  // back, merged, written again.
  auto state = decode_update_v1(out.bytes());
  if (!state) return out.take();
  std::vector<Update> updates;
  updates.push_back(std::move(*state));
  normalise_as_read(updates.back());
  if (pending_delete_set) updates.push_back(Update{{}, *pending_delete_set});
  if (pending_structs) updates.push_back(diff_decoded_update(pending_structs->update, since));
  return encode_update_v1(merge_decoded_updates(std::move(updates)));
}

}  // namespace lumivale::ydoc::detail
