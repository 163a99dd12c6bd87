// Every `Command` written into the shared document as one change: one local
// transaction per command (a whole batch included), and in it only the map
// keys, array items and shared texts the command touches, or the elements of
// the slides whose template has to be instantiated again.
//
//   if (auto refused = apply_command_to_document(document, command, fitter); !refused) ...
//
// The document does not validate commands: a target it lacks makes the
// command, or the affected step, write nothing. A command is refused as a
// whole only when it holds a number that is not finite, which its JSON text
// would carry as null and no reader would accept.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/commands/command.hpp"
#include "lumivale/core/model/element_hook.hpp"
#include "lumivale/crdt/document.hpp"
#include "lumivale/ydoc/doc.hpp"

namespace lumivale::crdt {

struct NonFiniteNumber {
  std::string place;  // "insert_element element", "move_element dx", ...
  // "command holds a number that is not finite: <place>"
  std::string display() const;
  friend bool operator==(const NonFiniteNumber&, const NonFiniteNumber&) = default;
};

// The first place of the command (nested batches included) holding NaN or an infinity.
std::optional<NonFiniteNumber> find_non_finite_number(const core::Command& command);

// Gets the five roots (outside the transaction, without origin), then writes
// the command in one transaction with the origin "local".
[[nodiscard]] std::expected<void, NonFiniteNumber> apply_command_to_document(SharedDocument& document,
                                                                             const core::Command& command,
                                                                             core::ElementHook& hook);
// The same with the hook that does nothing.
[[nodiscard]] std::expected<void, NonFiniteNumber> apply_command_to_document_plain(SharedDocument& document,
                                                                                   const core::Command& command);
// Within the caller's transaction; a batch writes its commands in order.
[[nodiscard]] std::expected<void, NonFiniteNumber> apply_command_in_transaction(ydoc::WriteTxn& txn,
                                                                                const DocumentRoots& roots,
                                                                                const core::Command& command,
                                                                                core::ElementHook& hook);

// Lookups; each is none when the key is missing or holds another kind of value.
std::optional<ydoc::MapRef> slide_map(const ydoc::ReadTxn& txn, const ydoc::MapRef& slides, std::string_view id);
std::optional<ydoc::ArrayRef> slide_elements_array(const ydoc::ReadTxn& txn, const ydoc::MapRef& slides,
                                                   std::string_view id);
std::optional<ydoc::MapRef> slide_template_map(const ydoc::ReadTxn& txn, const ydoc::MapRef& slide);
std::optional<ydoc::MapRef> slide_slots_map(const ydoc::ReadTxn& txn, const ydoc::MapRef& slides, std::string_view id);
std::optional<ydoc::MapRef> slide_overrides_map(const ydoc::ReadTxn& txn, const ydoc::MapRef& slides,
                                                std::string_view id);
std::optional<ydoc::MapRef> element_map_at(const ydoc::ReadTxn& txn, const ydoc::ArrayRef& array, std::size_t index);
std::optional<ydoc::MapRef> find_element_map(const ydoc::ReadTxn& txn, const ydoc::ArrayRef& elements,
                                             std::string_view element_id);
std::optional<std::string> element_template_key(const ydoc::ReadTxn& txn, const ydoc::MapRef& slides,
                                                std::string_view slide_id, std::string_view element_id);
// The index of the first text item of "order" equal to the id.
std::optional<std::size_t> find_slide_in_order(const ydoc::ReadTxn& txn, const ydoc::ArrayRef& order,
                                               std::string_view slide_id);
std::vector<std::string> order_slide_ids(const ydoc::ReadTxn& txn, const ydoc::ArrayRef& order);

// The whole list under "value".
void write_theme_revisions(ydoc::WriteTxn& txn, const ydoc::MapRef& theme_revisions,
                           const std::vector<core::ThemeSnapshot>& revisions);
// Whether a slide listed in "order" has a binding pinning exactly these ids.
bool theme_revision_referenced(const ydoc::ReadTxn& txn, const DocumentRoots& roots, std::string_view theme_id,
                               std::string_view revision_id);

}  // namespace lumivale::crdt
