// The video export: every slide a still PNG frame in a private temporary
// folder, a concat list naming the frames and their seconds, and ffmpeg
// encoding them into H.264 in an MP4 file.
//
//   auto parsed = parse_export_video_args(arguments);     // after the program's path
//   if (auto* args = std::get_if<ExportVideoArgs>(&parsed)) {
//     auto done = export_video_command(*args, print_to_stderr);
//     return done ? 0 : (print("export-video: " + done.error().display()), 1);
//   }
//
// ffmpeg writes into the temporary folder; its file replaces the target only
// when the encode succeeded, so a failure leaves an earlier video as it was.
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
#include <vector>

#include "lumivale/app/export_pdf.hpp"
#include "lumivale/app/tool_deck.hpp"
#include "lumivale/app/window.hpp"
#include "lumivale/render/cairo/headless.hpp"

namespace lumivale::core {
struct Deck;
}

namespace lumivale::app {

// How long each slide stays on screen: 5, 10, 15 or 30 s, held as its index.
struct SlideDuration {
  static constexpr std::uint32_t table[] = {5, 10, 15, 30};
  std::uint8_t index = 1;  // 10 s
  std::uint32_t seconds() const { return table[index]; }
  // The duration of exactly that many seconds, or none.
  static std::optional<SlideDuration> from_seconds(std::string_view text);
  friend bool operator==(const SlideDuration&, const SlideDuration&) = default;
};

struct VideoOptions {
  double scale = 1.0;                   // points to pixels; finite and above 0
  std::uint32_t frames_per_second = 30;  // at least 1
  SlideDuration seconds;
};

struct VideoProgress {
  struct Slide {
    std::size_t number = 0;  // from 1
    std::size_t count = 0;
  };
  struct Encoding {};
  std::variant<Slide, Encoding> step;
};

// ffmpeg could not be started or did not answer "-version" with success.
struct VideoExportError {
  enum class Kind : std::uint8_t { MissingFfmpeg };
  Kind kind = Kind::MissingFfmpeg;
  std::string display() const;  // the English text of the missing-ffmpeg message
  std::string debug() const { return "MissingFfmpeg"; }
  friend bool operator==(const VideoExportError&, const VideoExportError&) = default;
};

// Why no video was written; the user sees the display text.
struct VideoError : std::variant<VideoExportError, std::string, render::HeadlessError, ExportError> {
  using variant::variant;
  std::string display() const;
};

struct ExportVideoArgs {
  std::filesystem::path output;
  std::optional<std::filesystem::path> open;  // none: the demo deck
  SlideDuration seconds;
  friend bool operator==(const ExportVideoArgs&, const ExportVideoArgs&) = default;
};

using ExportVideoParse = std::variant<ExportNotRequested, ExportArgsError, ExportVideoArgs>;

// The grammar of `parse_export_pdf_args` with "--export-video" and
// "--seconds 5|10|15|30" (10 when absent; a later one replaces it).
ExportVideoParse parse_export_video_args(std::span<const std::string> arguments);

// "ffmpeg -version" started and ended with status 0.
bool ffmpeg_available();

// The 20 arguments of the encode; ffmpeg runs in the folder holding the list
// and writes `output` there.
std::vector<std::string> ffmpeg_arguments(std::string_view output, std::uint32_t frames_per_second,
                                          std::uint64_t total_seconds);

// ffmpeg's concat input: a file and duration pair per frame, then the last
// frame's file line again so that its duration is honoured.
std::string concat_list(std::span<const std::string> frame_names, std::uint64_t seconds);

// The last 8 lines of ffmpeg's error output, invalid UTF-8 as U+FFFD, CR LF
// as one break, joined with "\n".
std::string ffmpeg_error_tail(std::string_view bytes);

// "exit code: 1", or "exit code: 0x80000003" when the high bit is set.
std::string ffmpeg_status_text(std::uint32_t code);

// "slide {index + 1} : {text}".
std::string slide_error(std::size_t index, std::string_view text);

// "export-video : slide 2 sur 5" or "export-video : encodage de la vidéo".
void print_video_progress(const VideoProgress& step, const LineSink& report);

// The window's progress: "Video export: slide 2 of 5…" (French "Export
// vidéo : slide 2 sur 5…"), then "Encoding the video…"; nothing without a
// window.
void show_video_progress(EditorWindow* window, bool french, const VideoProgress& step);

// What the window shows for a failed video export: the missing-ffmpeg
// message in the UI language, any other error's display text.
std::string video_error_text(bool french, const VideoError& error);

// The pipeline on a loaded deck: the checks, the probe, the frames and the
// encode. The temporary folder is gone when it returns, whatever the outcome.
std::expected<void, VideoError> export_video_frames(const core::Deck& deck, const render::ImageStore& images,
                                                    const std::filesystem::path& output, const VideoOptions& options,
                                                    const std::function<void(const VideoProgress&)>& progress);

// The window's entry: the pipeline with the window's options (scale 1, 30
// frames per second, the chosen seconds) and its progress in the title.
std::expected<void, VideoError> export_video(const core::Deck& deck, const render::ImageStore& images,
                                             const std::filesystem::path& output, const VideoOptions& options,
                                             EditorWindow* window, bool french);

// Loads the deck (the demo deck without `open`) and runs the pipeline at
// scale 1 and 30 frames per second, progress lines to the sink.
std::expected<void, VideoError> export_video_command(const ExportVideoArgs& args, const LineSink& report);

// What main does: nothing when the mode is not requested, else the exit
// status (2 grammar, 1 failure, 0 done) after printing to the sink.
std::optional<int> run_export_video_mode(std::span<const std::string> arguments, const LineSink& report);

}  // namespace lumivale::app
