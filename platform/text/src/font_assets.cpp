#include "lumivale/text/font_assets.hpp"

#include <algorithm>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "lumivale/base/ascii.hpp"
#include "sfnt.hpp"

namespace lumivale::text {
namespace {

constexpr std::string_view fonts_folder = "assets/fonts/";
constexpr std::size_t outline_cache_capacity = 32;

struct OutlineCache {
  std::mutex mutex;
  std::unordered_map<std::uint64_t, std::optional<FontData>> entries;  // nothing: needs no patch
};

OutlineCache& outline_cache() {
  static OutlineCache* cache = new OutlineCache();
  return *cache;
}

// Positions of the tags to rename; the directory reads stop at the data's end.
std::vector<std::size_t> bitmap_tags_to_hide(std::span<const std::uint8_t> file) {
  std::vector<std::uint32_t> offsets = sfnt::face_offsets(file);
  std::sort(offsets.begin(), offsets.end());
  offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
  std::vector<std::size_t> positions;
  for (std::uint32_t offset : offsets) {
    auto face = sfnt::read_face_at(file, offset);
    if (!face || !face->has_outlines()) continue;
    for (const auto& table : face->tables) {
      if (table.tag == sfnt::tag("EBLC") || table.tag == sfnt::tag("EBDT")) positions.push_back(table.record_position);
    }
  }
  return positions;
}

std::optional<FontData> outline_copy(const FontData& font) {
  const auto positions = bitmap_tags_to_hide(font.blob.bytes());
  if (positions.empty()) return std::nullopt;
  std::vector<std::uint8_t> bytes(font.blob.bytes().begin(), font.blob.bytes().end());
  // "EBLC" → "EBLc", "EBDT" → "EBDt": the last letter goes to lower case.
  for (std::size_t at : positions) bytes[at + 3] = static_cast<std::uint8_t>(base::ascii_lower(char(bytes[at + 3])));
  return FontData{blob::Blob::from_bytes(std::move(bytes)), font.index};
}

}  // namespace

bool is_deck_font_asset(std::string_view path) noexcept {
  if (path.size() < fonts_folder.size() || !path.starts_with(fonts_folder)) return false;
  const std::string_view rest = path.substr(fonts_folder.size());
  const auto dot = rest.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view extension = rest.substr(dot + 1);
  return base::equals_ignoring_ascii_case(extension, "otf") || base::equals_ignoring_ascii_case(extension, "ttf");
}

FontData font_outline_facts(const FontData& font) {
  OutlineCache& cache = outline_cache();
  {
    std::lock_guard lock(cache.mutex);
    if (auto found = cache.entries.find(font.blob.id()); found != cache.entries.end()) {
      return found->second ? FontData{found->second->blob, font.index} : font;
    }
  }
  auto copy = outline_copy(font);
  std::lock_guard lock(cache.mutex);
  if (cache.entries.size() >= outline_cache_capacity) cache.entries.clear();
  auto entry = cache.entries.emplace(font.blob.id(), std::move(copy)).first;
  if (!entry->second) return font;
  // A copy made for another face index of the same file keeps the caller's index.
  return FontData{entry->second->blob, font.index};
}

}  // namespace lumivale::text
