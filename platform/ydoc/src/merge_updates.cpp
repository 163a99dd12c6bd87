// Merging decoded updates and cutting an update down to what a state vector
// lacks, as yjs' mergeUpdates and diffUpdate do: pending structs and deletions
// reach whole-state encodings this way, so the result must match byte for byte.
#include <algorithm>

#include "doc_state.hpp"

namespace lumivale::ydoc {
namespace detail {
namespace {

bool is_skip(const Struct& s) { return std::holds_alternative<Skip>(s); }
Clock end_of(const Struct& s) { return struct_id(s).clock + struct_length(s); }

// The struct without its first `diff` clocks (0 < diff < length).
Struct slice(const Struct& s, Clock diff) {
  if (const auto* gc = std::get_if<Gc>(&s)) return Gc{{gc->id.client, gc->id.clock + diff}, gc->length - diff};
  if (const auto* skip = std::get_if<Skip>(&s)) {
    return Skip{{skip->id.client, skip->id.clock + diff}, skip->length - diff};
  }
  const Item& item = std::get<Item>(s);
  Item right;
  right.id = {item.id.client, item.id.clock + diff};
  right.origin = Id{item.id.client, item.id.clock + diff - 1};
  right.right_origin = item.right_origin;
  right.parent = item.parent;
  right.parent_sub = item.parent_sub;
  right.has_parent_sub = item.parent_sub.has_value();
  Content left = item.content;
  right.content = std::move(*split_content(left, diff));
  return right;
}

// A GC run joins a GC run, a skip a skip; decoded items never merge here.
bool merge_into(Struct& left, const Struct& right) {
  if (auto* gc = std::get_if<Gc>(&left)) {
    if (const auto* more = std::get_if<Gc>(&right)) {
      gc->length += more->length;
      return true;
    }
  } else if (auto* skip = std::get_if<Skip>(&left)) {
    if (const auto* more = std::get_if<Skip>(&right)) {
      skip->length += more->length;
      return true;
    }
  }
  return false;
}

Clock& length_of_skip(Struct& s) { return std::get<Skip>(s).length; }

// Reads the structs of an update one after the other, across sections.
class StructReader {
 public:
  StructReader(const Update& update, bool filter_skips) : update_(&update), filter_skips_(filter_skips) { settle(); }
  const Struct* current() const { return current_; }
  const Struct* next() {
    ++index_;
    settle();
    return current_;
  }

 private:
  void settle() {
    current_ = nullptr;
    while (section_ < update_->clients.size()) {
      const auto& structs = update_->clients[section_].structs;
      if (index_ >= structs.size()) {
        ++section_;
        index_ = 0;
        continue;
      }
      if (filter_skips_ && is_skip(structs[index_])) {
        ++index_;
        continue;
      }
      current_ = &structs[index_];
      return;
    }
  }

  const Update* update_;
  bool filter_skips_;
  std::size_t section_ = 0;
  std::size_t index_ = 0;
  const Struct* current_ = nullptr;
};

// Appends structs, starting a new section whenever the client changes.
class StructWriter {
 public:
  void write(Struct s) {
    const ClientId client = struct_id(s).client;
    if (out_.empty() || out_.back().client != client) out_.push_back(ClientStructs{client, {}});
    out_.back().structs.push_back(std::move(s));
  }
  std::vector<ClientStructs> take() { return std::move(out_); }

 private:
  std::vector<ClientStructs> out_;
};

DeleteSet merge_delete_sets(const std::vector<Update>& updates) {
  DeleteSet merged;
  for (const Update& update : updates) merged.append(update.delete_set);
  merged.sort_and_merge();
  return merged;
}

}  // namespace

Update merge_decoded_updates(std::vector<Update> updates) {
  if (updates.size() == 1) return std::move(updates.front());
  std::vector<StructReader> readers;
  for (const Update& update : updates) readers.emplace_back(update, true);
  std::optional<Struct> write;
  StructWriter writer;
  while (true) {
    std::erase_if(readers, [](const StructReader& r) { return r.current() == nullptr; });
    // Higher clients first; within a client, lower clocks first.
    std::stable_sort(readers.begin(), readers.end(), [](const StructReader& a, const StructReader& b) {
      const Id ia = struct_id(*a.current());
      const Id ib = struct_id(*b.current());
      if (ia.client != ib.client) return ia.client > ib.client;
      if (ia.clock != ib.clock) return ia.clock < ib.clock;
      return !is_skip(*a.current()) && is_skip(*b.current());
    });
    if (readers.empty()) break;
    StructReader& reader = readers.front();
    const ClientId first_client = struct_id(*reader.current()).client;
    if (write) {
      const Struct* current = reader.current();
      bool iterated = false;
      // Skip what was written already.
      while (current && end_of(*current) <= end_of(*write) && struct_id(*current).client >= struct_id(*write).client) {
        current = reader.next();
        iterated = true;
      }
      if (!current || struct_id(*current).client != first_client ||
          (iterated && struct_id(*current).clock > end_of(*write))) {
        continue;
      }
      if (first_client != struct_id(*write).client) {
        writer.write(std::move(*write));
        write = *current;
        reader.next();
      } else if (end_of(*write) < struct_id(*current).clock) {
        // A gap: a skip fills it.
        if (is_skip(*write)) {
          length_of_skip(*write) = end_of(*current) - struct_id(*write).clock;
        } else {
          const Clock gap_start = end_of(*write);
          writer.write(std::move(*write));
          write = Skip{{first_client, gap_start}, struct_id(*current).clock - gap_start};
        }
      } else {
        const Clock diff = end_of(*write) - struct_id(*current).clock;
        Struct next = *current;
        if (diff > 0) {
          if (is_skip(*write)) {
            Clock& length = length_of_skip(*write);
            length = diff < length ? length - diff : length;
          } else {
            next = slice(next, diff);
          }
        }
        if (!merge_into(*write, next)) {
          writer.write(std::move(*write));
          write = std::move(next);
          reader.next();
        }
      }
    } else {
      write = *reader.current();
      reader.next();
    }
    for (const Struct* next = reader.current();
         next && struct_id(*next).client == first_client && struct_id(*next).clock == end_of(*write) && !is_skip(*next);
         next = reader.next()) {
      writer.write(std::move(*write));
      write = *next;
    }
  }
  if (write) writer.write(std::move(*write));
  Update merged;
  merged.clients = writer.take();
  merged.delete_set = merge_delete_sets(updates);
  return merged;
}

Update diff_decoded_update(const Update& update, const StateVector& since) {
  StructReader reader(update, false);
  StructWriter writer;
  while (const Struct* current = reader.current()) {
    const Id id = struct_id(*current);
    const Clock known = since.get(id.client);
    if (is_skip(*current)) {
      reader.next();
      continue;
    }
    if (end_of(*current) > known) {
      writer.write(known > id.clock ? slice(*current, known - id.clock) : *current);
      for (const Struct* next = reader.next(); next && struct_id(*next).client == id.client; next = reader.next()) {
        writer.write(*next);
      }
    } else {
      for (const Struct* next = reader.current();
           next && struct_id(*next).client == id.client && end_of(*next) <= known; next = reader.next()) {
      }
    }
  }
  Update diff;
  diff.clients = writer.take();
  diff.delete_set = update.delete_set;
  return diff;
}

}  // namespace detail

Update merge_updates(std::span<const Update> updates) {
  if (updates.empty()) return Update{};
  if (updates.size() == 1) return updates.front();
  std::vector<Update> copies(updates.begin(), updates.end());
  for (Update& update : copies) detail::normalise_as_read(update);
  return detail::merge_decoded_updates(std::move(copies));
}

Update diff_update(const Update& update, const StateVector& since) {
  Update copy = update;
  detail::normalise_as_read(copy);
  return detail::diff_decoded_update(copy, since);
}

}  // namespace lumivale::ydoc
