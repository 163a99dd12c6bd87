// The --export-video mode: its grammar and texts in process, and the built
// program run against the real ffmpeg (checked with ffprobe) and against fake
// ones first on PATH, each run with a private temporary directory.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "export_run.hpp"
#include "lumivale/app/cli/export_video_mode.hpp"
#include "lumivale/core/model/deck.hpp"

namespace lumivale::app::cli {
namespace {

using exporting::SlideDuration;
using exporting::VideoProgress;
using Env = std::vector<std::pair<std::string, std::string>>;

ExportVideoArgs video_args(std::string output, std::optional<std::string> open, std::uint8_t index) {
  ExportVideoArgs args{std::move(output), std::nullopt, SlideDuration{index}};
  if (open) args.open = *open;
  return args;
}

TEST(ExportVideoArgs, grammar_table) {
  struct Case {
    Args args;
    ExportVideoParse expected;
  };
  const std::string unknown = "argument inconnu avec --export-video : ";
  const std::vector<Case> cases = {
      {{}, ExportNotRequested{}},
      {{"--export-pdf", "out.pdf"}, ExportNotRequested{}},
      {{"--open", "--export-video"}, ExportNotRequested{}},
      {{"--export-video", "out.mp4"}, video_args("out.mp4", std::nullopt, 1)},
      {{"--export-video", "a.mp4", "--seconds", "5", "--open", "t.deck", "--export-video", "b.mp4"},
       video_args("b.mp4", "t.deck", 0)},
      {{"--seconds", "15", "--export-video", "v", "--seconds", "30"}, video_args("v", std::nullopt, 3)},
      {{"--export-video", "out.mp4", "--seconds", "20"}, ExportArgsError{"--seconds accepte 5, 10, 15 ou 30, pas 20"}},
      {{"--export-video", "out.mp4", "--seconds", "05"}, ExportArgsError{"--seconds accepte 5, 10, 15 ou 30, pas 05"}},
      {{"--export-video", "out.mp4", "--seconds"}, ExportArgsError{"--seconds attend une durée : 5, 10, 15 ou 30"}},
      {{"--export-video"}, ExportArgsError{"--export-video attend un chemin de sortie .mp4"}},
      {{"--export-video", "out.mp4", "--open"}, ExportArgsError{"--open attend un chemin de fichier .deck"}},
      {{"--export-video", "out.mp4", "--export-pdf", "x.pdf"}, ExportArgsError{unknown + "--export-pdf"}},
      {{"talk.deck", "--export-video", "out.mp4"}, ExportArgsError{unknown + "talk.deck"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_export_video_args(c.args), c.expected) << ::testing::PrintToString(c.args);
  }
}

TEST(VideoTexts, status_slide_error_and_progress_lines) {
  EXPECT_EQ(exporting::ffmpeg_status_text(1), "exit code: 1");
  EXPECT_EQ(exporting::ffmpeg_status_text(0x7FFFFFFF), "exit code: 2147483647");
  EXPECT_EQ(exporting::ffmpeg_status_text(0xC0000005), "exit code: 0xC0000005");
  EXPECT_EQ(exporting::slide_error(0, "x"), "slide 1 : x");
  std::string printed;
  const LineSink sink = [&](std::string_view line) { (printed += line) += '\n'; };
  print_video_progress({VideoProgress::Slide{2, 5}}, sink);
  print_video_progress({VideoProgress::Encoding{}}, sink);
  EXPECT_EQ(printed, "export-video : slide 2 sur 5\nexport-video : encodage de la vidéo\n");
}

// ---- The program ----

struct VideoApp : App {
  Scratch tmp;  // the run's TMPDIR, empty again afterwards
  Scratch bin;  // fake programs
  AppRun run_with_path(const Args& args, const std::string& path) const {
    AppRun result = run(args, {{"TMPDIR", tmp.path().string()}, {"PATH", path}});
    EXPECT_TRUE(tmp.names(tmp.path()).empty());
    return result;
  }
  void fake_ffmpeg(std::string_view encode) const {
    const stdfs::path program = bin / "ffmpeg";
    write_text(program, "#!/bin/sh\nif [ \"$1\" = -version ]; then exit 0; fi\n" + std::string(encode));
    ::chmod(program.c_str(), 0700);
  }
};

std::map<std::string, std::string> probe(const stdfs::path& video) {
  const std::string command =
      "ffprobe -v error -select_streams v:0 -show_entries "
      "stream=codec_name,pix_fmt,width,height,r_frame_rate:format=duration -of "
      "default=noprint_wrappers=1 '" +
      video.string() + "'";
  std::map<std::string, std::string> found;
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  char line[256];
  while (pipe && std::fgets(line, sizeof line, pipe.get())) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const std::size_t eq = text.find('=');
    if (eq != std::string::npos) found[text.substr(0, eq)] = text.substr(eq + 1);
  }
  return found;
}

// The top-level MP4 boxes in order.
std::vector<std::string> top_boxes(const std::string& bytes) {
  std::vector<std::string> boxes;
  for (std::size_t at = 0; at + 8 <= bytes.size();) {
    std::uint64_t size = 0;
    for (std::size_t i = 0; i < 4; ++i) size = size << 8 | static_cast<unsigned char>(bytes[at + i]);
    boxes.push_back(bytes.substr(at + 4, 4));
    if (size < 8) break;
    at += size;
  }
  return boxes;
}

TEST(ExportVideoProgram, two_slides_at_five_seconds_encode_ten_seconds_of_h264) {
  const struct {
    std::string name;
    core::Size slide;
    std::string width;
    std::string height;
  } cases[] = {
      {"widescreen", {1920, 1080}, "1920", "1080"},
      // 595 x 842 px, the odd side made even.
      {"A4 portrait", {595.28, 841.89}, "594", "842"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const VideoApp app;
    core::DeckBundle bundle = deck_bundle(2, {});
    for (core::Slide& slide : bundle.deck.slides) slide.size = c.slide;
    save(app.work / "two.deck", bundle);
    const AppRun run =
        app.run_with_path({"--export-video", "out.mp4", "--open", "two.deck", "--seconds", "5"}, ::getenv("PATH"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err,
              "export-video : slide 1 sur 2\nexport-video : slide 2 sur 2\nexport-video : encodage de la vidéo\n");
    const auto found = probe(app.work / "out.mp4");
    EXPECT_EQ(found.at("codec_name"), "h264");
    EXPECT_EQ(found.at("pix_fmt"), "yuv420p");
    EXPECT_EQ(found.at("width"), c.width);
    EXPECT_EQ(found.at("height"), c.height);
    EXPECT_EQ(found.at("r_frame_rate"), "30/1");
    EXPECT_NEAR(std::stod(found.at("duration")), 10.0, 0.1);
    const auto boxes = top_boxes(read_text(app.work / "out.mp4"));
    const auto moov = std::ranges::find(boxes, "moov");
    ASSERT_NE(moov, boxes.end());
    EXPECT_LT(moov, std::ranges::find(boxes, "mdat"));
    EXPECT_EQ(app.work.names(app.work.path()), (std::set<std::string>{"out.mp4", "two.deck"}));
  }
}

TEST(ExportVideoProgram, failures_table) {
  const std::string progress2 = "export-video : slide 1 sur 2\nexport-video : slide 2 sur 2\n";
  const std::string encoding = "export-video : encodage de la vidéo\n";
  std::string last8 = "";
  for (int i = 13; i <= 20; ++i) last8 += "\nline " + std::to_string(i);
  std::string flood_tail;
  for (int i = 0; i < 8; ++i) flood_tail += "\nerror line";
  struct Case {
    std::string name;
    std::optional<std::string> fake;  // none: no ffmpeg on PATH
    std::function<void(core::DeckBundle&)> deck;
    std::string err;
  };
  const auto same = [](core::DeckBundle&) {};
  const std::vector<Case> cases = {
      {"exit 1", "i=1; while [ $i -le 20 ]; do echo \"line $i\" >&2; i=$((i+1)); done; exit 1\n", same,
       progress2 + encoding + "export-video: l'encodage ffmpeg a échoué (exit code: 1) :" + last8 + "\n"},
      {"10 MB of errors", "/usr/bin/yes 'error line' | /usr/bin/head -n 1000000 >&2; exit 3\n", same,
       progress2 + encoding + "export-video: l'encodage ffmpeg a échoué (exit code: 3) :" + flood_tail + "\n"},
      {"no ffmpeg", std::nullopt, same,
       "export-video: ffmpeg was not found. Install it (for example with `sudo apt install ffmpeg`) and try again, "
       "or export the slides as PNG.\n"},
      {"two sizes", "exit 0\n",
       [](core::DeckBundle& b) {
         b.deck.slides[1].size = {1280, 720};
       },
       progress2 + "export-video: slide 2 : 1280x720 px diffère de la première slide (1920x1080 px) ; l'export vidéo "
                   "demande des slides de même taille\n"},
      {"1 pt", "exit 0\n",
       [](core::DeckBundle& b) {
         b.deck.slides[0].size = {1, 1};
       },
       "export-video : slide 1 sur 2\nexport-video: slide 1 : taille non exportable en vidéo : 0x0 px après "
       "arrondi à des dimensions paires (slide de 1x1 pt)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VideoApp app;
    if (c.fake) app.fake_ffmpeg(*c.fake);
    core::DeckBundle bundle = deck_bundle(2, {});
    c.deck(bundle);
    save(app.work / "two.deck", bundle);
    write_text(app.work / "out.mp4", "earlier video");
    const AppRun run = app.run_with_path({"--export-video", "out.mp4", "--open", "two.deck"}, app.bin.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(read_text(app.work / "out.mp4"), "earlier video");
    EXPECT_EQ(app.work.names(app.work.path()), (std::set<std::string>{"out.mp4", "two.deck"}));
  }
}

TEST(ExportVideoProgram, grammar_errors_end_with_status_two) {
  const VideoApp app;
  const AppRun run = app.run_with_path({"--export-video", "out.mp4", "--seconds", "20"}, app.bin.path());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "--seconds accepte 5, 10, 15 ou 30, pas 20\n");
}

}  // namespace
}  // namespace lumivale::app::cli
