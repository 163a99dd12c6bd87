#include "lumivale/app/cli/export_args.hpp"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "lumivale/app/cli/texts.hpp"

namespace lumivale::app::cli {

std::expected<std::optional<ExportPaths>, ExportArgsError> read_export_args(std::span<const std::string> arguments,
                                                                            std::string_view mode_option,
                                                                            std::string_view missing_output,
                                                                            const ExtraOptionReader& extra) {
  if (std::ranges::find(arguments, mode_option) == arguments.end()) return std::nullopt;
  std::optional<std::filesystem::path> output;
  std::optional<std::filesystem::path> open;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const std::string* value = i + 1 < arguments.size() ? &arguments[i + 1] : nullptr;
    if (argument == "--open") {
      if (!value) return std::unexpected(ExportArgsError{std::string(texts::open_needs_deck)});
      open = *value;
      ++i;
    } else if (argument == mode_option) {
      if (!value) return std::unexpected(ExportArgsError{std::string(missing_output)});
      output = *value;
      ++i;
    } else {
      auto taken = extra ? extra(argument, value) : ExtraOption::NotMine;
      if (!taken) return std::unexpected(std::move(taken.error()));
      if (*taken == ExtraOption::NotMine) {
        return std::unexpected(
            ExportArgsError{fmt::format(fmt::runtime(texts::unknown_argument), mode_option, argument)});
      }
      ++i;
    }
  }
  if (!output) return std::nullopt;
  return ExportPaths{std::move(*output), std::move(open)};
}

std::string failure_line(std::string_view format, std::string_view text) {
  return fmt::format(fmt::runtime(format), text);
}

}  // namespace lumivale::app::cli
