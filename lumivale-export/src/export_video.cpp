#include "lumivale/export/export_video.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "export_texts.hpp"
#include "lumivale/base/lossy_utf8.hpp"
#include "lumivale/base/overloaded.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/export/concat_entries.hpp"
#include "lumivale/export/messages.hpp"
#include "lumivale/fs/write.hpp"

extern char** environ;

namespace lumivale::exporting {
namespace {

namespace stdfs = std::filesystem;

// The encode's file inside the temporary folder: ffmpeg picks the MP4 muxer
// from this name whatever the target is called.
constexpr std::string_view encoded_name = "video.mp4";
constexpr std::size_t tail_lines = 8;
// Enough for 8 lines of ffmpeg's messages without reading a flood whole.
constexpr std::uintmax_t tail_bytes = 64 * 1024;

video_error::System system_text(std::string_view what, const stdfs::path& path, std::error_code code) {
  return {fmt::format(fmt::runtime(texts::system_failure), what, path.string(), code.message())};
}

// A folder of our own (mode 0700) in the temporary directory, removed with
// its contents on every exit; remove_all does not follow links.
class TemporaryFolder {
 public:
  static std::expected<TemporaryFolder, video_error::System> create() {
    std::error_code code;
    const stdfs::path base = stdfs::temp_directory_path(code);
    if (code) {
      return std::unexpected(
          video_error::System{fmt::format(fmt::runtime(texts::no_temporary_directory), code.message())});
    }
    std::string pattern = (base / "lumivale-video-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      return std::unexpected(
          system_text(texts::cannot_create, pattern, std::error_code(errno, std::generic_category())));
    }
    return TemporaryFolder(stdfs::path(pattern));
  }
  TemporaryFolder(TemporaryFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  TemporaryFolder& operator=(TemporaryFolder&&) = delete;
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    stdfs::remove_all(path_, ignored);
  }
  const stdfs::path& path() const { return path_; }

 private:
  explicit TemporaryFolder(stdfs::path path) : path_(std::move(path)) {}
  stdfs::path path_;
};

// Starts `arguments[0]` through PATH with no shell, input from /dev/null,
// output dropped and error output to `errors` (or dropped), in `folder` when
// given; waits for it. Answers the wait status.
std::expected<int, std::error_code> run_program(const std::vector<std::string>& arguments, const stdfs::path* folder,
                                                const stdfs::path* errors) {
  posix_spawn_file_actions_t actions;
  if (const int failed = ::posix_spawn_file_actions_init(&actions); failed != 0) {
    return std::unexpected(std::error_code(failed, std::generic_category()));
  }
  const char* error_target = errors != nullptr ? errors->c_str() : "/dev/null";
  int failed = ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (failed == 0) failed = ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (failed == 0) {
    failed =
        ::posix_spawn_file_actions_addopen(&actions, 2, error_target, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
  }
  if (failed == 0 && folder != nullptr) failed = ::posix_spawn_file_actions_addchdir_np(&actions, folder->c_str());
  std::vector<char*> argv;
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (failed == 0) failed = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return std::unexpected(std::error_code(failed, std::generic_category()));
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::unexpected(std::error_code(errno, std::generic_category()));
  }
  return status;
}

// The end of the error output file, at most tail_bytes of it.
std::string read_tail(const stdfs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  const std::streamoff start = std::max<std::streamoff>(0, size - static_cast<std::streamoff>(tail_bytes));
  in.seekg(start);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The encoded file takes the target's place whole: a rename, or across file
// systems a copy through a temporary sibling.
std::expected<void, VideoError> move_into_place(const stdfs::path& encoded, const stdfs::path& target) {
  std::error_code code;
  stdfs::rename(encoded, target, code);
  if (!code) return {};
  if (code != std::errc::cross_device_link) return std::unexpected(system_text(texts::cannot_write, target, code));
  std::ifstream in(encoded, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  if (in.bad()) {
    return std::unexpected(system_text(texts::cannot_read, encoded, std::error_code(EIO, std::generic_category())));
  }
  if (auto written = fs::write_file_atomically(target, bytes); !written) {
    return std::unexpected(ExportError(std::move(written.error())));
  }
  return {};
}

}  // namespace

std::optional<SlideDuration> SlideDuration::from_seconds(std::string_view text) {
  for (std::uint8_t i = 0; i < std::size(table); ++i) {
    if (text == fmt::format("{}", table[i])) return SlideDuration{i};
  }
  return std::nullopt;
}

std::string VideoExportError::display() const { return std::string(message_text_en(MessageId::AppFfmpegMissing)); }

std::string VideoError::display() const {
  using namespace video_error;
  return std::visit(
      base::Overloaded{
          [](const NoFrameRate&) { return std::string(texts::no_frame_rate); },
          [](const InvalidScale& error) {
            const std::string scale =
                std::isnan(error.scale) ? std::string(texts::not_a_number) : fmt::format("{}", error.scale);
            return fmt::format(fmt::runtime(texts::invalid_scale), scale);
          },
          [](const NoSlides&) { return std::string(texts::no_slides); },
          [](const SlideSize& error) { return slide_error(error.index, error.error.display()); },
          [](const EmptyFrame& error) {
            return slide_error(error.index, fmt::format(fmt::runtime(texts::empty_frame), error.even.width,
                                                        error.even.height, error.slide_width, error.slide_height));
          },
          [](const FrameSizeMismatch& error) {
            return fmt::format(fmt::runtime(texts::frame_size_mismatch), error.index + 1, error.size.width,
                               error.size.height, error.first.width, error.first.height);
          },
          [](const EncodeFailed& error) {
            return fmt::format(fmt::runtime(texts::encode_failed), error.how, error.tail);
          },
          [](const System& error) { return error.text; },
          [](const auto& error) { return std::string(error.display()); },
      },
      static_cast<const variant&>(*this));
}

std::string VideoError::debug() const {
  static constexpr std::string_view names[] = {
      "MissingFfmpeg",     "NoFrameRate",  "InvalidScale", "NoSlides", "SlideSize", "EmptyFrame",
      "FrameSizeMismatch", "EncodeFailed", "System",       "Headless", "Export"};
  static_assert(std::size(names) == std::variant_size_v<variant>);
  return std::string(names[index()]);
}

bool ffmpeg_available() {
  const auto status = run_program({"ffmpeg", "-version"}, nullptr, nullptr);
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

std::vector<std::string> ffmpeg_arguments(std::string_view output, std::uint32_t frames_per_second,
                                          std::uint64_t total_seconds) {
  return {"-y",
          "-f",
          "concat",
          "-safe",
          "0",
          "-i",
          "list.txt",
          "-vf",
          fmt::format("fps={},format=yuv420p", frames_per_second),
          "-c:v",
          "libx264",
          "-preset",
          "medium",
          "-crf",
          "20",
          "-movflags",
          "+faststart",
          "-t",
          fmt::format("{}", total_seconds),
          std::string(output)};
}

std::string concat_list(std::span<const std::string> frame_names, std::uint64_t seconds) {
  std::string list = concat_entries(frame_names, seconds);
  if (!frame_names.empty()) {
    // The last pair's file line, repeated: the concat demuxer drops the last
    // duration otherwise.
    const std::string last = concat_entries(frame_names.last(1), seconds);
    list += last.substr(0, last.find('\n') + 1);
  }
  return list;
}

std::string ffmpeg_error_tail(std::string_view bytes) {
  const std::string text = base::lossy_utf8(bytes);
  std::vector<std::string_view> lines;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  }
  const std::size_t first = lines.size() > tail_lines ? lines.size() - tail_lines : 0;
  std::string tail;
  for (std::size_t i = first; i < lines.size(); ++i) {
    if (i > first) tail += '\n';
    tail += lines[i];
  }
  return tail;
}

std::string ffmpeg_status_text(std::uint32_t code) {
  if ((code & 0x80000000U) != 0) return fmt::format(fmt::runtime(texts::exit_code_hex), code);
  return fmt::format(fmt::runtime(texts::exit_code), code);
}

std::string slide_error(std::size_t index, std::string_view text) {
  return fmt::format(fmt::runtime(texts::slide_error), index + 1, text);
}

std::expected<void, VideoError> export_video_frames(const core::Deck& deck, const render::ImageStore& images,
                                                    const stdfs::path& output, const VideoOptions& options,
                                                    const std::function<void(const VideoProgress&)>& progress) {
  if (options.frames_per_second == 0) return std::unexpected(video_error::NoFrameRate{});
  if (!std::isfinite(options.scale) || !(options.scale > 0)) {
    return std::unexpected(video_error::InvalidScale{options.scale});
  }
  if (deck.slides.empty()) return std::unexpected(video_error::NoSlides{});
  if (!ffmpeg_available()) return std::unexpected(VideoExportError{});
  if (output.empty()) return std::unexpected(video_error::System{std::string(texts::empty_output_path)});
  std::error_code code;
  const stdfs::path target = stdfs::absolute(output, code);
  if (code) return std::unexpected(system_text(texts::cannot_make_absolute, output, code));

  auto folder = TemporaryFolder::create();
  if (!folder) return std::unexpected(std::move(folder.error()));
  render::HeadlessDevice device = render::headless_device();
  const std::uint32_t limit = render::headless_max_texture_side(device);

  std::vector<std::string> frames;
  std::optional<render::PixelSize> first;
  const std::size_t count = deck.slides.size();
  for (std::size_t i = 0; i < count; ++i) {
    const core::Slide& slide = deck.slides[i];
    progress(VideoProgress{VideoProgress::Slide{i + 1, count}});
    auto size = render::headless_target_size(slide.size.w, slide.size.h, options.scale, limit);
    if (!size) return std::unexpected(video_error::SlideSize{i, std::move(size.error())});
    // H.264 in yuv420p wants even sides: the last odd column or row is left out.
    const render::PixelSize even{size->width & ~1U, size->height & ~1U};
    if (even.width == 0 || even.height == 0) {
      return std::unexpected(video_error::EmptyFrame{i, even, slide.size.w, slide.size.h});
    }
    if (!first) {
      first = even;
    } else if (even != *first) {
      return std::unexpected(video_error::FrameSizeMismatch{i, even, *first});
    }
    std::string name = fmt::format("slide-{:02}.png", i + 1);
    auto written = render::render_slide_to_file(device, slide, images, even.width, even.height, options.scale,
                                                folder->path() / name);
    if (!written) return std::unexpected(std::move(written.error()));
    frames.push_back(std::move(name));
  }

  const std::string list = concat_list(frames, options.seconds.seconds());
  if (auto written = fs::write_file_atomically(folder->path() / "list.txt", list); !written) {
    return std::unexpected(ExportError(std::move(written.error())));
  }
  progress(VideoProgress{VideoProgress::Encoding{}});
  const std::uint64_t total_seconds = std::uint64_t{count} * options.seconds.seconds();
  std::vector<std::string> arguments = ffmpeg_arguments(encoded_name, options.frames_per_second, total_seconds);
  arguments.insert(arguments.begin(), "ffmpeg");
  // A file, not a pipe: an unread pipe would fill and stop both processes.
  const stdfs::path errors = folder->path() / "ffmpeg-errors.txt";
  const auto status = run_program(arguments, &folder->path(), &errors);
  if (!status) {
    return std::unexpected(
        video_error::System{fmt::format(fmt::runtime(texts::cannot_start_ffmpeg), status.error().message())});
  }
  if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
    std::string how = WIFEXITED(*status) ? ffmpeg_status_text(static_cast<std::uint32_t>(WEXITSTATUS(*status)))
                                         : fmt::format(fmt::runtime(texts::killed_by_signal), WTERMSIG(*status));
    return std::unexpected(video_error::EncodeFailed{std::move(how), ffmpeg_error_tail(read_tail(errors))});
  }
  return move_into_place(folder->path() / encoded_name, target);
}

}  // namespace lumivale::exporting
