#include "find_support.hpp"

namespace lumivale::editor::testing {

core::TextRun run(const char* text, bool bold) {
  core::TextRun r{.text = text};
  if (bold) r.weight = core::FontWeight::Bold;
  return r;
}

}  // namespace lumivale::editor::testing
