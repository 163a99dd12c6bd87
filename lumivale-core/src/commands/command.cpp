#include "lumivale/core/commands/command.hpp"

#include <type_traits>

namespace lumivale::core {

static_assert(std::is_nothrow_move_constructible_v<Command::variant> &&
              std::is_nothrow_move_assignable_v<Command::variant>);
Command::Command() = default;
Command::Command(Command&& other) noexcept = default;
Command& Command::operator=(Command&& other) noexcept = default;
Command::~Command() = default;

std::string_view command_op(const Command& command) {
  return std::visit([](const auto& held) { return std::remove_cvref_t<decltype(held)>::op; },
                    static_cast<const Command::variant&>(command));
}

}  // namespace lumivale::core
