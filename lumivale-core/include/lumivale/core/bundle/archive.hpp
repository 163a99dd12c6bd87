// The ZIP layer under .deck bundles: opening an archive only after its size,
// entry count, entry names, declared sizes and compression ratios have passed
// the caller's limits, reading one entry that must expand to exactly its
// declared size, and writing archives byte for byte reproducibly.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/bundle/deck_document.hpp"
#include "lumivale/core/model/template_store.hpp"  // is_safe_asset_path: the entry-name rule

namespace lumivale::core {

struct ArchiveLimits {
  std::string sized_entry_name;  // one entry with a size limit of its own
  std::uint64_t sized_entry_limit = 0;
  std::uint64_t max_archive_bytes = 0;  // the archive as stored
  std::uint64_t max_entries = 0;
  std::uint64_t max_entry_bytes = 0;  // declared expanded size of any entry
  std::uint64_t max_total_bytes = 0;  // sum of the declared expanded sizes
  std::uint64_t max_ratio = 0;        // expanded : compressed
  bool strict_names = false;          // also refuse ":" and non-regular entries
};

// The limits every .deck bundle is opened with.
ArchiveLimits bundle_archive_limits();

// An archive that passed its limits. Move-only; an archive opened with
// open_archive_bytes reads the caller's bytes, which must outlive it.
class Archive {
 public:
  struct Impl;
  explicit Archive(std::unique_ptr<Impl> impl);
  Archive(Archive&&) noexcept;
  Archive& operator=(Archive&&) noexcept;
  ~Archive();
  Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

[[nodiscard]] std::expected<Archive, BundleError> open_archive_bytes(std::string_view bytes,
                                                                     const ArchiveLimits& limits);
// The archive's size is the file's length; failing to open the file is Io.
[[nodiscard]] std::expected<Archive, BundleError> open_archive_file(const std::filesystem::path& path,
                                                                    const ArchiveLimits& limits);
// Takes the bytes over (used to prove a freshly written bundle reopens).
[[nodiscard]] std::expected<Archive, BundleError> open_archive_buffer(std::string bytes, const ArchiveLimits& limits);

// The entry's expanded bytes; "entry not found" when absent.
[[nodiscard]] std::expected<std::string, BundleError> read_archive_entry(const Archive& archive, std::string_view name);

struct ArchiveEntry {
  std::string name;
  std::uint64_t size = 0;    // declared expanded size
  std::uint64_t packed = 0;  // as stored
};
// Every entry's name and sizes in index order, from the central directory.
[[nodiscard]] std::expected<std::vector<ArchiveEntry>, BundleError> archive_entries(const Archive& archive);

// Decoded entry names in index order.
[[nodiscard]] std::expected<std::vector<std::string>, BundleError> archive_entry_names(const Archive& archive);
[[nodiscard]] std::expected<std::vector<std::string>, BundleError> template_entry_names(const Archive& archive);
[[nodiscard]] std::expected<std::vector<std::string>, BundleError> asset_entry_names(const Archive& archive);

// Builds an archive in memory: deflate level 6 (or stored), every entry dated
// 1980-01-01 00:00:00, so equal input gives equal bytes.
class ArchiveWriter {
 public:
  struct Impl;
  [[nodiscard]] static std::expected<ArchiveWriter, BundleError> create();
  ArchiveWriter(ArchiveWriter&&) noexcept;
  ArchiveWriter& operator=(ArchiveWriter&&) noexcept;
  ~ArchiveWriter();

  [[nodiscard]] std::expected<void, BundleError> add(std::string name, std::string bytes, bool stored = false);
  [[nodiscard]] std::expected<std::string, BundleError> finish();

 private:
  explicit ArchiveWriter(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace lumivale::core
