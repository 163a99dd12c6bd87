// The awareness state machine of y-protocols: every known client's presence
// state (a JSON text) with its awareness clock and the time it was last renewed.
//
// No timers run here: time comes from a settable `now` callback (milliseconds),
// and `check_outdated(now_ms)` applies the expiry rule when the owner asks.
// Our own first published state carries clock 1 (y-protocols publishes `{}` at
// clock 0 first); until `set_local_state` is called there is no local state.
//
//   Awareness aw{7, [&] { return now_ms; }};
//   aw.set_local_state(R"({"n":"a"})");
//   Bytes wire = aw.encode_update({7});
//   auto changes = other.apply_update(wire);
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/ydoc/any.hpp"
#include "lumivale/ydoc/error.hpp"
#include "lumivale/ydoc/id.hpp"

namespace lumivale::ydoc {

/// A remote state not renewed for this long is dropped.
inline constexpr std::int64_t awareness_outdated_ms = 30000;
/// Our own state is renewed (clock bumped) when it is this old.
inline constexpr std::int64_t awareness_renew_ms = awareness_outdated_ms / 2;

/// Which clients a change touched, in the order the entries were met.
struct AwarenessChanges {
  std::vector<ClientId> added;
  std::vector<ClientId> updated;
  std::vector<ClientId> removed;
  bool empty() const { return added.empty() && updated.empty() && removed.empty(); }
  friend bool operator==(const AwarenessChanges&, const AwarenessChanges&) = default;
};

/// What one operation did. `change` lists only real changes (an update whose
/// state text is unchanged is left out); `update` lists every accepted entry,
/// as y-protocols' "update" event does (what a peer should re-broadcast).
struct AwarenessSummary {
  AwarenessChanges change;
  AwarenessChanges update;
  friend bool operator==(const AwarenessSummary&, const AwarenessSummary&) = default;
};

struct AwarenessMeta {
  std::uint64_t clock = 0;
  std::int64_t last_updated_ms = 0;
  friend bool operator==(const AwarenessMeta&, const AwarenessMeta&) = default;
};

struct AwarenessState {
  ClientId client = 0;
  std::string state_json;
  friend bool operator==(const AwarenessState&, const AwarenessState&) = default;
};

class Awareness {
 public:
  using Clock = std::function<std::int64_t()>;

  /// `now` gives the current time in milliseconds; without one, time stays 0
  /// unless passed explicitly.
  explicit Awareness(ClientId self, Clock now = {});

  ClientId client_id() const noexcept { return self_; }

  /// Sets our own state (a JSON text; `std::nullopt` or the text `null`
  /// removes it). The clock goes to 1 the first time, then up by one.
  /// Refuses a text that is not JSON (InvalidJson) or not UTF-8 (InvalidUtf8).
  [[nodiscard]] std::expected<AwarenessSummary, Error> set_local_state(std::optional<std::string_view> state_json);
  std::optional<std::string> local_state() const;

  /// Present states, in the order clients were first met (a JS `Map`'s order:
  /// a removed and re-added client goes to the end).
  std::vector<AwarenessState> states() const;
  std::optional<std::string> state(ClientId client) const;
  /// Clock and last renewal of every client ever met, present or removed.
  std::optional<AwarenessMeta> meta(ClientId client) const;

  /// The awareness update carrying `clients` (each must have meta; a client
  /// without a state is written as `null`). Unknown clients are skipped.
  Bytes encode_update(std::span<const ClientId> clients) const;
  Bytes encode_update(std::initializer_list<ClientId> clients) const {
    return encode_update(std::span<const ClientId>(clients.begin(), clients.size()));
  }
  /// Every present state.
  Bytes encode_update_all() const;

  /// Applies a received update with y-protocols' clock rules. A malformed
  /// update changes nothing and returns its decoding error.
  [[nodiscard]] std::expected<AwarenessSummary, Error> apply_update(std::span<const std::uint8_t> bytes);

  /// Removes the given clients' states; our own gets its clock bumped.
  AwarenessSummary remove_states(std::span<const ClientId> clients);

  /// The timer rule: renews our own state if it is at least 15 s old, and
  /// removes remote states not renewed for 30 s. `renewed` says whether our
  /// clock was bumped (the caller should then broadcast our state).
  struct OutdatedResult {
    bool renewed = false;
    AwarenessSummary summary;  ///< of the removal
  };
  [[nodiscard]] OutdatedResult check_outdated(std::int64_t now_ms);
  [[nodiscard]] OutdatedResult check_outdated() { return check_outdated(now()); }

 private:
  struct Entry {
    ClientId client = 0;
    AwarenessMeta meta;
    std::optional<std::string> state;  ///< nullopt: not present
    std::uint64_t order = 0;           ///< insertion position into the states map
  };
  std::int64_t now() const { return now_ ? now_() : 0; }
  Entry* find(ClientId client);
  const Entry* find(ClientId client) const;
  Entry& get_or_add(ClientId client);
  void set_state(Entry& e, std::optional<std::string> state);

  ClientId self_;
  Clock now_;
  std::vector<Entry> entries_;
  std::uint64_t next_order_ = 0;
};

}  // namespace lumivale::ydoc
