// The icon picker's search: the query folded (trimmed, lower-cased, common
// Latin accents dropped), widened by a French-to-English word table, and
// matched as a substring of the icon names and of the older names (aliases)
// that lead to them. An empty query gives a fixed list of common icons.
//
//   search_icons(core::icon_names(), "fusée");   // ... "rocket" ...
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumivale::editor {

// The eighteen icons shown for an empty query, in order.
std::span<const std::string_view> default_icon_names();

std::string fold_search_text(std::string_view text);
// The English terms of the first table row whose French key begins with the
// folded query or that the query begins with; none for a query under 3 bytes.
std::vector<std::string_view> icon_search_synonyms(std::string_view folded_query);
// The names, in their order, that contain the query or one of its terms, or
// one of whose aliases in the built-in catalogue does. The views point into
// `names`, or into the default list for an empty query.
std::vector<std::string_view> search_icons(std::span<const std::string_view> names, std::string_view query);

}  // namespace lumivale::editor
