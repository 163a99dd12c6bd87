#include "lumivale/app/cli/export_video_mode.hpp"

#include <utility>

#include <fmt/format.h>

#include "lumivale/app/cli/texts.hpp"
#include "lumivale/base/overloaded.hpp"

namespace lumivale::app::cli {

ExportVideoParse parse_export_video_args(std::span<const std::string> arguments) {
  exporting::SlideDuration seconds;
  const auto read_seconds = [&](std::string_view argument,
                                const std::string* value) -> std::expected<ExtraOption, ExportArgsError> {
    if (argument != "--seconds") return ExtraOption::NotMine;
    if (!value) return std::unexpected(ExportArgsError{std::string(texts::seconds_needs_value)});
    const auto duration = exporting::SlideDuration::from_seconds(*value);
    if (!duration) return std::unexpected(ExportArgsError{fmt::format(fmt::runtime(texts::seconds_refused), *value)});
    seconds = *duration;
    return ExtraOption::Taken;
  };
  auto read = read_export_args(arguments, "--export-video", texts::video_needs_output, read_seconds);
  if (!read) return std::move(read.error());
  if (!*read) return ExportNotRequested{};
  return ExportVideoArgs{std::move((*read)->output), std::move((*read)->open), seconds};
}

void print_video_progress(const exporting::VideoProgress& step, const LineSink& report) {
  std::visit(base::Overloaded{
                 [&](const exporting::VideoProgress::Slide& slide) {
                   report(fmt::format(fmt::runtime(texts::video_slide), slide.number, slide.count));
                 },
                 [&](const exporting::VideoProgress::Encoding&) { report(texts::video_encoding); },
             },
             step.step);
}

std::expected<void, exporting::VideoError> export_video_command(const ExportVideoArgs& args, const LineSink& report) {
  auto loaded = exporting::load_export_deck(args.open, report);
  if (!loaded) return std::unexpected(std::move(loaded.error()));
  const exporting::VideoOptions options{1.0, 30, args.seconds};
  return exporting::export_video_frames(
      loaded->deck, loaded->images, args.output, options,
      [&](const exporting::VideoProgress& step) { print_video_progress(step, report); });
}

std::optional<int> run_export_video_mode(std::span<const std::string> arguments, const LineSink& report) {
  return run_parsed_export<ExportVideoArgs>(parse_export_video_args(arguments), texts::video_failure, report,
                                            export_video_command);
}

}  // namespace lumivale::app::cli
