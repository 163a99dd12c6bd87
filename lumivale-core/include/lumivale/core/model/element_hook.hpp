// The element hook: lets whoever applies a command adjust every element that
// a template instantiation produces (typically to fit a text size to its box).
// A hook is lent for one call of `apply_command` and handed, unchanged, to each
// instantiation the command causes, nested batches included.
//
//   struct FitText final : ElementHook {
//     void on_template_element(std::string_view pack, double w, double h, Element& e) override { ... }
//   };
#pragma once

#include <string_view>

#include "lumivale/core/model/element.hpp"

namespace lumivale::core {

class ElementHook {
 public:
  virtual ~ElementHook() = default;
  // Called once per produced element, in the order of the produced list, after
  // layout and before chart labels, overrides and identifier carry-over.
  // `pack` is the binding's template pack; the size is the slide's.
  virtual void on_template_element(std::string_view pack, double slide_width, double slide_height,
                                   Element& element) = 0;
};

// The hook that changes nothing.
class NoElementHook final : public ElementHook {
 public:
  void on_template_element(std::string_view, double, double, Element&) override {}
};

}  // namespace lumivale::core
