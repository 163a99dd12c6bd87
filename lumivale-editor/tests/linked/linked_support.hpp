// A slide bound to "standard/story": a title shown twice ("$slots.title"), a
// lead whose first run is linked and second literal, a literal note and a
// literal caption keyed like a card of the zone, an icon
// and a photo read from slots, cards repeated from a list slot and a table
// drawn from another.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../session/editor_support.hpp"
#include "lumivale/core/model/template_store.hpp"
#include "lumivale/editor/session/state.hpp"

namespace lumivale::editor::testing {

core::Template story_template();

core::SlotValues story_slots();

// Slide 1 of a deck holding the story template, instantiated, with a free icon on top.
core::Deck story_deck(std::vector<core::Override> overrides = {}, core::SlotValues slots = story_slots());

// `set_element_kind` of the element keyed `key`, its kind record changed as an editing operation would.
template <class Kind, class F>
core::Command kind_change(const core::Slide& slide, std::string_view key, F&& change) {
  const core::Element& element = *keyed(slide, key);
  Kind kind = *element.kind.template as<Kind>();
  change(kind);
  return core::cmd::SetElementKind{slide.id, element.id, core::ElementKind(std::move(kind))};
}

}  // namespace lumivale::editor::testing
