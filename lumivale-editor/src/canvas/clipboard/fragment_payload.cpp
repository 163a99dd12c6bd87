// The clipboard payload of a fragment: a tag, the version and the header's
// length, the JSON header, then the pictures' bytes one after the other.
// Read back in fragment_payload_read.cpp.
#include <utility>

#include "lumivale/ulid/ulid.hpp"
#include "payload_header.hpp"

namespace lumivale::editor {

namespace {

void put_u32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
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

}  // namespace lumivale::editor
