// The data services of the review screens: each first makes sure the editor
// is idle and that the document's data sources register agrees with the
// bundle's data-sources file, then runs its data operation with the editor's
// deck, assets and text measurer, and hands back the result with the data
// sources state it checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <utility>

#include "lumivale/crdt/data_sources.hpp"
#include "lumivale/editor/review/review_services.hpp"
#include "lumivale/editor/session/state.hpp"

namespace lumivale::editor {

struct DataOperationError {
  enum class Kind : std::uint8_t { Busy, Stale, Refresh, Source };
  Kind kind = Kind::Source;
  std::string message;  // Refresh and Source: the error's text
  friend bool operator==(const DataOperationError&, const DataOperationError&) = default;
};

// The data sources register and the whole document, taken in one read.
struct DataSourcesSnapshot {
  crdt::DataSourceState register_state;
  std::shared_ptr<const ydoc::Bytes> update;  // v1, from an empty state vector
  std::size_t length = 0;
  std::uint64_t generation = 0;
};

[[nodiscard]] std::expected<DataSourcesSnapshot, DataOperationError> capture_data_sources_snapshot(EditorState& state);
// Busy, the capture's failure, or the register against the bundle's file.
[[nodiscard]] std::expected<DataSourcesSnapshot, DataOperationError> data_sources_ready(EditorState& state);

template <class T>
struct DataOperationResult {
  T result;
  DataSourcesSnapshot snapshot;
};

[[nodiscard]] std::expected<DataOperationResult<PatchReview>, DataOperationError> prepare_copy_review(
    EditorState& state, const CopyReviewRequest& request);
[[nodiscard]] std::expected<DataOperationResult<crdt::PreparedDataRefresh>, DataOperationError> prepare_source_refresh(
    EditorState& state, const SourceRefreshRequest& request);
[[nodiscard]] std::expected<DataOperationResult<crdt::PreparedDataRefresh>, DataOperationError> prepare_import_refresh(
    EditorState& state, const ImportRefreshRequest& request);

// The deck's compact JSON text.
std::string deck_to_json_text(const core::Deck& deck);

}  // namespace lumivale::editor
