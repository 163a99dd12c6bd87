// Lookups in asset maps and member texts shared by the document-history units.
#pragma once

#include <string>
#include <string_view>

#include "lumivale/core/bundle/bundle.hpp"

namespace lumivale::editor {

// The value under `key`; null when absent.
const std::string* find_value(const core::AssetMap& map, std::string_view key);

}  // namespace lumivale::editor
