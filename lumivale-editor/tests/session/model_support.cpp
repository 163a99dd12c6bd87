#include "model_support.hpp"

namespace lumivale::editor::testing {

core::Element icon(std::uint64_t n, double x) {
  core::Element element;
  element.id = element_id(n);
  element.transform = {x, 20.0, 30.0, 40.0, 0.0};
  element.kind = core::IconElement{.name = "star", .color = {}, .stroke_width = 2.0};
  return element;
}

}  // namespace lumivale::editor::testing
