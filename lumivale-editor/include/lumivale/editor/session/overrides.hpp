// A slide's template override list, edited entry by entry.
#pragma once

#include <vector>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/template_binding.hpp"

namespace lumivale::editor {

// A property override replaces the one of the same key and prop, a delete
// override the one of the same key, each in its place; otherwise appended.
void upsert_override(std::vector<core::Override>& overrides, core::Override entry);
// A copy of the slide's override list (empty without a binding) with each entry upserted.
std::vector<core::Override> overrides_upserted(const core::Slide& slide, std::vector<core::PropOverride> entries);

}  // namespace lumivale::editor
