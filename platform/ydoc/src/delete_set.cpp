#include "lumivale/ydoc/delete_set.hpp"

#include <algorithm>

#include "lumivale/base/try.hpp"

namespace lumivale::ydoc {

void DeleteSet::add(ClientId client, Clock clock, Clock length) {
  if (length == 0) return;
  clients_[client].push_back({clock, length});
}

void DeleteSet::add_merged(ClientId client, Clock clock, Clock length) {
  if (length == 0) return;
  auto& ranges = clients_[client];
  Clock begin = clock;
  Clock end = clock + length;
  // The first range that touches or follows the new one.
  auto first = std::lower_bound(ranges.begin(), ranges.end(), begin,
                                [](const DeleteRange& r, Clock at) { return r.end() < at; });
  auto last = first;
  while (last != ranges.end() && last->clock <= end) {
    begin = std::min(begin, last->clock);
    end = std::max(end, last->end());
    ++last;
  }
  if (first == last) {
    ranges.insert(first, DeleteRange{begin, end - begin});
    return;
  }
  *first = DeleteRange{begin, end - begin};
  ranges.erase(first + 1, last);
}

void DeleteSet::append(const DeleteSet& other) {
  for (const auto& [client, ranges] : other.clients_) {
    auto& mine = clients_[client];
    mine.insert(mine.end(), ranges.begin(), ranges.end());
  }
}

void DeleteSet::sort_and_merge() {
  for (auto& [client, ranges] : clients_) {
    std::sort(ranges.begin(), ranges.end(),
              [](const DeleteRange& a, const DeleteRange& b) { return a.clock < b.clock; });
    std::size_t kept = 0;
    for (std::size_t i = 1; i < ranges.size(); ++i) {
      DeleteRange& last = ranges[kept];
      if (last.end() >= ranges[i].clock) {
        last.length = std::max(last.end(), ranges[i].end()) - last.clock;
      } else {
        ranges[++kept] = ranges[i];
      }
    }
    if (!ranges.empty()) ranges.resize(kept + 1);
  }
}

bool DeleteSet::contains(Id id) const noexcept {
  const auto found = clients_.find(id.client);
  if (found == clients_.end()) return false;
  const auto& ranges = found->second;
  // The last range starting at or before the clock.
  const auto after = std::upper_bound(ranges.begin(), ranges.end(), id.clock,
                                      [](Clock clock, const DeleteRange& r) { return clock < r.clock; });
  return after != ranges.begin() && id.clock < std::prev(after)->end();
}

void DeleteSet::write_v1(Encoder& out) const {
  out.write_var_uint(clients_.size());
  for (const auto& [client, ranges] : clients_) {
    out.write_var_uint(client);
    out.write_var_uint(ranges.size());
    for (const DeleteRange& range : ranges) {
      out.write_var_uint(range.clock);
      out.write_var_uint(range.length);
    }
  }
}

Bytes DeleteSet::encode_v1() const {
  Encoder out;
  write_v1(out);
  return out.take();
}

std::expected<DeleteSet, Error> DeleteSet::read_v1(Decoder& in) {
  // A client takes at least two bytes (id, range count); a range two (clock, length).
  const std::uint64_t client_count = LUMIVALE_TRY(in.read_count(2));
  DeleteSet result;
  for (std::uint64_t i = 0; i < client_count; ++i) {
    const ClientId client = LUMIVALE_TRY(in.read_var_uint());
    const std::uint64_t range_count = LUMIVALE_TRY(in.read_count(2));
    if (range_count == 0) continue;
    auto& ranges = result.clients_[client];
    for (std::uint64_t r = 0; r < range_count; ++r) {
      const std::size_t start = in.position();
      const Clock clock = LUMIVALE_TRY(in.read_var_uint());
      const Clock length = LUMIVALE_TRY(in.read_var_uint());
      if (length > max_safe_integer - clock) {
        return std::unexpected(Error{ErrorKind::ClockOverflow, start, client});
      }
      ranges.push_back({clock, length});
    }
  }
  return result;
}

std::expected<DeleteSet, Error> DeleteSet::decode_v1(std::span<const std::uint8_t> bytes) {
  Decoder in(bytes);
  DeleteSet result = LUMIVALE_TRY(read_v1(in));
  LUMIVALE_TRY(in.expect_end());
  return result;
}

}  // namespace lumivale::ydoc
