// Reading a fragment payload back: any program can offer the clipboard
// block, so every length is checked before it is used.
#include <algorithm>
#include <utility>

#include "lumivale/ulid/ulid.hpp"
#include "payload_header.hpp"

namespace lumivale::editor {

namespace {

std::uint32_t get_u32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int k = 3; k >= 0; --k)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
  return value;
}

}  // namespace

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
