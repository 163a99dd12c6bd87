// The clipboard payload of a fragment: a tag, the version and the header's
// length, the JSON header, then the pictures' bytes one after the other.
#include <algorithm>
#include <array>
#include <utility>

#include "lumivale/core/model/json/deck_json.hpp"
#include "lumivale/editor/fragment/fragment.hpp"
#include "lumivale/json/codec.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::json {

template <>
struct Codec<editor::FragmentContent> {
  static constexpr std::string_view name = "FragmentContent";
  static constexpr auto tagging = adjacently_tagged("type", "items");
  static constexpr auto variants = std::make_tuple(newtype_variant<std::vector<core::Element>>("elements"),
                                                   newtype_variant<std::vector<core::Slide>>("slides"));
};

template <>
struct Codec<editor::AssetEntry> {
  static constexpr std::string_view name = "AssetEntry";
  static constexpr auto fields =
      std::make_tuple(field<&editor::AssetEntry::path>("path"), field<&editor::AssetEntry::len>("len"));
};

template <>
struct Codec<editor::Header> {
  static constexpr std::string_view name = "Header";
  static constexpr auto fields = std::make_tuple(
      field<&editor::Header::source_deck>("source_deck"), field<&editor::Header::source_slide>("source_slide"),
      field<&editor::Header::content>("content"), field<&editor::Header::assets>("assets"),
      field<&editor::Header::theme_backgrounds>("theme_backgrounds", dflt(), write::unless_empty));
};

}  // namespace lumivale::json

namespace lumivale::editor {

namespace {

constexpr std::array<char, 8> payload_tag = {'L', 'M', 'V', 'C', 'L', 'I', 'P', '\0'};
constexpr std::size_t payload_prefix = 16;

void put_u32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

std::uint32_t get_u32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int k = 3; k >= 0; --k)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
  return value;
}

}  // namespace

std::string encode_fragment_payload(const Fragment& fragment) {
  Header header{fragment.source_deck, fragment.source_slide, fragment.content, {}, {}};
  for (const auto& [path, bytes] : fragment.assets) header.assets.push_back({path, bytes.size()});
  for (const auto& [id, color] : fragment.theme_backgrounds)
    header.theme_backgrounds.emplace(ulid::to_text(id.value), color);
  const std::string text = json::to_text(header);
  std::string out(payload_tag.begin(), payload_tag.end());
  put_u32(out, 1);
  put_u32(out, static_cast<std::uint32_t>(text.size()));
  out += text;
  for (const auto& [path, bytes] : fragment.assets) out += bytes;
  return out;
}

std::optional<Fragment> decode_fragment_payload(std::string_view bytes) {
  // Any program can offer the block: its size is checked before anything is read.
  if (bytes.size() > max_fragment_payload || bytes.size() < payload_prefix) return std::nullopt;
  if (!std::ranges::equal(bytes.substr(0, payload_tag.size()), payload_tag)) return std::nullopt;
  if (get_u32(bytes, 8) != 1) return std::nullopt;
  const std::size_t header_length = get_u32(bytes, 12);
  if (header_length > bytes.size() - payload_prefix) return std::nullopt;
  auto header = json::from_text<Header>(bytes.substr(payload_prefix, header_length));
  if (!header) return std::nullopt;
  Fragment fragment{std::move(header->content), std::move(header->source_deck), header->source_slide, {}, {}};
  for (const auto& [text, color] : header->theme_backgrounds) {
    const auto id = ulid::from_text(text);
    if (!id) return std::nullopt;
    fragment.theme_backgrounds[core::SlideId{*id}] = color;
  }
  std::string_view rest = bytes.substr(payload_prefix + header_length);
  for (auto& entry : header->assets) {
    if (entry.len > rest.size()) return std::nullopt;
    fragment.assets.insert_or_assign(std::move(entry.path), std::string(rest.substr(0, entry.len)));
    rest.remove_prefix(entry.len);
  }
  if (!rest.empty()) return std::nullopt;
  return fragment;
}

ClipboardPaste clipboard_paste(std::optional<std::string_view> private_block,
                               std::optional<std::string_view> plain_text) {
  if (private_block) {
    if (auto fragment = decode_fragment_payload(*private_block)) return std::move(*fragment);
    return {};
  }
  if (plain_text) return std::string(*plain_text);
  return {};
}

}  // namespace lumivale::editor
