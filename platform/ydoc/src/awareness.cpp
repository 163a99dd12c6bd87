#include "lumivale/ydoc/awareness.hpp"

#include <algorithm>
#include <utility>

#include "json_text.hpp"
#include "lumivale/base/try.hpp"
#include "lumivale/ydoc/awareness_update.hpp"
#include "utf8.hpp"

namespace lumivale::ydoc {
namespace {

// Whether a JSON text parses to `null` (JSON whitespace may surround it).
bool is_null_json(std::string_view text) {
  constexpr std::string_view ws = " \t\n\r";
  const auto first = text.find_first_not_of(ws);
  if (first == std::string_view::npos) return false;
  const auto last = text.find_last_not_of(ws);
  return text.substr(first, last - first + 1) == "null";
}

}  // namespace

Awareness::Awareness(ClientId self, Clock now) : self_(self), now_(std::move(now)) {}

Awareness::Entry* Awareness::find(ClientId client) {
  auto it = std::ranges::find(entries_, client, &Entry::client);
  return it == entries_.end() ? nullptr : &*it;
}

const Awareness::Entry* Awareness::find(ClientId client) const {
  auto it = std::ranges::find(entries_, client, &Entry::client);
  return it == entries_.end() ? nullptr : &*it;
}

Awareness::Entry& Awareness::get_or_add(ClientId client) {
  if (Entry* e = find(client)) return *e;
  entries_.push_back(Entry{.client = client});
  return entries_.back();
}

void Awareness::set_state(Entry& e, std::optional<std::string> state) {
  if (state && !e.state) e.order = next_order_++;
  e.state = std::move(state);
}

std::expected<AwarenessSummary, Error> Awareness::set_local_state(std::optional<std::string_view> state_json) {
  std::optional<std::string> state;
  if (state_json) {
    std::size_t bad = 0;
    if (!utf8::utf16_length(*state_json, &bad)) return std::unexpected(Error{ErrorKind::InvalidUtf8, bad});
    if (!is_json_text(*state_json)) return std::unexpected(Error{ErrorKind::InvalidJson, 0});
    if (!is_null_json(*state_json)) state = std::string(*state_json);
  }
  const bool known = find(self_) != nullptr;
  Entry& e = get_or_add(self_);
  std::optional<std::string> prev = e.state;
  e.meta = AwarenessMeta{.clock = known ? e.meta.clock + 1 : 1, .last_updated_ms = now()};
  set_state(e, std::move(state));

  AwarenessSummary out;
  if (!e.state) {
    out.update.removed.push_back(self_);
    out.change.removed.push_back(self_);
  } else if (!prev) {
    out.update.added.push_back(self_);
    out.change.added.push_back(self_);
  } else {
    out.update.updated.push_back(self_);
    if (*prev != *e.state) out.change.updated.push_back(self_);
  }
  return out;
}

std::optional<std::string> Awareness::local_state() const { return state(self_); }

std::optional<std::string> Awareness::state(ClientId client) const {
  const Entry* e = find(client);
  return e ? e->state : std::nullopt;
}

std::optional<AwarenessMeta> Awareness::meta(ClientId client) const {
  const Entry* e = find(client);
  if (!e) return std::nullopt;
  return e->meta;
}

std::vector<AwarenessState> Awareness::states() const {
  std::vector<const Entry*> present;
  for (const Entry& e : entries_)
    if (e.state) present.push_back(&e);
  std::ranges::sort(present, {}, &Entry::order);
  std::vector<AwarenessState> out;
  out.reserve(present.size());
  for (const Entry* e : present) out.push_back({e->client, *e->state});
  return out;
}

Bytes Awareness::encode_update(std::span<const ClientId> clients) const {
  AwarenessUpdate update;
  for (ClientId c : clients) {
    const Entry* e = find(c);
    if (!e) continue;
    update.entries.push_back({.client = c, .clock = e->meta.clock, .state_json = e->state ? *e->state : "null"});
  }
  return update.encode();
}

Bytes Awareness::encode_update_all() const {
  std::vector<ClientId> clients;
  for (const AwarenessState& s : states()) clients.push_back(s.client);
  return encode_update(clients);
}

std::expected<AwarenessSummary, Error> Awareness::apply_update(std::span<const std::uint8_t> bytes) {
  auto decoded = LUMIVALE_TRY(AwarenessUpdate::decode(bytes));
  const std::int64_t timestamp = now();
  AwarenessSummary out;
  for (AwarenessEntry& in : decoded.entries) {
    const bool is_null = is_null_json(in.state_json);
    Entry* existing = find(in.client);
    const bool had_meta = existing != nullptr;
    const std::uint64_t current = had_meta ? existing->meta.clock : 0;
    const bool has_state = had_meta && existing->state.has_value();
    if (!(current < in.clock || (current == in.clock && is_null && has_state))) continue;

    std::uint64_t clock = in.clock;
    Entry& e = get_or_add(in.client);
    std::optional<std::string> prev = e.state;
    if (is_null) {
      // A peer may not remove our own live state: keep it and announce it
      // again with a higher clock.
      if (in.client == self_ && e.state)
        ++clock;
      else
        set_state(e, std::nullopt);
    } else {
      set_state(e, std::move(in.state_json));
    }
    e.meta = AwarenessMeta{.clock = clock, .last_updated_ms = timestamp};

    if (!had_meta && !is_null) {
      out.update.added.push_back(in.client);
      out.change.added.push_back(in.client);
    } else if (had_meta && is_null) {
      out.update.removed.push_back(in.client);
      out.change.removed.push_back(in.client);
    } else if (!is_null) {
      out.update.updated.push_back(in.client);
      if (!prev || *prev != *e.state) out.change.updated.push_back(in.client);
    }
  }
  return out;
}

AwarenessSummary Awareness::remove_states(std::span<const ClientId> clients) {
  AwarenessSummary out;
  for (ClientId c : clients) {
    Entry* e = find(c);
    if (!e || !e->state) continue;
    set_state(*e, std::nullopt);
    if (c == self_) e->meta = AwarenessMeta{.clock = e->meta.clock + 1, .last_updated_ms = now()};
    out.update.removed.push_back(c);
    out.change.removed.push_back(c);
  }
  return out;
}

Awareness::OutdatedResult Awareness::check_outdated(std::int64_t now_ms) {
  OutdatedResult result;
  if (Entry* self = find(self_); self && self->state && now_ms - self->meta.last_updated_ms >= awareness_renew_ms) {
    self->meta = AwarenessMeta{.clock = self->meta.clock + 1, .last_updated_ms = now_ms};
    result.renewed = true;
  }
  for (Entry& e : entries_) {
    if (e.client == self_ || !e.state) continue;
    if (now_ms - e.meta.last_updated_ms >= awareness_outdated_ms) {
      set_state(e, std::nullopt);
      result.summary.update.removed.push_back(e.client);
      result.summary.change.removed.push_back(e.client);
    }
  }
  return result;
}

}  // namespace lumivale::ydoc
