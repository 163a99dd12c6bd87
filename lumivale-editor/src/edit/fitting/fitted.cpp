#include "lumivale/editor/fitting/fitted.hpp"

#include "lumivale/crdt/adapter.hpp"
#include "lumivale/crdt/document.hpp"

namespace lumivale::editor {

core::CommandResult fitted_apply_command(TextMeasurer& measurer, const core::AssetMap& assets,
                                         const core::Command& command, core::Deck& deck) {
  return measurer.lend(assets, [&](core::ElementHook& hook) { return core::apply_command(deck, command, hook); });
}

void fitted_crdt_write(TextMeasurer& measurer, const core::AssetMap& assets, crdt::SharedDocument& document,
                       const core::Command& command) {
  measurer.lend(assets, [&](core::ElementHook& hook) {
    // A number that is not finite makes the document refuse the command: nothing to report.
    (void)crdt::apply_command_to_document(document, command, hook);
  });
}

std::optional<std::vector<core::Element>> fitted_template_elements(TextMeasurer& measurer, const core::AssetMap& assets,
                                                                   const core::Template& tmpl, const core::Slide& slide,
                                                                   const core::Deck& deck) {
  if (!slide.template_binding || !slide.template_binding->binding()) return std::nullopt;
  auto theme = core::resolve_binding_theme(deck, *slide.template_binding->binding());
  if (!theme) return std::nullopt;
  auto made = fitted_instantiate_template(measurer, assets, slide, tmpl, **theme);
  if (!made) return std::nullopt;
  return std::move(made->elements);
}

std::expected<core::Slide, core::InstantiationError> fitted_instantiate_template(TextMeasurer& measurer,
                                                                                 const core::AssetMap& assets,
                                                                                 const core::Slide& slide,
                                                                                 const core::Template& tmpl,
                                                                                 const core::Theme& theme) {
  return measurer.lend(assets,
                       [&](core::ElementHook& hook) { return core::instantiate_template(slide, tmpl, theme, hook); });
}

}  // namespace lumivale::editor
