#include "lumivale/core/bundle/bundle.hpp"

#include <chrono>
#include <set>

#include <fmt/format.h>

#include "lumivale/base/try.hpp"
#include "lumivale/core/model/json/side_file_json.hpp"
#include "lumivale/core/model/json/template_json_calls.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/fs/write.hpp"

namespace lumivale::core {

namespace {

// meta.json: pretty, members in record order.
std::string meta_json_text(const BundleMeta& meta);

BundleError malformed(std::string text) { return {BundleError::Kind::Malformed, std::move(text)}; }
BundleError io_error(std::string text) { return {BundleError::Kind::Io, std::move(text)}; }

struct PlannedEntry {
  std::string name;
  std::string bytes;
};

std::string template_entry_name(std::string_view pack, std::string_view id) {
  return fmt::format("templates/{}/{}.json", pack, id);
}

// Every entry in write order, with the names checked against the reader's rules.
std::expected<std::vector<PlannedEntry>, BundleError> plan_entries(const DeckBundle& bundle, std::uint64_t saved_at) {
  std::vector<PlannedEntry> entries;
  entries.push_back({"deck.json", deck_json_text(bundle.deck)});
  entries.push_back({"meta.json", meta_json_text(BundleMeta{.saved_at = saved_at})});
  std::set<std::string, std::less<>> written;
  for (const auto& [pack, templates] : bundle.deck.templates.packs()) {
    for (const auto& [key, stored] : templates) {
      if (stored == nullptr) continue;
      std::string name = template_entry_name(pack, stored->id);
      const auto split = parse_template_entry_name(name);
      if (!is_safe_asset_path(name) || !split || split->first != pack || split->second != stored->id)
        return std::unexpected(malformed(fmt::format("{}: template entry name would not read back", name)));
      if (!written.insert(name).second)
        return std::unexpected(malformed(fmt::format("{}: two templates share this entry", name)));
      entries.push_back({std::move(name), template_file_text(*stored)});
    }
  }
  for (const auto& [name, bytes] : bundle.unread_templates) {
    if (written.contains(name)) continue;  // a stored template of that name supersedes the kept bytes
    if (!name.starts_with("templates/") || !name.ends_with(".json") || !is_safe_asset_path(name))
      return std::unexpected(malformed(fmt::format("{}: unsafe entry name", name)));
    entries.push_back({name, bytes});
  }
  for (const auto& [name, bytes] : bundle.assets) {
    if (name.size() <= 7 || !name.starts_with("assets/") || !is_safe_asset_path(name))
      return std::unexpected(malformed(fmt::format("{}: unsafe entry name", name)));
    entries.push_back({name, bytes});
  }
  return entries;
}

std::expected<std::string, BundleError> write_entries(const std::vector<PlannedEntry>& entries,
                                                      const std::set<std::string, std::less<>>& stored) {
  auto writer = LUMIVALE_TRY(ArchiveWriter::create());
  for (const auto& entry : entries) {
    LUMIVALE_TRY(writer.add(entry.name, entry.bytes, stored.contains(entry.name)));
  }
  return writer.finish();
}

std::uint64_t now_seconds() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

std::string meta_json_text(const BundleMeta& meta) {
  return fmt::format("{{\n  \"format_version\": {},\n  \"generator\": {},\n  \"saved_at\": {}\n}}",
                     string_json(meta.format_version), string_json(meta.generator), meta.saved_at);
}

}  // namespace

std::optional<std::pair<std::string, std::string>> parse_template_entry_name(std::string_view name) {
  constexpr std::string_view prefix = "templates/";
  if (name.size() <= 9 || !name.starts_with(prefix)) return std::nullopt;
  const std::string_view rest = name.substr(prefix.size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos || slash == 0) return std::nullopt;
  const std::string_view file = rest.substr(slash + 1);
  if (file.size() <= 4 || !name.ends_with(".json")) return std::nullopt;
  const std::string_view id = file.substr(0, file.size() - 5);
  if (id.empty() || id.find('/') != std::string_view::npos) return std::nullopt;
  return std::pair{std::string(rest.substr(0, slash)), std::string(id)};
}

std::expected<std::string, BundleError> write_bundle(const DeckBundle& bundle, std::uint64_t saved_at) {
  auto entries = LUMIVALE_TRY(plan_entries(bundle, saved_at));
  auto bytes = write_entries(entries, {});
  if (!bytes) return bytes;
  // Highly repetitive entries deflate beyond the ratio the reader accepts; those are stored.
  const ArchiveLimits limits = bundle_archive_limits();
  auto archive = LUMIVALE_TRY(open_archive_bytes(*bytes, ArchiveLimits{.sized_entry_name = {},
                                                                       .sized_entry_limit = UINT64_MAX,
                                                                       .max_archive_bytes = UINT64_MAX,
                                                                       .max_entries = UINT64_MAX,
                                                                       .max_entry_bytes = UINT64_MAX,
                                                                       .max_total_bytes = UINT64_MAX,
                                                                       .max_ratio = UINT64_MAX,
                                                                       .strict_names = false}));
  auto listed = LUMIVALE_TRY(archive_entries(archive));
  std::set<std::string, std::less<>> stored;
  for (const auto& entry : listed) {
    const bool too_dense = (entry.size > 0 && entry.packed == 0) || (entry.packed <= UINT64_MAX / limits.max_ratio &&
                                                                     entry.packed * limits.max_ratio < entry.size);
    if (too_dense) stored.insert(entry.name);
  }
  if (stored.empty()) return bytes;
  return write_entries(entries, stored);
}

std::expected<void, BundleError> save_bundle(const std::filesystem::path& path, const DeckBundle& bundle) {
  auto bytes = LUMIVALE_TRY(write_bundle(bundle, now_seconds()));
  // A save that succeeds must reopen: the finished archive passes the reader first.
  {
    auto archive = LUMIVALE_TRY(open_archive_bytes(bytes, bundle_archive_limits()));
    LUMIVALE_TRY(read_deck_archive(archive));
  }
  if (auto written = fs::write_file_atomically(path, bytes); !written)
    return std::unexpected(io_error(written.error().reason()));
  return {};
}

std::expected<BundleRead, BundleError> read_deck_archive(const Archive& archive) {
  auto deck_bytes = read_archive_entry(archive, "deck.json");
  if (!deck_bytes) {
    if (deck_bytes.error().kind == BundleError::Kind::Malformed && deck_bytes.error().detail == "entry not found")
      return std::unexpected(BundleError{BundleError::Kind::MissingDeckJson, {}});
    return std::unexpected(deck_bytes.error());
  }
  auto document = LUMIVALE_TRY(read_deck_json(*deck_bytes));
  BundleRead read;
  read.bundle.deck = std::move(document.deck);
  read.warnings = std::move(document.warnings);

  auto template_names = LUMIVALE_TRY(template_entry_names(archive));
  for (const auto& name : template_names) {
    auto bytes = LUMIVALE_TRY(read_archive_entry(archive, name));
    const auto split = parse_template_entry_name(name);
    std::optional<Template> parsed;
    if (split) {
      if (auto tmpl = parse_template_json(bytes); tmpl && tmpl->id == split->second) parsed = std::move(*tmpl);
    }
    if (!parsed) {
      // Unusable here (perhaps a newer template format): kept so a save writes it back.
      read.skipped_templates.push_back({name});
      read.bundle.unread_templates.insert_or_assign(name, std::move(bytes));
      continue;
    }
    read.bundle.unread_templates.erase(name);
    template_store_insert(read.bundle.deck.templates, split->first, split->second,
                          std::make_shared<const Template>(std::move(*parsed)));
  }

  auto asset_names = LUMIVALE_TRY(asset_entry_names(archive));
  for (const auto& name : asset_names) {
    auto bytes = LUMIVALE_TRY(read_archive_entry(archive, name));
    read.bundle.assets.insert_or_assign(name, std::move(bytes));
  }
  return read;
}

std::expected<DeckBundle, BundleError> read_bundle(std::string_view bytes) {
  auto archive = LUMIVALE_TRY(open_archive_bytes(bytes, bundle_archive_limits()));
  auto read = LUMIVALE_TRY(read_deck_archive(archive));
  return std::move(read.bundle);
}

std::expected<BundleRead, BundleError> open_bundle_file(const std::filesystem::path& path) {
  auto archive = LUMIVALE_TRY(open_archive_file(path, bundle_archive_limits()));
  return read_deck_archive(archive);
}

std::expected<DeckBundle, BundleError> open_bundle(const std::filesystem::path& path) {
  auto read = LUMIVALE_TRY(open_bundle_file(path));
  return std::move(read.bundle);
}

}  // namespace lumivale::core
