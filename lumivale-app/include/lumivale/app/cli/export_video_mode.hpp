// The `--export-video` mode: a deck to an H.264 MP4 file through ffmpeg,
// without a window.
//
//   auto parsed = parse_export_video_args(arguments);     // after the program's path
//   if (auto* args = std::get_if<ExportVideoArgs>(&parsed)) {
//     auto done = export_video_command(*args, print_to_stderr);
//     return done ? 0 : (print("export-video: " + done.error().display()), 1);
//   }
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "lumivale/app/cli/export_args.hpp"
#include "lumivale/export/export_video.hpp"

namespace lumivale::app::cli {

struct ExportVideoArgs {
  std::filesystem::path output;
  std::optional<std::filesystem::path> open;  // none: the demo deck
  exporting::SlideDuration seconds;
  friend bool operator==(const ExportVideoArgs&, const ExportVideoArgs&) = default;
};

using ExportVideoParse = std::variant<ExportNotRequested, ExportArgsError, ExportVideoArgs>;

// The grammar of `parse_export_pdf_args` with "--export-video" and
// "--seconds 5|10|15|30" (10 when absent; a later one replaces it).
[[nodiscard]] ExportVideoParse parse_export_video_args(std::span<const std::string> arguments);

// "export-video : slide 2 sur 5" or "export-video : encodage de la vidéo".
void print_video_progress(const exporting::VideoProgress& step, const LineSink& report);

// Loads the deck (the demo deck without `open`) and runs the pipeline at
// scale 1 and 30 frames per second, progress lines to the sink.
[[nodiscard]] std::expected<void, exporting::VideoError> export_video_command(const ExportVideoArgs& args,
                                                                              const LineSink& report);

// What main does: nothing when the mode is not requested, else the exit
// status (2 grammar, 1 failure, 0 done) after printing to the sink.
[[nodiscard]] std::optional<int> run_export_video_mode(std::span<const std::string> arguments, const LineSink& report);

}  // namespace lumivale::app::cli
