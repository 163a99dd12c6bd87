// The language of the texts a user reads: the interface, the exports' titles
// and messages, the command line.
#pragma once

#include <cstdint>

namespace lumivale::core {

enum class Language : std::uint8_t {
  english,
  french,
};

}  // namespace lumivale::core
