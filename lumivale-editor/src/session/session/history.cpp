#include "lumivale/editor/session/history.hpp"

#include "lumivale/crdt/document.hpp"

namespace lumivale::editor {

// Every service refuses until real ones are installed: a step of the editor's
// own history is then refused whole and nothing is lost.

std::optional<core::Deck> HistoryServices::merge_decks_three_way(const core::Deck&, const core::Deck&,
                                                                 const core::Deck&) {
  return std::nullopt;
}

bool HistoryServices::merge_asset_three_way(const core::AssetMap&, const core::AssetMap&, core::AssetMap&,
                                            std::string_view) {
  return false;
}

bool HistoryServices::merge_data_sources_three_way(const DeckSnapshot&, const DeckSnapshot&, const core::Deck&,
                                                   core::AssetMap&) {
  return false;
}

std::optional<ydoc::Bytes> HistoryServices::document_update_for(crdt::SharedDocument&, const core::AssetMap&,
                                                                const core::Deck&, const DeckSnapshot&) {
  return std::nullopt;
}

std::optional<crdt::SharedDocument> HistoryServices::fork_document(crdt::SharedDocument&, bool) { return std::nullopt; }

std::optional<DeckSnapshot> HistoryServices::state_at_snapshot(const ydoc::ReadTxn&, const EditorState&,
                                                               const core::TemplateStore&, const ydoc::Snapshot&) {
  return std::nullopt;
}

DataSourceSeam& HistoryServices::data_source_seam() {
  static DataSourceSeam refusing;
  return refusing;
}

// The data sources' reader and refresh are not there yet.

std::optional<json::Value> DataSourceSeam::data_sources_value(const core::Deck&, const core::AssetMap&) {
  return std::nullopt;
}

bool DataSourceSeam::apply_refresh(crdt::SharedDocument&, const core::Deck&, const core::AssetMap&,
                                   const HistoryState&) {
  return false;
}

bool DataSourceSeam::apply_commands_with_data_sources(crdt::SharedDocument&, const std::vector<core::Command>&,
                                                      const std::optional<std::string>&) {
  return false;
}

}  // namespace lumivale::editor
