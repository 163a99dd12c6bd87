// Writing a changed data-sources file and its bound slides together: when the
// user accepts a reviewed data refresh, and when the editor's own history steps
// to an entry with another data-sources file. Both rehearse the whole write on
// a scratch copy of the document (same client id, so the same items result),
// check the copy, and only then repeat the write on the real document in one
// "local" transaction that first verifies that nothing moved since the read.
//
// The data refresh code itself (reading and validating the file against a
// deck, the refresh engine, the canonical deck text) is reached through
// `DataRefreshServices`.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lumivale/core/bundle/asset_map.hpp"
#include "lumivale/core/commands/command.hpp"
#include "lumivale/core/model/data_source.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/element_hook.hpp"
#include "lumivale/crdt/data_sources.hpp"
#include "lumivale/crdt/document.hpp"
#include "lumivale/crdt/prepared_data_refresh.hpp"

namespace lumivale::crdt {

// A validated binding: its identifier and what it fills.
struct DataBinding {
  core::Ulid id;
  core::DataTarget target;
};

class DataRefreshServices {
 public:
  virtual ~DataRefreshServices() = default;
  // The bindings of the assets' data-sources file, validated against the deck; none when it fails.
  virtual std::optional<std::vector<DataBinding>> read_data_sources_entry(const core::Deck& deck,
                                                                          const core::AssetMap& assets) = 0;
  // The commands that apply the refresh to `deck`.
  [[nodiscard]] virtual std::expected<std::vector<core::Command>, DataRefreshError> compute_refresh_commands(
      const PreparedDataRefresh& refresh, const core::Deck& deck, const core::AssetMap& assets,
      core::ElementHook& hook) = 0;
  // The text two decks are compared by; none when the deck cannot be written.
  virtual std::optional<std::string> canonical_deck_json(const core::Deck& deck) = 0;
};

// What a binding's text needs written again: a text element or a text slot.
struct TextElementTarget {
  std::string slide;
  std::string element;
};
struct TextSlotTarget {
  std::string slide;
  std::string slot;
};
using BindingTextTarget = std::variant<std::monostate, TextElementTarget, TextSlotTarget>;

// One changed or new binding, ready to store.
struct BindingWrite {
  BindingTextTarget text_target;
  std::string id;
  std::string target_key;
  std::string binding_key;
  std::shared_ptr<const std::string> binding_bytes;
  std::string header_key;
  std::shared_ptr<const std::string> header_bytes;
  std::optional<std::string> order_entry;  // only for a binding new to the file
};

[[nodiscard]] std::expected<BindingTextTarget, DataSourceSyncError> binding_text_target(const MemberObject& binding);

// The writes that turn the current file into `new_bytes`. Without removals,
// a current binding missing from the new file is InvalidMetadata.
[[nodiscard]] std::expected<std::vector<BindingWrite>, DataSourceSyncError> diff_data_source_bindings(
    std::string_view generation, const DataSourceState& current, std::string_view new_bytes, bool allow_removals);

// Text targets written anew, then the commands, then the binding entries.
[[nodiscard]] std::expected<void, DataSourceSyncError> write_refresh_changes(ydoc::WriteTxn& txn,
                                                                             const DocumentRootHandles& handles,
                                                                             const std::vector<core::Command>& commands,
                                                                             const std::vector<BindingWrite>& writes,
                                                                             core::ElementHook& hook);

bool command_rewrites_target(const core::Command& command, const core::DataTarget& target);
// set_element_kind or set_slot_value carrying the target's current content.
[[nodiscard]] std::expected<core::Command, DataSourceSyncError> target_rewrite_command(
    const std::vector<core::Slide>& slides, const DataBinding& binding);
const DataBinding* find_binding_by_id(const std::vector<DataBinding>& bindings, std::string_view id);

// True when something was written.
[[nodiscard]] std::expected<bool, DataSourceSyncError> accept_data_refresh(
    SharedDocument& document, const DataSourceState& expected, const core::AssetMap& assets,
    const PreparedDataRefresh& refresh, core::ElementHook& hook, DataRefreshServices& services);
[[nodiscard]] std::expected<bool, DataSourceSyncError> accept_data_refresh_unmeasured(
    SharedDocument& document, const DataSourceState& expected, const core::AssetMap& assets,
    const PreparedDataRefresh& refresh, DataRefreshServices& services);

// `commands` turn the current deck into the history entry's deck; `entry_bytes`
// is the entry's data-sources file (none: no file).
[[nodiscard]] std::expected<void, DataSourceSyncError> apply_history_data_sources(
    SharedDocument& document, const DataSourceState& expected, const std::vector<core::Command>& commands,
    const std::optional<std::string>& entry_bytes, DataRefreshServices& services);

}  // namespace lumivale::crdt
