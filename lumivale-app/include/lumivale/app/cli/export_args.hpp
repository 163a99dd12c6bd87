// What the export modes' grammars share: the walk over the arguments, the
// parse outcomes and the exit statuses.
//
//   auto read = read_export_args(arguments, "--export-pdf", texts::pdf_needs_output, {});
//   if (!read) return read.error();     // a French text, printed alone
//   if (!*read) return ExportNotRequested{};
//
// A later "--open" or mode option replaces an earlier one; a value is never
// read as an option; file extensions are not looked at.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "lumivale/export/tool_deck.hpp"

namespace lumivale::app::cli {

using exporting::LineSink;

// The process's exit status after a mode ran.
inline constexpr int status_done = 0;
inline constexpr int status_failed = 1;
inline constexpr int status_grammar = 2;

// No mode option, or its only one was the value of "--open".
struct ExportNotRequested {
  friend bool operator==(const ExportNotRequested&, const ExportNotRequested&) = default;
};

// A French text such as "argument inconnu avec --export-pdf : --seconds".
struct ExportArgsError {
  std::string text;
  friend bool operator==(const ExportArgsError&, const ExportArgsError&) = default;
};

// The output and deck paths both export grammars read.
struct ExportPaths {
  std::filesystem::path output;
  std::optional<std::filesystem::path> open;
};
// What a mode's own option did with an argument: not one of its options, or
// took it with the next argument as its value (`value` is null when none).
enum class ExtraOption : std::uint8_t { NotMine, Taken };
using ExtraOptionReader =
    std::function<std::expected<ExtraOption, ExportArgsError>(std::string_view argument, const std::string* value)>;
// The shared walk: "--open", `mode_option` (refused last with `missing_output`)
// and what `extra` takes; anything else is "argument inconnu avec <mode> : ...".
// None when the mode is not requested.
[[nodiscard]] std::expected<std::optional<ExportPaths>, ExportArgsError> read_export_args(
    std::span<const std::string> arguments, std::string_view mode_option, std::string_view missing_output,
    const ExtraOptionReader& extra);

// `format` with the failure's text in its place.
std::string failure_line(std::string_view format, std::string_view text);

// The exit status of a parsed export mode: none when the mode is not
// requested, else 2 after printing a grammar error, 1 after printing a
// failure in `failure_format` ("export-pdf: {}"), 0 when done.
template <class Args, class Parse, class Command>
[[nodiscard]] std::optional<int> run_parsed_export(const Parse& parsed, std::string_view failure_format,
                                                   const LineSink& report, const Command& command) {
  if (const auto* error = std::get_if<ExportArgsError>(&parsed)) {
    report(error->text);
    return status_grammar;
  }
  const auto* args = std::get_if<Args>(&parsed);
  if (!args) return std::nullopt;
  if (auto done = command(*args, report); !done) {
    report(failure_line(failure_format, done.error().display()));
    return status_failed;
  }
  return status_done;
}

}  // namespace lumivale::app::cli
