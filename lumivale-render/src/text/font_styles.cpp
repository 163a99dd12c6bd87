#include "lumivale/render/text/font_styles.hpp"

#include <algorithm>
#include <bit>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <variant>

#include "lumivale/base/ascii.hpp"
#include "lumivale/text/font_file.hpp"

namespace lumivale::render {
namespace {

std::uint32_t read_u32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
         bytes[at + 3];
}

std::uint16_t read_u16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The face of a collection file copied into a file of its own, tables in the
// face's order, each padded to 4 bytes.
std::optional<blob::Blob> copy_collection_face(std::span<const std::uint8_t> file, std::uint32_t index) {
  const std::size_t entry = 12 + 4 * std::size_t(index);
  if (file.size() < entry + 4) return std::nullopt;
  const std::size_t dir = read_u32(file, entry);
  if (dir > file.size() || file.size() - dir < 12) return std::nullopt;
  const std::uint16_t count = read_u16(file, dir + 4);
  if (file.size() - dir - 12 < 16 * std::size_t(count)) return std::nullopt;
  std::vector<std::uint8_t> out(file.begin() + std::ptrdiff_t(dir), file.begin() + std::ptrdiff_t(dir + 12));
  std::vector<std::span<const std::uint8_t>> tables;
  std::uint64_t offset = 12 + 16 * std::uint64_t(count);
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::size_t record = dir + 12 + 16 * std::size_t(i);
    const std::uint32_t at = read_u32(file, record + 8);
    const std::uint32_t length = read_u32(file, record + 12);
    if (at > file.size() || file.size() - at < length) return std::nullopt;
    if (offset > 0xFFFFFFFFu) return std::nullopt;
    out.insert(out.end(), file.begin() + std::ptrdiff_t(record), file.begin() + std::ptrdiff_t(record + 8));
    put_u32(out, static_cast<std::uint32_t>(offset));
    put_u32(out, length);
    tables.push_back(file.subspan(at, length));
    offset += (std::uint64_t(length) + 3) / 4 * 4;
  }
  for (const auto& table : tables) {
    out.insert(out.end(), table.begin(), table.end());
    out.resize((out.size() + 3) / 4 * 4, 0);
  }
  return blob::Blob::from_bytes(std::move(out));
}

bool is_collection_file(std::span<const std::uint8_t> file) {
  return file.size() >= 4 && read_u32(file, 0) == text::tag("ttcf");
}

}  // namespace

std::optional<text::FontData> load_face_data(const text::FontCollection& fonts, const text::FaceInfo& face,
                                             FaceDataCache& cache) {
  if (const auto* data = std::get_if<blob::Blob>(&face.source)) return text::FontData{*data, face.index};
  const auto& path = std::get<std::string>(face.source);
  if (auto known = cache.find(path); known != cache.end()) return text::FontData{known->second, face.index};
  auto data = fonts.face_data(face);
  if (data) cache.emplace(path, data->blob);
  return data;
}

bool is_italic_face(const text::FontData& font) {
  auto facts = text::read_face_facts(font);
  if (!facts) return false;
  if (facts->italic_angle.value_or(0) != 0) return true;
  if (facts->mac_style && (*facts->mac_style & 0x2u)) return true;
  auto name = text::face_name(font, 17);
  if (!name) name = text::face_name(font, 2);
  if (!name) return false;
  const std::string lowered = base::ascii_lowercase(*name);
  return lowered.find("italic") != std::string::npos || lowered.find("oblique") != std::string::npos;
}

std::optional<RepairedFace> standalone_face(const text::FontData& font, const text::FaceInfo& face, bool marked) {
  if (!text::read_face_facts(font)) return std::nullopt;
  RepairedFace out{font, marked ? text::FontStyle::Italic : face.style, face.width, face.weight};
  if (is_collection_file(font.blob.bytes())) {
    auto single = copy_collection_face(font.blob.bytes(), font.index);
    if (!single) return std::nullopt;
    out.data = text::FontData{std::move(*single), 0};
  }
  return out;
}

std::optional<std::vector<RepairedFace>> repair_font_styles(const text::FontCollection& fonts,
                                                            const text::FamilyInfo& family) {
  // Upright faces by their exact width and weight bits.
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < family.faces.size(); ++i) {
    const auto& face = family.faces[i];
    if (face.style != text::FontStyle::Normal) continue;
    groups[{std::bit_cast<std::uint32_t>(face.width), std::bit_cast<std::uint32_t>(face.weight)}].push_back(i);
  }
  FaceDataCache cache;
  std::vector<bool> marked(family.faces.size(), false);
  bool any = false;
  for (const auto& [key, members] : groups) {
    if (members.size() < 2) continue;
    std::vector<std::size_t> italic;
    for (std::size_t i : members) {
      auto data = load_face_data(fonts, family.faces[i], cache);
      if (!data) return std::nullopt;
      if (is_italic_face(*data)) italic.push_back(i);
    }
    if (italic.empty() || italic.size() == members.size()) continue;
    for (std::size_t i : italic) marked[i] = true;
    any = true;
  }
  if (!any) return std::nullopt;
  std::vector<RepairedFace> faces;
  for (std::size_t i = 0; i < family.faces.size(); ++i) {
    auto data = load_face_data(fonts, family.faces[i], cache);
    if (!data) return std::nullopt;
    auto face = standalone_face(*data, family.faces[i], marked[i]);
    if (!face) return std::nullopt;
    faces.push_back(std::move(*face));
  }
  return faces;
}

void register_repaired_family(text::FontCollection& fonts, const RepairedFamily& family,
                              const std::set<std::string, std::less<>>& excluded) {
  for (const auto& name : family.names) {
    if (excluded.contains(base::ascii_lowercase(name))) continue;
    for (const auto& face : family.faces) {
      fonts.register_font_data(face.data.blob,
                               {.family = name, .style = face.style, .width = face.width, .weight = face.weight});
    }
  }
}

void repair_deck_font_styles(text::FontCollection& fonts, std::span<const text::FamilyId> ids) {
  std::set<text::FamilyId> seen;
  for (text::FamilyId id : ids) {
    if (!seen.insert(id).second) continue;
    auto family = fonts.family(id);
    if (!family) continue;
    auto faces = repair_font_styles(fonts, *family);
    if (!faces) continue;
    for (const auto& face : family->faces) fonts.remove_face(id, face.width, face.style, face.weight);
    register_repaired_family(fonts, RepairedFamily{{family->name}, std::move(*faces)}, {});
  }
}

const std::vector<RepairedFamily>& system_font_style_repairs(const text::FontCollection& fonts) {
  static std::once_flag once;
  static std::vector<RepairedFamily> repairs;
  std::call_once(once, [&fonts] {
    std::vector<std::pair<text::FamilyId, std::vector<std::string>>> families;
    for (auto& name : fonts.family_names()) {
      auto id = fonts.family_id(name);
      if (!id) continue;
      auto known = std::ranges::find(families, *id, &decltype(families)::value_type::first);
      if (known == families.end()) {
        families.push_back({*id, {std::move(name)}});
      } else {
        known->second.push_back(std::move(name));
      }
    }
    for (auto& [id, names] : families) {
      auto family = fonts.family(id);
      if (!family) continue;
      if (auto faces = repair_font_styles(fonts, *family)) repairs.push_back({std::move(names), std::move(*faces)});
    }
  });
  return repairs;
}

}  // namespace lumivale::render
