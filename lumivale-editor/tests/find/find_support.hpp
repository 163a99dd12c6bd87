// Text runs for the find and replace tests.
#pragma once

#include "lumivale/core/model/deck.hpp"

namespace lumivale::editor::testing {

// A run of `text`, bold or in the default weight.
core::TextRun run(const char* text, bool bold = false);

}  // namespace lumivale::editor::testing
