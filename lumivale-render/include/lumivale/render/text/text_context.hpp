// What slide text is laid out against: a font collection of the system's fonts
// plus the built-in families (Sora, Inter, JetBrains Mono) and a deck's font
// assets registered from memory, and the layout builders whose shaping caches
// survive between layouts. One context per thread, borrowed exclusively.
//
//   render::TextContext context = render::new_text_context();
//   render::load_text_fonts(context, bundle.assets);   // again for every deck
//   if (render::font_family_available(context, "Brand")) ...
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/bundle/asset_map.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/render/text/font_styles.hpp"
#include "lumivale/text/font_collection.hpp"
#include "lumivale/text/layout.hpp"
#include "lumivale/text/text_style.hpp"

namespace lumivale::render {

struct TextContext {
  text::FontCollection fonts{text::FontCollection::Options{.system_fonts = true}};
  text::LayoutBuilder element_builder;  // text elements
  text::LayoutBuilder label_builder;    // chart labels and table cells
  const std::vector<RepairedFamily>* system_repairs = nullptr;
};

// A context with the built-in fonts and the repaired system families.
TextContext new_text_context();

// Replaces every font registered from memory by the built-in families, the
// deck's font assets (in path order) and the repaired system families; a deck
// or built-in family hides a repaired system family of the same name.
void load_text_fonts(TextContext& context, const core::AssetMap& assets);

// The collection's spelling of the family a name denotes (generic keywords
// such as "sans-serif" included), or nothing.
std::optional<std::string> resolve_font_family(const TextContext& context, std::string_view name);
bool font_family_available(const TextContext& context, std::string_view name);

// A family as layout styles name it: the generic family a keyword such as
// "serif" denotes, else the name as written.
text::FamilyName font_family_name(std::string_view name);

}  // namespace lumivale::render
