// The window's exports: progress titles, the PDF progress hook, the PNG
// export (read back through the PNG decoder) and the video export's window
// side.
#include <gtest/gtest.h>

#include <span>

#include "export_run.hpp"
#include "lumivale/app/window_exports.hpp"
#include "lumivale/export/export_png.hpp"
#include "lumivale/export/messages.hpp"
#include "lumivale/image/decode.hpp"
#include "window_log.hpp"

namespace lumivale::app {
namespace {

using Titles = std::vector<std::string>;
using exporting::export_png;
using exporting::message_text_en;
using exporting::message_text_fr;
using exporting::MessageId;
using exporting::SlideDuration;
using exporting::VideoError;
using exporting::VideoExportError;
using exporting::VideoOptions;
using exporting::VideoProgress;

core::Deck deck_of(const std::vector<core::Size>& sizes) {
  core::Deck deck = core::new_deck("Deck");
  deck.slides.clear();
  for (const core::Size& size : sizes) deck.slides.push_back(core::new_slide(size.w, size.h));
  return deck;
}

TEST(ExportTitles, progress_titles_of_every_export_in_both_languages) {
  // The hook the window hands that export, when it takes a count callback.
  using Hook = exporting::ItemProgress (*)(EditorWindow*, Language);
  const struct {
    ExportLabels labels;
    Hook hook;
    std::string english;
    std::string french;
  } cases[] = {
      {pdf_export_labels, pdf_export_progress, "PDF export: slide 1 of 4\u2026", "Export PDF : slide 1 sur 4\u2026"},
      {png_export_labels, png_export_progress, "PNG export: slide 1 of 4\u2026", "Export PNG : slide 1 sur 4\u2026"},
      {pptx_export_labels, decor_export_progress, "PowerPoint export: element 1 of 4\u2026",
       "Export PowerPoint : \u00E9l\u00E9ment 1 sur 4\u2026"},
      {video_export_labels, nullptr, "Video export: slide 1 of 4\u2026", "Export vid\u00E9o : slide 1 sur 4\u2026"},
  };
  for (const auto& c : cases) {
    TitleLog window;
    set_export_progress_title(&window, Language::english, c.labels, 1, 4);
    set_export_progress_title(&window, Language::french, c.labels, 1, 4);
    set_export_progress_title(nullptr, Language::french, c.labels, 1, 4);
    EXPECT_EQ(window.titles, (Titles{c.english, c.french}));
    if (c.hook == nullptr) continue;
    TitleLog hooked;
    c.hook(&hooked, Language::english)(1, 4);
    c.hook(&hooked, Language::french)(1, 4);
    c.hook(nullptr, Language::french)(1, 4);
    EXPECT_EQ(hooked.titles, (Titles{c.english, c.french}));
  }
}

TEST(ExportTitles, video_progress_and_error_texts) {
  for (const Language language : {Language::english, Language::french}) {
    TitleLog window;
    show_video_progress(&window, language, {VideoProgress::Slide{2, 12}});
    show_video_progress(&window, language, {VideoProgress::Encoding{}});
    show_video_progress(nullptr, language, {VideoProgress::Encoding{}});
    const Titles expected = language == Language::french
                                ? Titles{"Export vid\u00E9o : slide 2 sur 12\u2026", "Encodage de la vid\u00E9o\u2026"}
                                : Titles{"Video export: slide 2 of 12\u2026", "Encoding the video\u2026"};
    EXPECT_EQ(window.titles, expected);
  }
  EXPECT_EQ(video_error_text(Language::english, VideoExportError{}),
            "ffmpeg was not found. Install it (for example with `sudo apt install ffmpeg`) and try again, or export "
            "the slides as PNG.");
  EXPECT_EQ(video_error_text(Language::french, VideoExportError{}),
            "ffmpeg est introuvable. Installez-le (par exemple avec `sudo apt install ffmpeg`) et r\u00E9essayez, ou "
            "exportez les slides en PNG.");
  EXPECT_EQ(VideoExportError{}.display(), message_text_en(MessageId::AppFfmpegMissing));
  EXPECT_EQ(video_error_text(Language::french, VideoError(exporting::video_error::NoSlides{})),
            "aucune slide \u00E0 exporter");
}

TEST(ExportTitles, pdf_hook_titles_each_page_before_it_is_written) {
  const core::Deck deck = deck_of({{200, 100}, {200, 100}, {200, 100}, {200, 100}});
  const render::ImageStore images;
  for (const Language language : {Language::english, Language::french}) {
    const bool french = language == Language::french;
    TitleLog window;
    ASSERT_TRUE(render::pdf::write_pdf_document(deck, images, "Deck", pdf_export_progress(&window, language)));
    const std::string label = french ? "Export PDF : slide " : "PDF export: slide ";
    const std::string of = french ? " sur 4\u2026" : " of 4\u2026";
    EXPECT_EQ(window.titles, (Titles{label + "1" + of, label + "2" + of, label + "3" + of, label + "4" + of}));
  }
  EXPECT_TRUE(render::pdf::write_pdf_document(deck, images, "Deck", pdf_export_progress(nullptr, Language::english)));
}

// ---- PNG ----

image::Image read_png(const stdfs::path& path) {
  const std::string bytes = read_text(path);
  auto decoded = image::decode_image({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  EXPECT_TRUE(decoded) << path;
  return decoded ? std::move(*decoded) : image::Image{};
}

TEST(ExportPng, slides_at_twice_their_size_named_after_the_base) {
  const Scratch folder;
  const render::ImageStore images;
  TitleLog window;
  const auto written = export_png(deck_of({{1920, 1080}, {595.28, 841.89}}), images, folder.path(), "Rapport",
                                  png_export_progress(&window, Language::english));
  ASSERT_TRUE(written) << written.error().display();
  EXPECT_EQ(*written, (std::vector<stdfs::path>{folder / "Rapport-slide-01.png", folder / "Rapport-slide-02.png"}));
  const image::Image wide = read_png(folder / "Rapport-slide-01.png");
  EXPECT_EQ(wide.width, 3840U);
  EXPECT_EQ(wide.height, 2160U);
  const image::Image a4 = read_png(folder / "Rapport-slide-02.png");
  EXPECT_EQ(a4.width, 1191U);
  EXPECT_EQ(a4.height, 1684U);
  // The slide's background colour, #F5F2EA, fills the picture.
  ASSERT_GE(a4.pixels.size(), 4U);
  EXPECT_EQ((std::vector<int>{a4.pixels[0], a4.pixels[1], a4.pixels[2], a4.pixels[3]}),
            (std::vector<int>{0xF5, 0xF2, 0xEA, 0xFF}));
  EXPECT_EQ(window.titles, (Titles{"PNG export: slide 1 of 2\u2026", "PNG export: slide 2 of 2\u2026"}));
}

TEST(ExportPng, hundred_slides_count_from_01_to_100_in_french_titles) {
  const Scratch folder;
  TitleLog window;
  const auto written = export_png(deck_of(std::vector<core::Size>(100, {4, 3})), render::ImageStore{}, folder.path(),
                                  "Deck", png_export_progress(&window, Language::french));
  ASSERT_TRUE(written) << written.error().display();
  ASSERT_EQ(written->size(), 100U);
  EXPECT_EQ(written->at(0), folder / "Deck-slide-01.png");
  EXPECT_EQ(written->at(9), folder / "Deck-slide-10.png");
  EXPECT_EQ(written->at(99), folder / "Deck-slide-100.png");
  EXPECT_EQ(folder.names(folder.path()).size(), 100U);
  EXPECT_EQ(window.titles.front(), "Export PNG : slide 1 sur 100\u2026");
  EXPECT_EQ(window.titles.back(), "Export PNG : slide 100 sur 100\u2026");
}

TEST(ExportPng, failures_and_odd_base_names) {
  const render::ImageStore images;
  {
    SCOPED_TRACE("a side over the device's limit stops there; earlier files stay");
    const Scratch folder;
    TitleLog window;
    const auto written = export_png(deck_of({{4, 3}, {4, 3}, {8200, 100}, {4, 3}}), images, folder.path(), "D",
                                    png_export_progress(&window, Language::english));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().display(), "slide 3 : 16400x200 px exceeds the device texture limit (16384 px per side)");
    EXPECT_EQ(folder.names(folder.path()), (std::set<std::string>{"D-slide-01.png", "D-slide-02.png"}));
    EXPECT_EQ(window.titles.size(), 3U);
  }
  {
    SCOPED_TRACE("no slide: an empty list, the device still made");
    const Scratch folder;
    int devices = 0;
    const auto written =
        export_png(deck_of({}), images, folder.path(), "D", png_export_progress(nullptr, Language::english), [&] {
          ++devices;
          return render::headless_device();
        });
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->empty());
    EXPECT_EQ(devices, 1);
    EXPECT_TRUE(folder.names(folder.path()).empty());
  }
  const struct {
    std::string base;
    std::string file;
  } names[] = {{"../x", ".._x-slide-01.png"},
               {"a\\b\tc\x7f", "a_b_c_-slide-01.png"},
               {"R\u00E9sum\u00E9", "R\u00E9sum\u00E9-slide-01.png"}};
  for (const auto& c : names) {
    SCOPED_TRACE(c.base);
    const Scratch parent;
    stdfs::create_directory(parent / "out");
    const auto written = export_png(deck_of({{4, 3}}), images, parent / "out", c.base, {});
    ASSERT_TRUE(written) << written.error().display();
    EXPECT_EQ(written->at(0), parent / "out" / c.file);
    EXPECT_EQ(parent.names(parent / "out"), std::set<std::string>{c.file});
    EXPECT_EQ(parent.names(parent.path()), std::set<std::string>{"out"});
  }
  for (const std::string base : {".", ".."}) {
    const Scratch folder;
    const auto written = export_png(deck_of({{4, 3}}), images, folder.path(), base, {});
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().display(), "\"" + base + "\" cannot name the PNG files");
    EXPECT_TRUE(folder.names(folder.path()).empty());
  }
}

// ---- Video from the window ----

// An environment variable holds `value` while this lives.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
    if (const char* earlier = ::getenv(name_.c_str())) earlier_ = earlier;
    ::setenv(name_.c_str(), value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (earlier_) {
      ::setenv(name_.c_str(), earlier_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> earlier_;
};

TEST(ExportVideoWindow, titles_follow_the_frames_then_the_encoding) {
  const Scratch folder;
  const Scratch tmp;  // the export's temporary folder goes here, and is gone after
  const ScopedEnv use_tmp("TMPDIR", tmp.path());
  TitleLog window;
  const auto done = export_video(deck_of({{320, 180}, {320, 180}}), render::ImageStore{}, folder / "v.mp4",
                                 VideoOptions{1.0, 30, SlideDuration{0}}, &window, Language::french);
  ASSERT_TRUE(done) << done.error().display();
  EXPECT_GT(stdfs::file_size(folder / "v.mp4"), 0U);
  EXPECT_EQ(window.titles, (Titles{"Export vid\u00E9o : slide 1 sur 2\u2026", "Export vid\u00E9o : slide 2 sur 2\u2026",
                                   "Encodage de la vid\u00E9o\u2026"}));
  EXPECT_TRUE(tmp.names(tmp.path()).empty());
}

TEST(ExportVideoWindow, without_ffmpeg_the_window_names_it_in_its_language_before_any_frame) {
  const Scratch folder;
  const Scratch no_programs;
  const ScopedEnv path("PATH", no_programs.path());
  TitleLog window;
  const auto done = export_video(deck_of({{320, 180}}), render::ImageStore{}, folder / "v.mp4", VideoOptions{}, &window,
                                 Language::french);
  ASSERT_FALSE(done);
  EXPECT_EQ(video_error_text(Language::french, done.error()), message_text_fr(MessageId::AppFfmpegMissing));
  EXPECT_TRUE(window.titles.empty());
  EXPECT_TRUE(folder.names(folder.path()).empty());
}

}  // namespace
}  // namespace lumivale::app
