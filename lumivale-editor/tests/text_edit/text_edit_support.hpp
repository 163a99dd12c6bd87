// Fixtures shared by the text edit tests: one text context and a plain text element.
#pragma once

#include <string>

#include "lumivale/core/model/element.hpp"
#include "lumivale/render/text/text_context.hpp"

namespace lumivale::editor::testing {

inline render::TextContext& text_context() {
  static render::TextContext shared = render::new_text_context();
  return shared;
}

inline core::TextElement text_element(std::string content) {
  core::TextElement text;
  text.content = std::move(content);
  text.font_family = "DejaVu Sans";
  text.font_size = 20.0f;
  text.color = {10, 20, 30, 255};
  return text;
}

}  // namespace lumivale::editor::testing
