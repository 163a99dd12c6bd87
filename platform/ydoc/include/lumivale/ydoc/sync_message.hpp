// The messages of the Yjs sync protocol as y-protocols frames them.
//
// A message starts with a var uint tag: 0 sync (then a sync type and a buffer),
// 1 awareness (a buffer holding an awareness update), 2 auth (1 granted, or 0
// denied and a reason), 3 awareness query (nothing). Any other tag is followed
// by one buffer, kept uninterpreted. Payloads stay encoded: decode them with
// `StateVector::decode_v1`, `decode_update_v1` or `AwarenessUpdate::decode`.
//
//   Bytes wire = encode_message(SyncUpdate{update});     // 00 02 <len> <update>
//   auto message = decode_message(wire);
//   if (auto* step1 = std::get_if<SyncStep1>(&*message)) ...
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "lumivale/ydoc/any.hpp"
#include "lumivale/ydoc/error.hpp"

namespace lumivale::ydoc {

/// Sync type 0: the sender's state vector; the answer is a step 2.
struct SyncStep1 {
  Bytes state_vector;
  friend bool operator==(const SyncStep1&, const SyncStep1&) = default;
};

/// Sync type 1: the update answering a step 1.
struct SyncStep2 {
  Bytes update;
  friend bool operator==(const SyncStep2&, const SyncStep2&) = default;
};

/// Sync type 2: an update made by the sender.
struct SyncUpdate {
  Bytes update;
  friend bool operator==(const SyncUpdate&, const SyncUpdate&) = default;
};

struct AwarenessMessage {
  Bytes update;
  friend bool operator==(const AwarenessMessage&, const AwarenessMessage&) = default;
};

struct AuthMessage {
  std::optional<std::string> denied_reason;  ///< none: permission granted
  friend bool operator==(const AuthMessage&, const AuthMessage&) = default;
};

struct QueryAwarenessMessage {
  friend bool operator==(const QueryAwarenessMessage&, const QueryAwarenessMessage&) = default;
};

/// A tag this protocol does not define (4 and above) with its buffer.
struct OtherMessage {
  std::uint64_t tag = 0;
  Bytes payload;
  friend bool operator==(const OtherMessage&, const OtherMessage&) = default;
};

using Message =
    std::variant<SyncStep1, SyncStep2, SyncUpdate, AwarenessMessage, AuthMessage, QueryAwarenessMessage, OtherMessage>;

Bytes encode_message(const Message& message);
/// Refuses an unknown sync type or permission, a truncated buffer and trailing bytes.
[[nodiscard]] std::expected<Message, Error> decode_message(std::span<const std::uint8_t> bytes);

}  // namespace lumivale::ydoc
