// Arbitrary clipboard blocks read as fragment payloads: nothing crashes, and a
// block that decodes encodes into one that decodes to the same fragment.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lumivale/editor/fragment/fragment.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumivale;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto fragment = editor::decode_fragment_payload(bytes);
  if (!fragment) return 0;
  const auto again = editor::decode_fragment_payload(editor::encode_fragment_payload(*fragment));
  if (!again || again->assets != fragment->assets || again->source_deck != fragment->source_deck ||
      again->source_slide != fragment->source_slide || again->theme_backgrounds != fragment->theme_backgrounds) {
    std::abort();
  }
  return 0;
}
