// A new slide made from a slide template, right after the current one; and
// the gallery's variant, which brings the template's theme revision and
// pictures into the deck first and refuses anything that would replace what
// the deck already holds.
//
//   insert_template_slide(state, "standard", tmpl, std::nullopt, std::nullopt);
//   if (!insert_gallery_template(state, "premium", tmpl, style.id, revision, style, pictures)) show_conflict();
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lumivale/core/bundle/asset_map.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/template.hpp"

namespace lumivale::editor {

struct EditorState;

// Stores the template under `pack` when the deck lacks it, inserts an empty
// slide of the deck's size in the named revision's background (the default
// background without one) bound to the template and the revision, as one
// change, and makes it current with nothing selected. The caller checks that
// the editor is not busy. No slide on a deck without slides, or when the
// deck cannot bind it (no theme revision to pin).
void insert_template_slide(EditorState& state, std::string_view pack, const core::Template& tmpl,
                           std::optional<std::string> theme_id, std::optional<std::string> revision_id);

// False, with nothing changed, while busy, on a deck without slides, for a
// template with problems, a style whose id is not `theme_id`, or when the
// deck holds the revision with another style, the template with other
// content, or one of the pictures' paths with other bytes.
bool insert_gallery_template(EditorState& state, std::string_view pack, const core::Template& tmpl,
                             std::string_view theme_id, std::string_view revision_id, const core::Theme& style,
                             const core::AssetMap& gallery_assets);

}  // namespace lumivale::editor
