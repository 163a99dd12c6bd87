#include "lumivale/crdt/bundle_bootstrap.hpp"

#include <utility>

#include "lumivale/base/ascii.hpp"
#include "lumivale/base/hex.hpp"
#include "lumivale/base/try.hpp"
#include "lumivale/core/bundle/bundle.hpp"
#include "lumivale/crdt/data_sources.hpp"
#include "lumivale/crdt/outline_register.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/crypto/sha256.hpp"
#include "lumivale/ydoc/update.hpp"

namespace lumivale::crdt {

namespace {

core::BundleError malformed(std::string detail) { return {core::BundleError::Kind::Malformed, std::move(detail)}; }

constexpr std::uint64_t low_53_bits = (std::uint64_t{1} << 53) - 1;

}  // namespace

std::expected<SharedDocument, core::BundleError> build_bootstrap_document(const core::Deck& deck,
                                                                          const core::AssetMap& assets,
                                                                          std::uint64_t client_id) {
  ydoc::DocOptions options;
  options.client_id = client_id;
  SharedDocument document(std::move(options));
  write_document_tree(deck, document);
  if (auto seeded = seed_outline(document, assets); !seeded) {
    return std::unexpected(malformed("outline bootstrap: " + seeded.error().display()));
  }
  if (auto seeded = seed_data_sources(document, assets); !seeded) {
    return std::unexpected(malformed("data bootstrap: " + seeded.error().display()));
  }
  return document;
}

std::expected<BundleBootstrap, core::BundleError> bootstrap_from_bundle(std::string_view bytes) {
  core::DeckBundle bundle = LUMIVALE_TRY(core::read_bundle(bytes));
  crypto::Sha256 hash;
  hash.update(bundle_bootstrap_tag);
  hash.update(crypto::sha256(bytes));
  {
    SharedDocument first = LUMIVALE_TRY(build_bootstrap_document(bundle.deck, bundle.assets, 0));
    auto txn = first.doc().read();
    if (!txn) return std::unexpected(malformed("CRDT bootstrap: " + txn.error().display()));
    hash.update(txn->encode_state_as_update_v1());
  }
  const crypto::Sha256::Digest digest = hash.finish();
  std::string identity = base::to_hex(digest);
  std::uint64_t client_id = 0;
  for (std::size_t i = 0; i < 8; ++i) client_id = (client_id << 8) | digest[i];
  client_id &= low_53_bits;

  SharedDocument bootstrap = LUMIVALE_TRY(build_bootstrap_document(bundle.deck, bundle.assets, client_id));
  ydoc::MapRef record = *root_map(bootstrap, roots::bundle_bootstrap);
  {
    auto txn = bootstrap.doc().write();
    if (!txn) return std::unexpected(malformed("CRDT bootstrap: " + txn.error().display()));
    (void)record.insert(*txn, "identity", ydoc::Any(identity));
  }
  ydoc::StateVector state_vector;
  ydoc::Bytes update;
  {
    auto txn = bootstrap.doc().read();
    if (!txn) return std::unexpected(malformed("CRDT bootstrap: " + txn.error().display()));
    state_vector = txn->state_vector();
    update = txn->encode_state_as_update_v1();
  }

  SharedDocument document;
  while (document.doc().client_id() == client_id) document = SharedDocument();
  auto decoded = ydoc::decode_update_v1(update);
  if (!decoded) return std::unexpected(malformed("CRDT bootstrap: " + decoded.error().display()));
  {
    auto txn = document.doc().write();
    if (!txn) return std::unexpected(malformed("CRDT bootstrap: " + txn.error().display()));
    if (auto applied = txn->apply_update(std::move(*decoded)); !applied) {
      return std::unexpected(malformed("CRDT bootstrap: " + applied.error().display()));
    }
  }
  return BundleBootstrap{std::move(state_vector), std::move(bundle.deck), std::move(bundle.assets), std::move(document),
                         std::move(identity)};
}

std::optional<std::string> cloud_bootstrap_identity(std::string_view deck_id, std::int64_t generation) {
  if (deck_id.size() != 36) return std::nullopt;
  std::string id;
  id.reserve(36);
  for (std::size_t i = 0; i < deck_id.size(); ++i) {
    const char c = deck_id[i];
    const bool hyphen_place = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen_place ? c != '-' : !base::is_hex_digit(c)) return std::nullopt;
    id.push_back(base::ascii_lower(c));
  }
  if (generation < 1 || generation > 2'147'483'647) return std::nullopt;
  return "cloud:" + id + ":" + std::to_string(generation);
}

}  // namespace lumivale::crdt
