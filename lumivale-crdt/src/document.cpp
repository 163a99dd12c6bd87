#include "lumivale/crdt/document.hpp"

#include <cstdio>
#include <cstdlib>

#include "lumivale/base/try.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::crdt {

core::Ulid DeckIdFallback::get() const {
  if (!id_->has_value()) *id_ = ulid::generate();
  return **id_;
}

std::expected<SharedDocument, ydoc::Error> SharedDocument::scratch_copy(ydoc::DocOptions options) {
  ydoc::Bytes state;
  {
    auto txn = doc_.read();
    if (!txn) return std::unexpected(txn.error());
    state = txn->encode_state_as_update_v1();
  }
  SharedDocument copy(std::move(options));
  if (auto applied = copy.doc_.apply_update_v1(state); !applied) return std::unexpected(applied.error());
  copy.fallback_ = fallback_;
  return copy;
}

SharedDocument SharedDocument::empty_scratch(ydoc::DocOptions options) const {
  SharedDocument copy(std::move(options));
  copy.fallback_ = fallback_;
  return copy;
}

std::expected<ydoc::MapRef, ydoc::Error> root_map(SharedDocument& document, std::string_view name) {
  return document.doc().root_map(name);
}

std::expected<ydoc::ArrayRef, ydoc::Error> root_array(SharedDocument& document, std::string_view name) {
  return document.doc().root_array(name);
}

std::expected<DocumentRoots, ydoc::Error> document_roots(SharedDocument& document) {
  ydoc::MapRef meta = LUMIVALE_TRY(root_map(document, roots::meta));
  ydoc::MapRef theme = LUMIVALE_TRY(root_map(document, roots::theme));
  ydoc::MapRef revisions = LUMIVALE_TRY(root_map(document, roots::theme_revisions));
  ydoc::ArrayRef order = LUMIVALE_TRY(root_array(document, roots::order));
  ydoc::MapRef slides = LUMIVALE_TRY(root_map(document, roots::slides));
  return DocumentRoots{std::move(meta), std::move(theme), std::move(revisions), std::move(order), std::move(slides)};
}

ydoc::WriteTxn open_local_write(SharedDocument& document) {
  auto txn = document.doc().write(ydoc::Origin(origins::local));
  if (!txn) {
    std::fprintf(stderr, "shared document write refused: %s\n", txn.error().display().c_str());
    std::abort();
  }
  return std::move(*txn);
}

}  // namespace lumivale::crdt
