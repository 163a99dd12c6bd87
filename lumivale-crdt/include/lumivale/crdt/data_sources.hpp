// The deck's data-sources file ("assets/.lumivale/data-sources.json") inside
// the shared document. It is not one opaque value: root map "data_sources"
// holds the file as seeded ("base") plus one entry per binding written since,
// keyed by the base's generation G (NUL is one zero byte):
//
//   "base"                            map {"generation": G, "bytes": buffer or null}
//   "header" NUL G                    the file without "bindings", in member form
//   "binding" NUL G NUL id            one binding in member form
//   "target" NUL G NUL identity       the id of the binding owning that target ("" for none)
//   "history-representation" NUL G   exact file bytes of a history step, or null
//
// and root array "data_source_order" holds [G, id] texts in the order new
// bindings were added. Peers changing different bindings so merge without
// conflict; the file is computed back (materialised) whenever it is needed.
//
// Member form of a JSON object: members sorted by key (byte order), no white
// space between them, each value exactly as it was read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "lumivale/core/bundle/asset_map.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/crdt/document.hpp"
#include "lumivale/json/raw.hpp"
#include "lumivale/ydoc/doc.hpp"

namespace lumivale::crdt {

inline constexpr std::string_view data_sources_asset_path = "assets/.lumivale/data-sources.json";
// The base, a seeded file, a file copied into the bundle.
inline constexpr std::size_t data_sources_stored_limit = 67'108'864;
// One header or binding entry, a file split or joined.
inline constexpr std::size_t data_sources_entry_limit = 16'777'216;
inline constexpr std::size_t data_sources_binding_limit = 128;

// A failure of the data refresh code, shown as it is.
struct DataRefreshError {
  std::string message;
  const std::string& display() const noexcept { return message; }
  friend bool operator==(const DataRefreshError&, const DataRefreshError&) = default;
};

struct DataSourceSyncError {
  enum class Kind : std::uint8_t {
    NotInitialized,
    SourceChanged,
    UnsupportedState,
    TooLarge,
    InvalidMetadata,
    PreviewMismatch,
    Refresh,
  };
  Kind kind = Kind::UnsupportedState;
  std::size_t limit = 0;     // TooLarge only
  DataRefreshError refresh;  // Refresh only

  std::string display() const;
  friend bool operator==(const DataSourceSyncError&, const DataSourceSyncError&) = default;
};

// The file as the document holds it: no base yet, no file, or its bytes
// (shared, never changed in place).
struct DataSourceState {
  struct Uninitialized {
    friend bool operator==(Uninitialized, Uninitialized) = default;
  };
  struct Empty {
    friend bool operator==(Empty, Empty) = default;
  };
  using Bytes = std::shared_ptr<const std::string>;
  std::variant<Uninitialized, Empty, Bytes> value;

  static DataSourceState of_bytes(std::string bytes) { return {std::make_shared<const std::string>(std::move(bytes))}; }
  bool uninitialized() const noexcept { return std::holds_alternative<Uninitialized>(value); }
  bool empty() const noexcept { return std::holds_alternative<Empty>(value); }
  const std::string* bytes() const noexcept;
  // Same kind and, for bytes, equal byte for byte.
  friend bool operator==(const DataSourceState& a, const DataSourceState& b);
};

// A JSON object whose member values stay as read.
using MemberObject = json::RawJsonMap;

struct DataSourceBinding {
  std::string id;  // canonical identifier text
  MemberObject object;
};

// A file split into its header (every member but "bindings") and its bindings in file order.
struct DataSourceEntries {
  MemberObject header;
  std::vector<DataSourceBinding> bindings;
};

struct DataSourceBase {
  std::string generation;
  DataSourceState state;  // Empty or Bytes
};

std::string member_form(const MemberObject& object);

[[nodiscard]] std::expected<DataSourceEntries, DataSourceSyncError> split_data_sources_file(std::string_view bytes);
[[nodiscard]] std::expected<std::string, DataSourceSyncError> join_data_sources_file(const DataSourceEntries& entries);
// The canonical text of the binding object's "id".
[[nodiscard]] std::expected<std::string, DataSourceSyncError> binding_id(const MemberObject& binding);

// ["element",slide,element] or ["slot",slide,slot] of a binding's "target".
[[nodiscard]] std::expected<std::string, DataSourceSyncError> target_identity_json(const MemberObject& binding);
[[nodiscard]] std::expected<std::string, DataSourceSyncError> binding_target_key(std::string_view generation,
                                                                                 const MemberObject& binding);
std::string header_key(std::string_view generation);
std::string binding_key_prefix(std::string_view generation);
std::string binding_key(std::string_view generation, std::string_view id);
std::string history_representation_key(std::string_view generation);
// The compact [G, id] text of "data_source_order".
std::string order_entry(std::string_view generation, std::string_view id);
std::string seed_generation(const std::string* bytes);

// None when "base" is missing.
[[nodiscard]] std::expected<std::optional<DataSourceBase>, DataSourceSyncError> read_data_source_base(
    const ydoc::ReadTxn& txn, const ydoc::MapRef& data_sources);
[[nodiscard]] std::expected<DataSourceState, DataSourceSyncError> materialize_data_sources(const ydoc::ReadTxn& txn);
[[nodiscard]] std::expected<DataSourceState, DataSourceSyncError> read_data_source_state(SharedDocument& document);

// Creates the base from the bundle when the document has none. Origin "data-sources-seed".
[[nodiscard]] std::expected<void, DataSourceSyncError> seed_data_sources(SharedDocument& document,
                                                                         const core::AssetMap& assets);
[[nodiscard]] std::expected<void, DataSourceSyncError> apply_data_source_state_to_assets(const DataSourceState& state,
                                                                                         core::AssetMap& assets);
[[nodiscard]] std::expected<void, DataSourceSyncError> copy_data_sources_to_bundle(SharedDocument& document,
                                                                                   core::AssetMap& assets);
// NotInitialized when the document's side is uninitialized, SourceChanged when they differ.
[[nodiscard]] std::expected<void, DataSourceSyncError> compare_data_source_states(const DataSourceState& document_state,
                                                                                  const DataSourceState& expected);

// What the command writer and the binding writes need, got or created
// before a write transaction opens.
struct DocumentRootHandles {
  DocumentRoots roots;
  ydoc::MapRef data_sources;
  ydoc::ArrayRef data_source_order;
};
[[nodiscard]] std::expected<DocumentRootHandles, DataSourceSyncError> document_root_handles(SharedDocument& document);

}  // namespace lumivale::crdt
