// The reading of each command variant's content, compiled in
// element_slide_command_reads_json.cpp and deck_command_reads_json.cpp rather
// than with the command codec in command_json.cpp, so that no one file compiles
// them all. I is the variant's place in Codec<core::Command>::variants.
#pragma once

#include "lumivale/core/commands/json/command_json.hpp"

#define LUMIVALE_COMMAND_READ_INSTANCE_(prefix, I)                                                  \
  namespace lumivale::json::detail {                                                                \
  prefix template Result<void> read_alternative_content<core::Command, I>(Source&, core::Command&); \
  }
#define LUMIVALE_EXTERN_COMMAND_READ(I) LUMIVALE_COMMAND_READ_INSTANCE_(extern, I)
#define LUMIVALE_INSTANTIATE_COMMAND_READ(I) LUMIVALE_COMMAND_READ_INSTANCE_(, I)

static_assert(lumivale::json::detail::alternative_count_v<lumivale::core::Command> == 29,
              "a command variant was added or removed: name its reading below and in one of the two files");

LUMIVALE_EXTERN_COMMAND_READ(0)
LUMIVALE_EXTERN_COMMAND_READ(1)
LUMIVALE_EXTERN_COMMAND_READ(2)
LUMIVALE_EXTERN_COMMAND_READ(3)
LUMIVALE_EXTERN_COMMAND_READ(4)
LUMIVALE_EXTERN_COMMAND_READ(5)
LUMIVALE_EXTERN_COMMAND_READ(6)
LUMIVALE_EXTERN_COMMAND_READ(7)
LUMIVALE_EXTERN_COMMAND_READ(8)
LUMIVALE_EXTERN_COMMAND_READ(9)
LUMIVALE_EXTERN_COMMAND_READ(10)
LUMIVALE_EXTERN_COMMAND_READ(11)
LUMIVALE_EXTERN_COMMAND_READ(12)
LUMIVALE_EXTERN_COMMAND_READ(13)
LUMIVALE_EXTERN_COMMAND_READ(14)
LUMIVALE_EXTERN_COMMAND_READ(15)
LUMIVALE_EXTERN_COMMAND_READ(16)
LUMIVALE_EXTERN_COMMAND_READ(17)
LUMIVALE_EXTERN_COMMAND_READ(18)
LUMIVALE_EXTERN_COMMAND_READ(19)
LUMIVALE_EXTERN_COMMAND_READ(20)
LUMIVALE_EXTERN_COMMAND_READ(21)
LUMIVALE_EXTERN_COMMAND_READ(22)
LUMIVALE_EXTERN_COMMAND_READ(23)
LUMIVALE_EXTERN_COMMAND_READ(24)
LUMIVALE_EXTERN_COMMAND_READ(25)
LUMIVALE_EXTERN_COMMAND_READ(26)
LUMIVALE_EXTERN_COMMAND_READ(27)
LUMIVALE_EXTERN_COMMAND_READ(28)
