// The error value of every ydoc operation that can fail.
//
// Decoders and document operations return `std::expected<T, Error>`; nothing
// in this library throws. An error names what was wrong (`kind`), for decoding
// errors the byte offset in the decoded input where reading stood, and for some
// kinds the offending number (a tag, a client id, an index). `display()` is the
// text for people, `debug()` adds the kind's name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumivale::ydoc {

enum class ErrorKind : std::uint8_t {
  UnexpectedEnd,       ///< the input ends inside a value
  IntegerOutOfRange,   ///< an integer above 2^53 - 1, which a JavaScript peer cannot read exactly
  InvalidUtf8,         ///< a text that is not well-formed UTF-8
  InvalidJson,         ///< a JSON text (embed, format, legacy JSON, awareness state) that does not parse
  UnknownAnyTag,       ///< `value` is a value tag outside 116..127
  NestingTooDeep,      ///< Any arrays and objects nested deeper than `max_nesting_depth`
  UnknownContentRef,   ///< `value` is a struct kind outside 0..10
  UnknownTypeRef,      ///< `value` is a shared type kind outside 0..6
  InvalidParentInfo,   ///< `value` is a parent marker other than 0 (item id) or 1 (root name)
  EmptyStruct,         ///< a struct or content of length 0
  ClockOverflow,       ///< clocks of client `value` pass 2^53 - 1
  DuplicateClient,     ///< client `value` has two struct sections in one update
  EmptyClientSection,  ///< client `value` has a struct section with no structs
  UnknownSyncStep,     ///< `value` is a sync message type other than 0, 1, 2
  UnknownPermission,   ///< `value` is an auth permission other than 0 (denied), 1 (granted)
  TrailingBytes,       ///< bytes follow the end of the decoded value
  // Document operations (no byte offset).
  InvalidReference,   ///< an item of client `value` names a later clock of its own client
  TransactionBusy,    ///< a write transaction is open (or, for writers, any transaction)
  TransactionClosed,  ///< the transaction was committed or moved from
  RootKindMismatch,   ///< the root exists with another kind
  ForeignHandle,      ///< a handle of another document
  TypeDeleted,        ///< the shared type was deleted and garbage collected
  IndexOutOfRange,    ///< `value` is an index or range end past the live length
  GcEnabled,          ///< a past state was asked of a document that collects garbage
};

struct Error {
  ErrorKind kind = ErrorKind::UnexpectedEnd;
  std::size_t offset = 0;   ///< byte position in the decoded input
  std::uint64_t value = 0;  ///< the offending number, for the kinds that name one

  /// "unknown shared type kind 9 at byte 14".
  std::string display() const;
  /// "UnknownTypeRef: unknown shared type kind 9 at byte 14".
  std::string debug() const;

  friend bool operator==(const Error&, const Error&) = default;
};

std::string_view error_kind_name(ErrorKind kind) noexcept;

}  // namespace lumivale::ydoc
