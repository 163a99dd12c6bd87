// The .deck bundle: one ZIP archive holding deck.json, meta.json, one file per
// stored template and the deck's assets. Writing is reproducible (equal deck
// and saved_at give equal bytes); saving replaces the target only after the
// finished archive has been proved to reopen; reading opens the archive under
// the bundle limits before any entry is used.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/bundle/archive.hpp"
#include "lumivale/core/bundle/asset_map.hpp"
#include "lumivale/core/bundle/deck_document.hpp"
#include "lumivale/core/model/deck.hpp"

namespace lumivale::core {

inline constexpr std::string_view bundle_generator = "lumivale 1.6.0";

struct DeckBundle {
  Deck deck;
  AssetMap assets;
  // Template entries the reader could not use, by entry name, kept byte for
  // byte so that the next save writes them back instead of losing them.
  std::map<std::string, std::string, std::less<>> unread_templates;
};

struct BundleMeta {
  std::string format_version{document_format_version};
  std::string generator{bundle_generator};
  std::uint64_t saved_at = 0;
  friend bool operator==(const BundleMeta&, const BundleMeta&) = default;
};

// The bundle's bytes. Entries whose deflate would exceed the reader's ratio
// limit are stored; entry names the reader would refuse are refused here.
[[nodiscard]] std::expected<std::string, BundleError> write_bundle(const DeckBundle& bundle, std::uint64_t saved_at);
// Writes `path` whole: a temporary sibling created exclusively, proved to
// reopen, flushed, renamed over the target, then the folder flushed.
[[nodiscard]] std::expected<void, BundleError> save_bundle(const std::filesystem::path& path, const DeckBundle& bundle);

struct SkippedTemplate {
  std::string entry;  // the template entry kept unread
  friend bool operator==(const SkippedTemplate&, const SkippedTemplate&) = default;
};

struct BundleRead {
  DeckBundle bundle;
  std::vector<BundleWarning> warnings;
  std::vector<SkippedTemplate> skipped_templates;
};

// The pack and id of "templates/<pack>/<id>.json", or nothing.
std::optional<std::pair<std::string, std::string>> parse_template_entry_name(std::string_view name);

[[nodiscard]] std::expected<BundleRead, BundleError> read_deck_archive(const Archive& archive);
[[nodiscard]] std::expected<DeckBundle, BundleError> read_bundle(std::string_view bytes);
[[nodiscard]] std::expected<DeckBundle, BundleError> open_bundle(const std::filesystem::path& path);
[[nodiscard]] std::expected<BundleRead, BundleError> open_bundle_file(const std::filesystem::path& path);

}  // namespace lumivale::core
