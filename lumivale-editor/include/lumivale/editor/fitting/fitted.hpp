// Commands and template instantiations with the editor's text measurer lent
// to template fitting (or the hook that changes nothing while it is disabled).
#pragma once

#include <optional>
#include <vector>

#include "lumivale/core/bundle/asset_map.hpp"
#include "lumivale/core/commands/command.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/core/templates/template_instantiate.hpp"
#include "lumivale/editor/session/text_measurer.hpp"

// Declared only: few includers write to the document.
namespace lumivale::crdt {
class SharedDocument;
}  // namespace lumivale::crdt

namespace lumivale::editor {

[[nodiscard]] core::CommandResult fitted_apply_command(TextMeasurer& measurer, const core::AssetMap& assets,
                                                       const core::Command& command, core::Deck& deck);
// One local transaction; nothing is reported back.
void fitted_crdt_write(TextMeasurer& measurer, const core::AssetMap& assets, crdt::SharedDocument& document,
                       const core::Command& command);
// The elements the slide's bound template makes for it, overrides applied;
// none when the slide has no binding or its theme or template does not resolve.
std::optional<std::vector<core::Element>> fitted_template_elements(TextMeasurer& measurer, const core::AssetMap& assets,
                                                                   const core::Template& tmpl, const core::Slide& slide,
                                                                   const core::Deck& deck);
[[nodiscard]] std::expected<core::Slide, core::InstantiationError> fitted_instantiate_template(
    TextMeasurer& measurer, const core::AssetMap& assets, const core::Slide& slide, const core::Template& tmpl,
    const core::Theme& theme);

}  // namespace lumivale::editor
