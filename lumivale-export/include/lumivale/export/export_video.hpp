// The video export: every slide a still PNG frame in a private temporary
// folder, a concat list naming the frames and their seconds, and ffmpeg
// encoding them into H.264 in an MP4 file.
//
//   auto done = export_video_frames(deck, images, "talk.mp4", VideoOptions{}, [&](const VideoProgress& step) {
//     show(step);   // before each frame, then once before the encode
//   });
//   if (!done) fail(done.error().display());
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

#include "lumivale/export/export_pdf.hpp"
#include "lumivale/render/cairo/headless.hpp"

namespace lumivale::core {
struct Deck;
}

namespace lumivale::exporting {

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
  double scale = 1.0;                    // points to pixels; finite and above 0
  std::uint32_t frames_per_second = 30;  // at least 1
  SlideDuration seconds;
};

// Where the export is: before frame `number` of `count`, or encoding.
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

namespace video_error {
// The options asked for 0 frames per second.
struct NoFrameRate {};
// The scale is not a finite number above 0.
struct InvalidScale {
  double scale = 0;
};
// The deck has no slide.
struct NoSlides {};
// A slide's picture at the export's scale is refused by the device.
struct SlideSize {
  std::size_t index = 0;  // from 0
  render::HeadlessError error;
};
// A side of a slide's picture is 0 once made even (H.264 in yuv420p).
struct EmptyFrame {
  std::size_t index = 0;
  render::PixelSize even;
  double slide_width = 0;  // points
  double slide_height = 0;
};
// A slide's frame differs in size from the first one's.
struct FrameSizeMismatch {
  std::size_t index = 0;
  render::PixelSize size;
  render::PixelSize first;
};
// ffmpeg ended without success: how ("exit code: 1", "signal: 9") and the
// end of its error output.
struct EncodeFailed {
  std::string how;
  std::string tail;
};
// A file, folder or process operation failed, in the system's words.
struct System {
  std::string text;
};
}  // namespace video_error

// Why no video was written; the user sees the display text.
struct VideoError
    : std::variant<VideoExportError, video_error::NoFrameRate, video_error::InvalidScale, video_error::NoSlides,
                   video_error::SlideSize, video_error::EmptyFrame, video_error::FrameSizeMismatch,
                   video_error::EncodeFailed, video_error::System, render::HeadlessError, ExportError> {
  using variant::variant;
  std::string display() const;
  std::string debug() const;  // the alternative's name: "NoSlides"
};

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

// The pipeline on a loaded deck: the checks, the probe, the frames and the
// encode. The temporary folder is gone when it returns, whatever the outcome.
[[nodiscard]] std::expected<void, VideoError> export_video_frames(
    const core::Deck& deck, const render::ImageStore& images, const std::filesystem::path& output,
    const VideoOptions& options, const std::function<void(const VideoProgress&)>& progress);

}  // namespace lumivale::exporting
