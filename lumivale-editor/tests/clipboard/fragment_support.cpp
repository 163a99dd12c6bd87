#include "fragment_support.hpp"

#include <utility>

#include "../session/model_support.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::editor::testing {

core::Element image_of(std::uint64_t n, std::string asset) {
  core::Element element = icon(n);
  element.kind = core::ImageElement{.asset = std::move(asset)};
  return element;
}

core::Element text_of(std::uint64_t n, std::string content) {
  core::Element element = icon(n);
  element.kind = core::TextElement{.content = std::move(content)};
  return element;
}

const std::string deck_text = ulid::to_text(core::Ulid{3, 1});

}  // namespace lumivale::editor::testing
