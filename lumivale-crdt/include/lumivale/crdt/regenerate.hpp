// Template slides regenerated inside the command's transaction: the slide's
// template is instantiated again from what the document now holds and the
// slide's "elements" array brought to the result, writing only what differs.
// "follows_chart_labels" is kept true exactly on the template charts whose
// decimal separator comes from the binding's chart labels.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/element_hook.hpp"
#include "lumivale/ydoc/doc.hpp"

namespace lumivale::crdt {

// A binding that pins neither theme id takes the document theme; one that
// pins both, the style of that listed revision; anything else has none.
std::optional<core::Theme> resolve_document_binding_theme(const ydoc::ReadTxn& txn,
                                                          const core::TemplateBinding& binding);

// With a slot key the slot's data elements are written under a fresh data
// generation when the template gives the slot a scope. Nothing is written
// when the slide has no binding, theme or template, or instantiation fails.
void regenerate_slide_from_template(ydoc::WriteTxn& txn, const ydoc::MapRef& slides, std::string_view slide_id,
                                    std::optional<std::string_view> slot_key, core::ElementHook& hook);

// Nothing at all for a slide without "elements" array.
void replace_slide_elements(ydoc::WriteTxn& txn, const ydoc::MapRef& slides, std::string_view slide_id,
                            const std::vector<core::Element>& elements, core::ElementHook& hook);

// Which template charts follow the labels is found by instantiating the
// binding once more with a probe separator (only when the slide has a
// template chart); the hook is called for that instantiation too.
void refresh_follows_chart_labels(ydoc::WriteTxn& txn, const ydoc::MapRef& slides, std::string_view slide_id,
                                  const ydoc::ArrayRef& array, const std::vector<core::Element>& elements,
                                  core::ElementHook& hook);

}  // namespace lumivale::crdt
