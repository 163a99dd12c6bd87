// The copy of `Command`, apart from its moves: a lot of code over every alternative.
#include "lumivale/core/commands/command.hpp"

namespace lumivale::core {

Command::Command(const Command& other) = default;
// Copy then move: the variant's own copy assignment would compile every pair of alternatives again.
Command& Command::operator=(const Command& other) { return *this = Command(other); }

}  // namespace lumivale::core
