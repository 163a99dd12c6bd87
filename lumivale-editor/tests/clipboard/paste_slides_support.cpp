#include "paste_slides_support.hpp"

#include <utility>
#include <variant>

#include "../session/editor_support.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::editor::testing {

core::Element image(std::uint64_t n, std::string asset) {
  core::Element element = icon(n);
  element.kind = core::ImageElement{.asset = std::move(asset)};
  return element;
}

const core::PropOverride* prop_override(const core::TemplateBinding& binding, std::string_view key,
                                        std::string_view prop) {
  for (const auto& entry : binding.overrides) {
    const auto* found = std::get_if<core::PropOverride>(&entry);
    if (found && found->key == key && found->prop == prop) return found;
  }
  return nullptr;
}

Fragment slides_fragment(std::vector<core::Slide> slides, core::AssetMap assets,
                         std::map<core::SlideId, core::Color> backgrounds) {
  return {std::move(slides), ulid::to_text(core::Ulid{8, 8}), slide_id(1), std::move(assets), std::move(backgrounds)};
}

std::vector<core::Slide> items(const Fragment& fragment) {
  return std::get<std::vector<core::Slide>>(fragment.content);
}

}  // namespace lumivale::editor::testing
