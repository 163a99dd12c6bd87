#include "lumivale/crdt/outline_register.hpp"

#include <utility>

#include "lumivale/base/try.hpp"

namespace lumivale::crdt {

namespace {

constexpr std::string_view bytes_key = "bytes";

using Kind = OutlineRegisterError::Kind;

OutlineRegisterError error(Kind kind, std::size_t limit = 0) { return {kind, limit}; }

ydoc::Bytes buffer_of(std::string_view bytes) { return ydoc::Bytes(bytes.begin(), bytes.end()); }

}  // namespace

std::string OutlineRegisterError::display() const {
  switch (kind) {
    case Kind::NotInitialized:
      return "outline register must be initialized before editing";
    case Kind::SourceChanged:
      return "outline source changed before acceptance";
    case Kind::UnsupportedState:
      return "unsupported outline synchronization state";
    case Kind::TooLarge:
      return "outline bytes exceed the limit of " + std::to_string(limit);
  }
  return {};
}

const std::string* OutlineRegisterState::bytes() const noexcept {
  const Bytes* held = std::get_if<Bytes>(&value);
  return held == nullptr ? nullptr : held->get();
}

bool operator==(const OutlineRegisterState& a, const OutlineRegisterState& b) {
  if (a.value.index() != b.value.index()) return false;
  const std::string* left = a.bytes();
  const std::string* right = b.bytes();
  return left == nullptr || *left == *right;
}

std::expected<OutlineRegisterState, OutlineRegisterError> outline_register_state(const ydoc::ReadTxn& txn,
                                                                                 const ydoc::MapRef& story_outline) {
  std::optional<ydoc::Value> value = story_outline.get(txn, bytes_key);
  if (!value) return OutlineRegisterState{OutlineRegisterState::Uninitialized{}};
  if (value->is_null()) return OutlineRegisterState{OutlineRegisterState::Empty{}};
  if (const ydoc::Bytes* bytes = value->as_bytes()) {
    if (bytes->size() > outline_stored_limit) return std::unexpected(error(Kind::TooLarge, outline_stored_limit));
    return OutlineRegisterState{std::make_shared<const std::string>(bytes->begin(), bytes->end())};
  }
  return std::unexpected(error(Kind::UnsupportedState));
}

std::expected<OutlineRegisterState, OutlineRegisterError> read_outline_register(SharedDocument& document) {
  auto txn = document.doc().read();
  if (!txn) return std::unexpected(error(Kind::UnsupportedState));
  std::optional<ydoc::MapRef> root = txn->find_map(roots::story_outline);
  if (!root) {
    // A peer may have made the name a root of another kind.
    if (txn->has_root(roots::story_outline)) return std::unexpected(error(Kind::UnsupportedState));
    return OutlineRegisterState{OutlineRegisterState::Uninitialized{}};
  }
  return outline_register_state(*txn, *root);
}

std::expected<void, OutlineRegisterError> seed_outline(SharedDocument& document, const core::AssetMap& assets) {
  auto root = root_map(document, roots::story_outline);
  if (!root) return std::unexpected(error(Kind::UnsupportedState));
  auto txn = document.doc().write(ydoc::Origin(origins::outline_seed));
  if (!txn) return std::unexpected(error(Kind::UnsupportedState));
  OutlineRegisterState state = LUMIVALE_TRY(outline_register_state(*txn, *root));
  if (!state.uninitialized()) return {};
  auto asset = assets.find(outline_asset_path);
  if (asset == assets.end()) {
    (void)root->insert(*txn, bytes_key, ydoc::Any(ydoc::Any::Null{}));
    return {};
  }
  if (asset->second.size() > outline_stored_limit) return std::unexpected(error(Kind::TooLarge, outline_stored_limit));
  (void)root->insert_bytes(*txn, bytes_key, buffer_of(asset->second));
  return {};
}

std::expected<void, OutlineRegisterError> apply_outline_state_to_assets(const OutlineRegisterState& state,
                                                                        core::AssetMap& assets) {
  if (state.uninitialized()) return {};
  const std::string* bytes = state.bytes();
  if (bytes == nullptr) {
    if (auto found = assets.find(outline_asset_path); found != assets.end()) assets.erase(found);
    return {};
  }
  if (bytes->size() > outline_stored_limit) return std::unexpected(error(Kind::TooLarge, outline_stored_limit));
  assets.insert_or_assign(std::string(outline_asset_path), *bytes);
  return {};
}

std::expected<void, OutlineRegisterError> copy_outline_to_bundle(SharedDocument& document, core::AssetMap& assets) {
  OutlineRegisterState state = LUMIVALE_TRY(read_outline_register(document));
  return apply_outline_state_to_assets(state, assets);
}

std::expected<bool, OutlineRegisterError> set_outline_register_if_changed(SharedDocument& document,
                                                                          const OutlineRegisterState& expected,
                                                                          std::optional<std::string_view> bytes) {
  if (bytes && bytes->size() > outline_edit_limit) return std::unexpected(error(Kind::TooLarge, outline_edit_limit));
  auto root = root_map(document, roots::story_outline);
  if (!root) return std::unexpected(error(Kind::UnsupportedState));
  auto txn = document.doc().write(ydoc::Origin(origins::local));
  if (!txn) return std::unexpected(error(Kind::UnsupportedState));
  OutlineRegisterState current = LUMIVALE_TRY(outline_register_state(*txn, *root));
  if (current.uninitialized()) return std::unexpected(error(Kind::NotInitialized));
  if (!(current == expected)) return std::unexpected(error(Kind::SourceChanged));
  if (!bytes) {
    if (current.empty()) return false;
    (void)root->insert(*txn, bytes_key, ydoc::Any(ydoc::Any::Null{}));
    return true;
  }
  if (const std::string* held = current.bytes(); held != nullptr && *held == *bytes) return false;
  (void)root->insert_bytes(*txn, bytes_key, buffer_of(*bytes));
  return true;
}

}  // namespace lumivale::crdt
