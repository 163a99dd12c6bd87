// The video export's texts (ffmpeg's arguments, the concat list, the error
// tail) and the checks that come before any frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/export/concat_entries.hpp"
#include "lumivale/export/export_video.hpp"

namespace lumivale::exporting {
namespace {

using Args = std::vector<std::string>;

TEST(ConcatEntries, one_file_and_duration_per_name_with_apostrophes_escaped) {
  EXPECT_EQ(concat_entries(Args{"a.png", "b.png"}, 5), "file 'a.png'\nduration 5\nfile 'b.png'\nduration 5\n");
  EXPECT_EQ(concat_entries(Args{}, 5), "");
  EXPECT_EQ(concat_entries(Args{"/tmp/it's/f'.png"}, 30), "file '/tmp/it'\\''s/f'\\''.png'\nduration 30\n");
}

TEST(VideoTexts, ffmpeg_arguments_in_order) {
  const Args expected = {
      "-y",   "-f",       "concat",  "-safe",  "0",    "-i", "list.txt",  "-vf",        "fps=30,format=yuv420p",
      "-c:v", "libx264",  "-preset", "medium", "-crf", "20", "-movflags", "+faststart", "-t",
      "120",  "video.mp4"};
  EXPECT_EQ(ffmpeg_arguments("video.mp4", 30, 120), expected);
  EXPECT_EQ(ffmpeg_arguments("v.mp4", 25, 10)[8], "fps=25,format=yuv420p");
}

TEST(VideoTexts, concat_list_repeats_the_last_file_line) {
  EXPECT_EQ(concat_list(Args{"slide-01.png"}, 10), "file 'slide-01.png'\nduration 10\nfile 'slide-01.png'\n");
  EXPECT_EQ(concat_list(Args{"slide-01.png", "slide-02.png"}, 10),
            "file 'slide-01.png'\nduration 10\nfile 'slide-02.png'\nduration 10\nfile 'slide-02.png'\n");
  EXPECT_EQ(concat_list(Args{}, 10), "");
}

TEST(VideoTexts, error_tail_table) {
  std::string twenty;
  for (int i = 1; i <= 20; ++i) twenty += "line " + std::to_string(i) + "\r\n";
  const struct {
    std::string bytes;
    std::string tail;
  } cases[] = {
      {twenty, "line 13\nline 14\nline 15\nline 16\nline 17\nline 18\nline 19\nline 20"},
      {"a\nb", "a\nb"},
      {"a\r\nb\r\n", "a\nb"},
      {"bad \xff\xfe byte\n", "bad \uFFFD\uFFFD byte"},
      {"cut \xc3", "cut \uFFFD"},
      {"keep\rinside\n", "keep\rinside"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ffmpeg_error_tail(c.bytes), c.tail) << c.bytes;
}

TEST(VideoPipeline, option_checks_come_before_the_deck_and_the_probe) {
  const core::Deck empty = [] {
    core::Deck deck = core::new_deck("Vide");
    deck.slides.clear();
    return deck;
  }();
  const render::ImageStore images;
  const auto ignore = [](const VideoProgress&) {};
  const struct {
    VideoOptions options;
    std::string error;
  } cases[] = {
      {{1.0, 0, {}}, "le nombre d'images par seconde doit être au moins 1"},
      {{std::nan(""), 30, {}}, "échelle de rendu invalide : NaN"},
      {{-HUGE_VAL, 30, {}}, "échelle de rendu invalide : -inf"},
      {{0.0, 30, {}}, "échelle de rendu invalide : 0"},
      {{1.0, 30, {}}, "aucune slide à exporter"},
  };
  for (const auto& c : cases) {
    const auto done = export_video_frames(empty, images, "out.mp4", c.options, ignore);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().display(), c.error);
  }
}

}  // namespace
}  // namespace lumivale::exporting
