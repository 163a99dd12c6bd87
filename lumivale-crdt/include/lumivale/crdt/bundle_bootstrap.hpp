// A shared document whose whole initial history depends only on the bytes of
// a .deck bundle: peers bootstrapping the same bytes make the same items
// under the same client id, and the document records an identity naming the
// bundle and that history (root map "bundle_bootstrap", key "identity").
//
//   auto boot = bootstrap_from_bundle(bytes);   // boot->identity: 64 hex digits
//
// The identity is the SHA-256 of a fixed tag, the SHA-256 of the bundle bytes
// and the update of the document built from the bundle under client id 0;
// the bootstrap client id is its first 8 bytes, big-endian, low 53 bits.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "lumivale/core/bundle/asset_map.hpp"
#include "lumivale/core/bundle/deck_document.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/crdt/document.hpp"
#include "lumivale/ydoc/state_vector.hpp"

namespace lumivale::crdt {

// 28 characters and one zero byte.
inline constexpr std::string_view bundle_bootstrap_tag{"lumivale.bundle-bootstrap.v1\0", 29};

struct BundleBootstrap {
  ydoc::StateVector state_vector;  // of the bootstrap history, identity included
  core::Deck deck;
  core::AssetMap assets;
  SharedDocument document;  // the bootstrap history under a client id of its own
  std::string identity;
};

[[nodiscard]] std::expected<BundleBootstrap, core::BundleError> bootstrap_from_bundle(std::string_view bytes);

// The deck tree, then the outline and data-sources seeds, under `client_id`.
[[nodiscard]] std::expected<SharedDocument, core::BundleError> build_bootstrap_document(const core::Deck& deck,
                                                                                        const core::AssetMap& assets,
                                                                                        std::uint64_t client_id);

// "cloud:<uuid in lower case>:<generation>"; none for an id that is no
// 36-character UUID text or a generation outside 1..2147483647.
std::optional<std::string> cloud_bootstrap_identity(std::string_view deck_id, std::int64_t generation);

}  // namespace lumivale::crdt
