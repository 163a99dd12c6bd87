// Elements for the fragment tests, each built on icon n: a picture and a text;
// and the text of the id every test deck carries.
#pragma once

#include <cstdint>
#include <string>

#include "lumivale/core/model/element.hpp"

namespace lumivale::editor::testing {

core::Element image_of(std::uint64_t n, std::string asset);
core::Element text_of(std::uint64_t n, std::string content);
extern const std::string deck_text;

}  // namespace lumivale::editor::testing
