// The shared document of one deck: the CRDT document that peers and the relay
// exchange, its named roots and the origins its transactions carry.
//
//   SharedDocument document = seed_document(deck);            // tree_writer.hpp
//   ydoc::MapRef meta = *root_map(document, roots::meta);
//   Deck again = read_document(document);                      // reader.hpp
//
// Everything runs on the thread that owns the document (the editor's UI thread).
#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string_view>

#include "lumivale/core/model/values.hpp"
#include "lumivale/ydoc/doc.hpp"

namespace lumivale::crdt {

// Names of the document's roots.
namespace roots {
inline constexpr std::string_view meta = "meta";
inline constexpr std::string_view theme = "theme";
inline constexpr std::string_view theme_revisions = "theme_revisions";
inline constexpr std::string_view templates = "templates";
inline constexpr std::string_view order = "order";
inline constexpr std::string_view slides = "slides";
inline constexpr std::string_view data_sources = "data_sources";
inline constexpr std::string_view data_source_order = "data_source_order";
inline constexpr std::string_view story_outline = "story_outline";
inline constexpr std::string_view bundle_bootstrap = "bundle_bootstrap";
}  // namespace roots

// Origins of the document's transactions; root creation carries none.
namespace origins {
inline constexpr std::string_view local = "local";
inline constexpr std::string_view remote = "remote";
inline constexpr std::string_view initial_history = "initial-history";
inline constexpr std::string_view upload_history = "upload-history";
inline constexpr std::string_view outline_seed = "outline-seed";
inline constexpr std::string_view data_sources_seed = "data-sources-seed";
inline constexpr std::string_view element_order_seed = "element-order-seed";
inline constexpr std::string_view data_refresh_preview = "data-refresh-preview";
}  // namespace origins

// The deck id read from a document whose "meta" holds no usable id. The deck
// is read again after every change, so the id is made once, at the first such
// read, and kept; copies of a `DeckIdFallback` share it.
class DeckIdFallback {
 public:
  DeckIdFallback() : id_(std::make_shared<std::optional<core::Ulid>>()) {}
  core::Ulid get() const;
  bool made() const noexcept { return id_->has_value(); }

 private:
  std::shared_ptr<std::optional<core::Ulid>> id_;
};

class SharedDocument {
 public:
  explicit SharedDocument(ydoc::DocOptions options = {}) : doc_(std::move(options)) {}

  ydoc::Doc& doc() noexcept { return doc_; }
  const ydoc::Doc& doc() const noexcept { return doc_; }
  const DeckIdFallback& fallback_deck_id() const noexcept { return fallback_; }

  // A separate document holding this one's whole state, for rehearsals and
  // previews; it reads the same fallback deck id as this one.
  [[nodiscard]] std::expected<SharedDocument, ydoc::Error> scratch_copy(ydoc::DocOptions options = {});
  // An empty document reading the same fallback deck id, for a state the caller applies itself.
  SharedDocument empty_scratch(ydoc::DocOptions options = {}) const;

 private:
  ydoc::Doc doc_;
  DeckIdFallback fallback_;
};

// Get or create a root; creating one writes nothing (no update, no undo step)
// and opens no transaction. `RootKindMismatch` when a peer made the name a
// root of the other kind.
[[nodiscard]] std::expected<ydoc::MapRef, ydoc::Error> root_map(SharedDocument& document, std::string_view name);
[[nodiscard]] std::expected<ydoc::ArrayRef, ydoc::Error> root_array(SharedDocument& document, std::string_view name);

// The roots the command applier is handed, in this order.
struct DocumentRoots {
  ydoc::MapRef meta;
  ydoc::MapRef theme;
  ydoc::MapRef theme_revisions;
  ydoc::ArrayRef order;
  ydoc::MapRef slides;
};

[[nodiscard]] std::expected<DocumentRoots, ydoc::Error> document_roots(SharedDocument& document);

// A write transaction with the "local" origin. Only a transaction the caller
// left open refuses one: that is a programming error and stops the process.
ydoc::WriteTxn open_local_write(SharedDocument& document);

}  // namespace lumivale::crdt
