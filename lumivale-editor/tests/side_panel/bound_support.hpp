// A slide bound to a small "standard/inspect" template holding one element of
// each kind the inspector edits: a title, a shape, a chart of three series, a
// table drawn from a list slot, an image keyed "logo" and a text keyed
// "brand-logo"; with a free icon on top.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../session/editor_support.hpp"
#include "lumivale/core/model/template_store.hpp"
#include "lumivale/editor/session/state.hpp"

namespace lumivale::editor::testing {

core::Template inspect_template();

// Slide 1 bound to the inspect template with these overrides.
core::Deck inspect_deck(std::vector<core::Override> overrides = {});

// An editor on the inspect deck with the element keyed `key` selected alone.
EditorState inspect_editor(std::string_view key, std::vector<core::Override> overrides = {});

const std::vector<core::Override>& overrides_of(const EditorState& state);

}  // namespace lumivale::editor::testing
