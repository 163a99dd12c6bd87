// Out of line: comparing every alternative is a lot of code, compiled once here.
#include "lumivale/core/commands/command.hpp"

namespace lumivale::core {

bool operator==(const Command&, const Command&) = default;

}  // namespace lumivale::core
