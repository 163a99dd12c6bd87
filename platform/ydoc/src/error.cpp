#include "lumivale/ydoc/error.hpp"

#include <fmt/format.h>

namespace lumivale::ydoc {

std::string_view error_kind_name(ErrorKind kind) noexcept {
  switch (kind) {
    case ErrorKind::UnexpectedEnd:
      return "UnexpectedEnd";
    case ErrorKind::IntegerOutOfRange:
      return "IntegerOutOfRange";
    case ErrorKind::InvalidUtf8:
      return "InvalidUtf8";
    case ErrorKind::InvalidJson:
      return "InvalidJson";
    case ErrorKind::UnknownAnyTag:
      return "UnknownAnyTag";
    case ErrorKind::NestingTooDeep:
      return "NestingTooDeep";
    case ErrorKind::UnknownContentRef:
      return "UnknownContentRef";
    case ErrorKind::UnknownTypeRef:
      return "UnknownTypeRef";
    case ErrorKind::InvalidParentInfo:
      return "InvalidParentInfo";
    case ErrorKind::EmptyStruct:
      return "EmptyStruct";
    case ErrorKind::ClockOverflow:
      return "ClockOverflow";
    case ErrorKind::DuplicateClient:
      return "DuplicateClient";
    case ErrorKind::EmptyClientSection:
      return "EmptyClientSection";
    case ErrorKind::UnknownSyncStep:
      return "UnknownSyncStep";
    case ErrorKind::UnknownPermission:
      return "UnknownPermission";
    case ErrorKind::TrailingBytes:
      return "TrailingBytes";
    case ErrorKind::InvalidReference:
      return "InvalidReference";
    case ErrorKind::TransactionBusy:
      return "TransactionBusy";
    case ErrorKind::TransactionClosed:
      return "TransactionClosed";
    case ErrorKind::RootKindMismatch:
      return "RootKindMismatch";
    case ErrorKind::ForeignHandle:
      return "ForeignHandle";
    case ErrorKind::TypeDeleted:
      return "TypeDeleted";
    case ErrorKind::IndexOutOfRange:
      return "IndexOutOfRange";
    case ErrorKind::GcEnabled:
      return "GcEnabled";
  }
  return "Unknown";
}

std::string Error::display() const {
  const auto at = [&](std::string_view what) { return fmt::format("{} at byte {}", what, offset); };
  switch (kind) {
    case ErrorKind::UnexpectedEnd:
      return at("data ends too early");
    case ErrorKind::IntegerOutOfRange:
      return at("integer larger than 2^53 - 1");
    case ErrorKind::InvalidUtf8:
      return at("text is not valid UTF-8");
    case ErrorKind::InvalidJson:
      return at("text is not valid JSON");
    case ErrorKind::UnknownAnyTag:
      return at(fmt::format("unknown value tag {}", value));
    case ErrorKind::NestingTooDeep:
      return at("values nested too deeply");
    case ErrorKind::UnknownContentRef:
      return at(fmt::format("unknown struct kind {}", value));
    case ErrorKind::UnknownTypeRef:
      return at(fmt::format("unknown shared type kind {}", value));
    case ErrorKind::InvalidParentInfo:
      return at(fmt::format("invalid parent marker {}", value));
    case ErrorKind::EmptyStruct:
      return at("struct of length 0");
    case ErrorKind::ClockOverflow:
      return at(fmt::format("clocks of client {} pass 2^53 - 1", value));
    case ErrorKind::DuplicateClient:
      return at(fmt::format("second section of client {}", value));
    case ErrorKind::EmptyClientSection:
      return at(fmt::format("client {} has an empty section", value));
    case ErrorKind::UnknownSyncStep:
      return at(fmt::format("unknown sync message type {}", value));
    case ErrorKind::UnknownPermission:
      return at(fmt::format("unknown permission {}", value));
    case ErrorKind::TrailingBytes:
      return at("unexpected data after the end");
    case ErrorKind::InvalidReference:
      return fmt::format("an item of client {} names a later clock of its own client", value);
    case ErrorKind::TransactionBusy:
      return "the document is busy with another transaction";
    case ErrorKind::TransactionClosed:
      return "the transaction is no longer open";
    case ErrorKind::RootKindMismatch:
      return "the root exists with another kind";
    case ErrorKind::ForeignHandle:
      return "the shared type belongs to another document";
    case ErrorKind::TypeDeleted:
      return "the shared type was deleted";
    case ErrorKind::IndexOutOfRange:
      return fmt::format("index {} is past the end", value);
    case ErrorKind::GcEnabled:
      return "garbage collection must be off to rebuild a past state";
  }
  return at("unknown error");
}

std::string Error::debug() const { return fmt::format("{}: {}", error_kind_name(kind), display()); }

}  // namespace lumivale::ydoc
