#include "lumivale/editor/review/data_operations.hpp"

#include <utility>

#include "lumivale/core/model/json/deck_json_calls.hpp"
#include "lumivale/editor/review/patches.hpp"

namespace lumivale::editor {
namespace {

DataOperationError sort_register_error(const crdt::DataSourceSyncError& error) {
  using SyncKind = crdt::DataSourceSyncError::Kind;
  switch (error.kind) {
    case SyncKind::SourceChanged:
      return {DataOperationError::Kind::Stale, {}};
    case SyncKind::Refresh:
      return {DataOperationError::Kind::Refresh, error.display()};
    default:
      return {DataOperationError::Kind::Source, error.display()};
  }
}

DataOperationError sort_operation_error(const ProtectedReviewError& error) {
  if (error.is<review_error::StaleSource>()) return {DataOperationError::Kind::Stale, {}};
  if (error.is<review_error::Busy>()) return {DataOperationError::Kind::Busy, {}};
  return {DataOperationError::Kind::Refresh, error.display()};
}

template <class T, class Operation>
std::expected<DataOperationResult<T>, DataOperationError> run_data_operation(EditorState& state, Operation operation) {
  auto snapshot = LUMIVALE_TRY(data_sources_ready(state));
  ReviewServices& services = review_services(state);
  auto result = state.text_measurer.lend(
      state.assets, [&](core::ElementHook& hook) { return operation(services, state.deck, state.assets, hook); });
  if (!result) return std::unexpected(sort_operation_error(result.error()));
  return DataOperationResult<T>{std::move(*result), std::move(snapshot)};
}

}  // namespace

std::expected<DataSourcesSnapshot, DataOperationError> capture_data_sources_snapshot(EditorState& state) {
  auto read = state.document->doc().read();
  if (!read) return std::unexpected(DataOperationError{DataOperationError::Kind::Source, read.error().display()});
  const std::uint64_t generation = state.deck_generation;
  auto register_state = crdt::materialize_data_sources(*read);
  if (!register_state) return std::unexpected(sort_register_error(register_state.error()));
  auto update = std::make_shared<const ydoc::Bytes>(read->encode_state_as_update_v1());
  const std::size_t length = update->size();
  return DataSourcesSnapshot{std::move(*register_state), std::move(update), length, generation};
}

std::expected<DataSourcesSnapshot, DataOperationError> data_sources_ready(EditorState& state) {
  if (interaction_busy(state)) return std::unexpected(DataOperationError{DataOperationError::Kind::Busy, {}});
  auto snapshot = LUMIVALE_TRY(capture_data_sources_snapshot(state));
  const crdt::DataSourceState& held = snapshot.register_state;
  if (held.uninitialized()) {
    const crdt::DataSourceSyncError error{crdt::DataSourceSyncError::Kind::NotInitialized};
    return std::unexpected(DataOperationError{DataOperationError::Kind::Source, error.display()});
  }
  const auto entry = state.assets.find(crdt::data_sources_asset_path);
  const bool ready =
      held.empty() ? entry == state.assets.end() : entry != state.assets.end() && entry->second == *held.bytes();
  if (!ready) return std::unexpected(DataOperationError{DataOperationError::Kind::Stale, {}});
  return snapshot;
}

std::expected<DataOperationResult<PatchReview>, DataOperationError> prepare_copy_review(
    EditorState& state, const CopyReviewRequest& request) {
  return run_data_operation<PatchReview>(
      state, [&](ReviewServices& services, const core::Deck& deck, const core::AssetMap& assets,
                 core::ElementHook& hook) { return services.review_copy_as_patch(deck, assets, request, hook); });
}

std::expected<DataOperationResult<crdt::PreparedDataRefresh>, DataOperationError> prepare_source_refresh(
    EditorState& state, const SourceRefreshRequest& request) {
  return run_data_operation<crdt::PreparedDataRefresh>(
      state, [&](ReviewServices& services, const core::Deck& deck, const core::AssetMap& assets,
                 core::ElementHook& hook) { return services.refresh_source_from_input(deck, assets, request, hook); });
}

std::expected<DataOperationResult<crdt::PreparedDataRefresh>, DataOperationError> prepare_import_refresh(
    EditorState& state, const ImportRefreshRequest& request) {
  return run_data_operation<crdt::PreparedDataRefresh>(
      state, [&](ReviewServices& services, const core::Deck& deck, const core::AssetMap& assets,
                 core::ElementHook& hook) { return services.refresh_with_import(deck, assets, request, hook); });
}

std::string deck_to_json_text(const core::Deck& deck) { return core::deck_to_text(deck); }

}  // namespace lumivale::editor
