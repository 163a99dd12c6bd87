// The template a pasted slide's binding names, shared by the paste units.
#pragma once

#include <optional>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/editor/clipboard/paste_slides.hpp"

namespace lumivale::editor {

// The deck's template for the binding, else the source's; a template filed
// under another id than the binding names cannot be bound and counts as none.
const core::Template* binding_template(const core::Deck& deck, const core::TemplateBinding& binding,
                                       const TemplateSource& templates, std::optional<core::Template>& looked_up);

}  // namespace lumivale::editor
