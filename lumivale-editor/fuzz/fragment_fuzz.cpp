// Arbitrary clipboard blocks read as fragment payloads: nothing crashes, a
// block that decodes encodes into one that decodes to the same fragment, and
// pasting it into an open deck keeps the current slide on a slide and stores
// no picture under the bundle's private folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "fuzz_deck.hpp"
#include "lumivale/editor/clipboard/fragment.hpp"
#include "lumivale/editor/clipboard/paste_slides.hpp"
#include "lumivale/editor/session/state.hpp"

namespace {

class NoTemplates final : public lumivale::editor::TemplateSource {
 public:
  std::optional<lumivale::core::Template> find_template(std::string_view, std::string_view) const override {
    return std::nullopt;
  }
};

}  // namespace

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
  editor::EditorState state = editor::open_editor(crdt::fuzzing::fuzz_deck(), {});
  (void)editor::paste_fragment(state, *fragment, NoTemplates{});
  if (state.current_slide >= state.deck.slides.size()) std::abort();
  for (const auto& [path, asset] : state.assets) {
    if (path.starts_with("assets/.lumivale/")) std::abort();
  }
  return 0;
}
