// What the paste-slides tests build their fragments from: pictures, a
// slides fragment with its assets and recorded backgrounds, and the lookups
// of a pasted slide's overrides.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/editor/clipboard/fragment.hpp"

namespace lumivale::editor::testing {

// Icon n turned into a picture of `asset`.
core::Element image(std::uint64_t n, std::string asset);
const core::PropOverride* prop_override(const core::TemplateBinding& binding, std::string_view key,
                                        std::string_view prop);
Fragment slides_fragment(std::vector<core::Slide> slides, core::AssetMap assets = {},
                         std::map<core::SlideId, core::Color> backgrounds = {});
std::vector<core::Slide> items(const Fragment& fragment);

}  // namespace lumivale::editor::testing
