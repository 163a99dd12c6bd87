#include "lumivale/core/bundle/archive.hpp"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <set>

#include <fmt/format.h>

#include "lumivale/base/utf8.hpp"

namespace lumivale::core {

namespace {

BundleError malformed(std::string text) { return {BundleError::Kind::Malformed, std::move(text)}; }
BundleError io_error(std::string text) { return {BundleError::Kind::Io, std::move(text)}; }

std::string archive_error_text(zip_t* za) { return zip_error_strerror(zip_get_error(za)); }

std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// The entry count the end record declares, when one is found in the tail.
std::optional<std::uint64_t> declared_entry_count(std::string_view tail, std::uint64_t archive_length) {
  if (archive_length < 22 || tail.size() < 22) return std::nullopt;
  const auto* bytes = reinterpret_cast<const unsigned char*>(tail.data());
  for (std::size_t pos = tail.size() - 22;; --pos) {
    const unsigned char* p = bytes + pos;
    if (p[0] == 0x50 && p[1] == 0x4B && p[2] == 0x05 && p[3] == 0x06 && le16(p + 20) == tail.size() - pos - 22)
      return le16(p + 10);
    if (pos == 0) break;
  }
  return std::nullopt;
}

}  // namespace

struct Archive::Impl {
  std::string owned;  // the bytes, when the archive owns them
  zip_t* za = nullptr;
  ~Impl() {
    if (za != nullptr) zip_discard(za);
  }
};

Archive::Archive(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Archive::Archive(Archive&&) noexcept = default;
Archive& Archive::operator=(Archive&&) noexcept = default;
Archive::~Archive() = default;

ArchiveLimits bundle_archive_limits() {
  return ArchiveLimits{
      .sized_entry_name = "deck.json",
      .sized_entry_limit = 8388608,
      .max_archive_bytes = 104857600,
      .max_entries = 4096,
      .max_entry_bytes = 67108864,
      .max_total_bytes = 268435456,
      .max_ratio = 1000,
      .strict_names = false,
  };
}

namespace {

// The checks every archive passes before any entry is used; `source` is
// handed to libzip, which frees it.
std::expected<Archive, BundleError> open_checked(std::unique_ptr<Archive::Impl> impl, zip_source_t* source,
                                                 std::uint64_t length, std::string_view tail,
                                                 const ArchiveLimits& limits) {
  if (length > limits.max_archive_bytes) {
    zip_source_free(source);
    return std::unexpected(malformed(fmt::format("compressed size exceeds {} bytes", limits.max_archive_bytes)));
  }
  const auto declared = declared_entry_count(tail, length);
  if (declared && *declared > limits.max_entries) {
    zip_source_free(source);
    return std::unexpected(malformed(fmt::format("entry count exceeds {}", limits.max_entries)));
  }
  zip_error_t error;
  zip_error_init(&error);
  impl->za = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (impl->za == nullptr) {
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    zip_source_free(source);
    return std::unexpected(BundleError{BundleError::Kind::NotABundle, std::move(text)});
  }
  zip_error_fini(&error);
  zip_t* za = impl->za;
  const auto count = static_cast<std::uint64_t>(zip_get_num_entries(za, 0));
  if (declared && *declared != count) return std::unexpected(malformed("duplicate entry in central directory"));
  if (count > limits.max_entries)
    return std::unexpected(malformed(fmt::format("entry count exceeds {}", limits.max_entries)));

  std::set<std::string, std::less<>> seen;
  std::uint64_t total = 0;
  bool ratio_exceeded = false;
  for (std::uint64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, i, ZIP_FL_ENC_RAW, &st) != 0)
      return std::unexpected(malformed(fmt::format("entry {}: {}", i, archive_error_text(za))));
    const char* guessed = zip_get_name(za, i, ZIP_FL_ENC_GUESS);
    if (guessed == nullptr || !is_safe_asset_path(guessed))
      return std::unexpected(malformed(fmt::format("unsafe entry name at index {}", i)));
    std::string name = guessed;
    if (limits.strict_names) {
      const char* raw = zip_get_name(za, i, ZIP_FL_ENC_RAW);
      std::string_view raw_view = raw == nullptr ? std::string_view{} : std::string_view{raw};
      if (raw == nullptr || name.find(':') != std::string::npos || !base::is_valid_utf8(raw_view))
        return std::unexpected(malformed(fmt::format("unsafe entry name at index {}", i)));
      zip_uint8_t opsys = 0;
      zip_uint32_t attributes = 0;
      bool special = raw_view.ends_with('/') || raw_view.ends_with('\\');
      if (zip_file_get_external_attributes(za, i, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX &&
          ((attributes >> 16) & 0x7000) != 0)
        special = true;
      if (special) return std::unexpected(malformed("archive entries must be regular files"));
    }
    if (!seen.insert(name).second) return std::unexpected(malformed(fmt::format("duplicate entry at index {}", i)));
    const std::uint64_t size = st.size;
    const std::uint64_t packed = st.comp_size;
    if (name == limits.sized_entry_name && size > limits.sized_entry_limit)
      return std::unexpected(
          malformed(fmt::format("{} size exceeds {} bytes", limits.sized_entry_name, limits.sized_entry_limit)));
    if (size > limits.max_entry_bytes)
      return std::unexpected(malformed(fmt::format("entry size exceeds {} bytes", limits.max_entry_bytes)));
    if (size > std::numeric_limits<std::uint64_t>::max() - total)
      return std::unexpected(malformed("expanded size overflows the supported range"));
    total += size;
    if (total > limits.max_total_bytes)
      return std::unexpected(malformed(fmt::format("expanded size exceeds {} bytes", limits.max_total_bytes)));
    std::uint64_t bound = 0;
    if (__builtin_mul_overflow(packed, limits.max_ratio, &bound)) bound = std::numeric_limits<std::uint64_t>::max();
    if ((size > 0 && packed == 0) || bound < size) ratio_exceeded = true;
  }
  if (ratio_exceeded)
    return std::unexpected(malformed(fmt::format("compression ratio exceeds {}:1", limits.max_ratio)));
  return Archive(std::move(impl));
}

std::string_view tail_of(std::string_view bytes) {
  return bytes.substr(bytes.size() - std::min<std::size_t>(bytes.size(), 65557));
}

std::expected<Archive, BundleError> open_memory(std::unique_ptr<Archive::Impl> impl, std::string_view bytes,
                                                const ArchiveLimits& limits) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source == nullptr) {
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return std::unexpected(io_error(std::move(text)));
  }
  zip_error_fini(&error);
  return open_checked(std::move(impl), source, bytes.size(), tail_of(bytes), limits);
}

}  // namespace

std::expected<Archive, BundleError> open_archive_bytes(std::string_view bytes, const ArchiveLimits& limits) {
  return open_memory(std::make_unique<Archive::Impl>(), bytes, limits);
}

std::expected<Archive, BundleError> open_archive_buffer(std::string bytes, const ArchiveLimits& limits) {
  auto impl = std::make_unique<Archive::Impl>();
  impl->owned = std::move(bytes);
  const std::string_view view = impl->owned;  // the string's heap block stays put when impl moves
  return open_memory(std::move(impl), view, limits);
}

std::expected<Archive, BundleError> open_archive_file(const std::filesystem::path& path, const ArchiveLimits& limits) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::unexpected(io_error(std::strerror(errno)));
  if (std::fseek(file, 0, SEEK_END) != 0) {
    const int code = errno;
    std::fclose(file);
    return std::unexpected(io_error(std::strerror(code)));
  }
  const long end = std::ftell(file);
  if (end < 0) {
    const int code = errno;
    std::fclose(file);
    return std::unexpected(io_error(std::strerror(code)));
  }
  const auto length = static_cast<std::uint64_t>(end);
  std::string tail;
  if (length <= limits.max_archive_bytes) {
    tail.resize(std::min<std::uint64_t>(length, 65557));
    if (std::fseek(file, static_cast<long>(length - tail.size()), SEEK_SET) != 0 ||
        std::fread(tail.data(), 1, tail.size(), file) != tail.size()) {
      std::fclose(file);
      return std::unexpected(io_error("cannot read the archive's end record"));
    }
    std::rewind(file);
  }
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_filep_create(file, 0, -1, &error);  // owns `file` from here
  if (source == nullptr) {
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    std::fclose(file);
    return std::unexpected(io_error(std::move(text)));
  }
  zip_error_fini(&error);
  return open_checked(std::make_unique<Archive::Impl>(), source, length, tail, limits);
}

std::expected<std::string, BundleError> read_archive_entry(const Archive& archive, std::string_view name) {
  zip_t* za = archive.impl().za;
  const std::string key(name);
  const zip_int64_t index = zip_name_locate(za, key.c_str(), ZIP_FL_ENC_GUESS);
  if (index < 0) {
    const int code = zip_error_code_zip(zip_get_error(za));
    if (code == ZIP_ER_NOENT) return std::unexpected(malformed("entry not found"));
    if (zip_error_system_type(zip_get_error(za)) == ZIP_ET_SYS || code == ZIP_ER_READ || code == ZIP_ER_SEEK)
      return std::unexpected(io_error(archive_error_text(za)));
    return std::unexpected(malformed(fmt::format("{}: {}", name, archive_error_text(za))));
  }
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(za, static_cast<zip_uint64_t>(index), 0, &st) != 0)
    return std::unexpected(malformed(fmt::format("{}: {}", name, archive_error_text(za))));
  const std::uint64_t size = st.size;
  if (size == std::numeric_limits<std::uint64_t>::max())
    return std::unexpected(malformed(fmt::format("{}: declared size exceeds the supported range", name)));
  zip_file_t* file = zip_fopen_index(za, static_cast<zip_uint64_t>(index), 0);
  if (file == nullptr) return std::unexpected(malformed(fmt::format("{}: {}", name, archive_error_text(za))));
  std::string bytes;
  bytes.reserve(std::min<std::uint64_t>(size, 65536));
  const std::uint64_t wanted = size + 1;  // one byte more reveals an entry longer than declared
  char chunk[65536];
  std::string failure;
  while (bytes.size() < wanted) {
    const auto ask = std::min<std::uint64_t>(sizeof chunk, wanted - bytes.size());
    const zip_int64_t got = zip_fread(file, chunk, ask);
    if (got < 0) {
      failure = zip_error_strerror(zip_file_get_error(file));
      break;
    }
    if (got == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  zip_fclose(file);
  if (!failure.empty()) {
    if (failure.find("larger than its declared") != std::string::npos)
      return std::unexpected(malformed(fmt::format("{}: expanded bytes do not match declared size", name)));
    return std::unexpected(malformed(fmt::format("{}: {}", name, failure)));
  }
  if (bytes.size() != size)
    return std::unexpected(malformed(fmt::format("{}: expanded bytes do not match declared size", name)));
  return bytes;
}

std::expected<std::vector<std::string>, BundleError> archive_entry_names(const Archive& archive) {
  zip_t* za = archive.impl().za;
  const zip_int64_t count = zip_get_num_entries(za, 0);
  std::vector<std::string> names;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (name == nullptr) return std::unexpected(malformed(fmt::format("entry name: {}", archive_error_text(za))));
    names.emplace_back(name);
  }
  return names;
}

std::expected<std::vector<ArchiveEntry>, BundleError> archive_entries(const Archive& archive) {
  zip_t* za = archive.impl().za;
  const zip_int64_t count = zip_get_num_entries(za, 0);
  std::vector<ArchiveEntry> entries;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS, &st) != 0 || st.name == nullptr)
      return std::unexpected(malformed(fmt::format("entry {}: {}", i, archive_error_text(za))));
    entries.push_back({st.name, st.size, st.comp_size});
  }
  return entries;
}

std::expected<std::vector<std::string>, BundleError> template_entry_names(const Archive& archive) {
  auto names = archive_entry_names(archive);
  if (!names) return names;
  std::erase_if(*names, [](const std::string& n) {
    return !(n.size() > 9 && n.starts_with("templates/") && n.ends_with(".json"));
  });
  return names;
}

std::expected<std::vector<std::string>, BundleError> asset_entry_names(const Archive& archive) {
  auto names = archive_entry_names(archive);
  if (!names) return names;
  std::erase_if(*names,
                [](const std::string& n) { return !(n.size() > 6 && n.starts_with("assets/") && !n.ends_with('/')); });
  return names;
}

// ---- writing ----

struct ArchiveWriter::Impl {
  zip_source_t* source = nullptr;  // the growing archive, kept past zip_close
  zip_t* za = nullptr;
  std::deque<std::string> held;  // entry bytes libzip reads at zip_close
  ~Impl() {
    if (za != nullptr) zip_discard(za);
    if (source != nullptr) zip_source_free(source);
  }
};

ArchiveWriter::ArchiveWriter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ArchiveWriter::ArchiveWriter(ArchiveWriter&&) noexcept = default;
ArchiveWriter& ArchiveWriter::operator=(ArchiveWriter&&) noexcept = default;
ArchiveWriter::~ArchiveWriter() = default;

std::expected<ArchiveWriter, BundleError> ArchiveWriter::create() {
  auto impl = std::make_unique<Impl>();
  zip_error_t error;
  zip_error_init(&error);
  impl->source = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (impl->source != nullptr) {
    zip_source_keep(impl->source);  // our reference outlives the archive's
    impl->za = zip_open_from_source(impl->source, ZIP_TRUNCATE, &error);
  }
  if (impl->za == nullptr) {
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return std::unexpected(io_error(std::move(text)));
  }
  zip_error_fini(&error);
  return ArchiveWriter(std::move(impl));
}

std::expected<void, BundleError> ArchiveWriter::add(std::string name, std::string bytes, bool stored) {
  zip_t* za = impl_->za;
  if (za == nullptr) return std::unexpected(io_error("archive already finished"));
  const std::string& data = impl_->held.emplace_back(std::move(bytes));
  zip_source_t* entry = zip_source_buffer(za, data.data(), data.size(), 0);
  if (entry == nullptr) return std::unexpected(io_error(archive_error_text(za)));
  const zip_int64_t index = zip_file_add(za, name.c_str(), entry, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(entry);
    return std::unexpected(io_error(archive_error_text(za)));
  }
  const auto i = static_cast<zip_uint64_t>(index);
  if (zip_set_file_compression(za, i, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, stored ? 0 : 6) != 0 ||
      zip_file_set_dostime(za, i, 0, 0x0021, 0) != 0)
    return std::unexpected(io_error(archive_error_text(za)));
  return {};
}

std::expected<std::string, BundleError> ArchiveWriter::finish() {
  zip_t* za = impl_->za;
  if (za == nullptr) return std::unexpected(io_error("archive already finished"));
  if (zip_close(za) != 0) return std::unexpected(io_error(archive_error_text(za)));
  impl_->za = nullptr;
  impl_->held.clear();
  zip_source_t* source = impl_->source;
  if (zip_source_open(source) != 0) return std::unexpected(io_error(zip_error_strerror(zip_source_error(source))));
  std::string out;
  char chunk[65536];
  while (true) {
    const zip_int64_t got = zip_source_read(source, chunk, sizeof chunk);
    if (got < 0) {
      std::string text = zip_error_strerror(zip_source_error(source));
      zip_source_close(source);
      return std::unexpected(io_error(std::move(text)));
    }
    if (got == 0) break;
    out.append(chunk, static_cast<std::size_t>(got));
  }
  zip_source_close(source);
  return out;
}

}  // namespace lumivale::core
