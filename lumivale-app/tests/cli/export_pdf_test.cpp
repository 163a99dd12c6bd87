// The --export-pdf mode: its grammar in process, and the built program run on
// decks written here, checked by its exact standard error, its status and the
// files it leaves; the PDFs are checked with qpdf and poppler.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "export_run.hpp"
#include "lumivale/app/cli/export_pdf_mode.hpp"
#include "lumivale/core/bundle/bundle.hpp"
#include "lumivale/image/encode.hpp"
#include "lumivale/pdf/testing/pdf_file.hpp"

namespace lumivale::app::cli {
namespace {

constexpr std::string_view demo_progress =
    "export-pdf : slide 1 sur 3\nexport-pdf : slide 2 sur 3\nexport-pdf : slide 3 sur 3\n";
constexpr std::string_view usage = "usage : lumivale-app --export-pdf <sortie.pdf> [--open <fichier.deck>]\n";

// Standard error less the warning lines: the demo deck's fonts may come with
// warnings (fonts drawn as outlines) that the runs checking progress and
// failures do not look at.
std::string without_warnings(const std::string& err) {
  std::string kept;
  std::size_t at = 0;
  while (at < err.size()) {
    std::size_t end = err.find('\n', at);
    end = end == std::string::npos ? err.size() : end + 1;
    const std::string_view line(err.data() + at, end - at);
    if (!line.starts_with("export-pdf : avertissement : ")) kept += line;
    at = end;
  }
  return kept;
}

// ---- Grammar ----

TEST(ExportPdfArgs, grammar_table) {
  struct Case {
    Args args;
    ExportPdfParse expected;
  };
  const std::vector<Case> cases = {
      {{}, ExportNotRequested{}},
      {{"--open", "talk.deck"}, ExportNotRequested{}},
      {{"--export-video", "out.mp4"}, ExportNotRequested{}},
      {{"--export-pdf", "out.pdf"}, ExportPdfArgs{"out.pdf", std::nullopt}},
      {{"--export-pdf", "a.pdf", "--export-pdf", "b.pdf"}, ExportPdfArgs{"b.pdf", std::nullopt}},
      {{"--open", "a.deck", "--export-pdf", "x", "--open", "b.deck"}, ExportPdfArgs{"x", "b.deck"}},
      // Values are taken as they are, options or not, whatever their extension.
      {{"--export-pdf", "--open", "--open", "--export-pdf"}, ExportPdfArgs{"--open", "--export-pdf"}},
      {{"--open", "--export-pdf"}, ExportNotRequested{}},
      {{"--export-pdf"}, ExportArgsError{"--export-pdf attend un chemin de sortie .pdf"}},
      {{"--export-pdf", "out.pdf", "--open"}, ExportArgsError{"--open attend un chemin de fichier .deck"}},
      {{"--export-pdf", "out.pdf", "--seconds", "10"},
       ExportArgsError{"argument inconnu avec --export-pdf : --seconds"}},
      {{"--export-pdf", "out.pdf", "--export-video", "out.mp4"},
       ExportArgsError{"argument inconnu avec --export-pdf : --export-video"}},
      // The walk stops at the first fault.
      {{"talk.deck", "--export-pdf"}, ExportArgsError{"argument inconnu avec --export-pdf : talk.deck"}},
      {{"--export-pdf=out.pdf", "--export-pdf"},
       ExportArgsError{"argument inconnu avec --export-pdf : --export-pdf=out.pdf"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_export_pdf_args(c.args), c.expected) << ::testing::PrintToString(c.args);
  }
}

// ---- Decks written for the runs ----

std::string png_bytes() {
  const std::vector<std::uint8_t> pixels = {255, 0, 0, 255, 0, 0, 255, 128};
  const auto png = image::encode_png(pixels, 2, 1).value();
  return {png.begin(), png.end()};
}

// ---- The program ----

TEST(ExportPdfProgram, grammar_and_demo_runs_table) {
  struct Case {
    Args args;
    int status;
    std::string err;
    std::set<std::string> files;  // what the current folder holds afterwards
  };
  const std::string unknown = "argument inconnu avec --export-pdf : ";
  const std::vector<Case> cases = {
      {{}, 2, std::string(usage), {}},
      {{"--open", "--export-pdf"}, 2, std::string(usage), {}},
      {{"--export-pdf", "out.pdf", "--seconds", "10"}, 2, unknown + "--seconds\n", {}},
      {{"--export-pdf", "out.pdf", "--export-video", "out.mp4"}, 2, unknown + "--export-video\n", {}},
      {{"--export-pdf"}, 2, "--export-pdf attend un chemin de sortie .pdf\n", {}},
      {{"--export-pdf", "out.pdf", "--open"}, 2, "--open attend un chemin de fichier .deck\n", {}},
      {{"--export-pdf", "out.pdf"}, 0, std::string(demo_progress), {"out.pdf"}},
      {{"--export-pdf", "a.pdf", "--export-pdf", "b.pdf"}, 0, std::string(demo_progress), {"b.pdf"}},
      {{"--export-pdf", "out.pdf", "--open", "absent.deck"},
       1,
       "export-pdf: " + core::open_bundle("/nonexistent/absent.deck").error().display() + "\n",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const App app;
    const AppRun run = app.run(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(without_warnings(run.err), c.err);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(app.work.names(app.work.path()), c.files);
  }
}

TEST(ExportPdfProgram, demo_deck_is_a_clean_three_page_pdf_titled_demo) {
  const App app;
  ASSERT_EQ(app.run({"--export-pdf", "out.pdf"}).status, 0);
  const pdf::testing::PdfFile file(read_text(app.work / "out.pdf"));
  pdf::testing::expect_qpdf_clean(file);
  const std::string info = file.run("pdfinfo").output;
  EXPECT_NE(info.find("Title:           Démo\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;
  ASSERT_EQ(file.run("pdftotext -enc UTF-8").status, 0);
  const std::string text = read_text(file.folder() / "test.txt");
  for (const char* word : {"Titre", "Sous-titre", "Label", "Valeur", "Detail", "Eyebrow"}) {
    EXPECT_NE(text.find(word), std::string::npos) << word << " in\n" << text;
  }
}

TEST(ExportPdfProgram, refusals_keep_the_earlier_file_and_leave_nothing_behind) {
  const App app;
  save(app.work / "wide.deck", [] {
    core::DeckBundle bundle = deck_bundle(2, {});
    bundle.deck.slides[0].size = {20000, 1080};
    return bundle;
  }());
  write_text(app.work / "out.pdf", "earlier bytes");
  stdfs::create_directory(app.work / "folder.pdf");
  const auto before = app.work.names(app.work.path());

  AppRun run = app.run({"--export-pdf", "out.pdf", "--open", "wide.deck"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "export-pdf: slide 1: page size 20000x1080 pt exceeds the PDF limit of 14400 pt\n");
  EXPECT_EQ(read_text(app.work / "out.pdf"), "earlier bytes");
  EXPECT_EQ(app.work.names(app.work.path()), before);

  run = app.run({"--export-pdf", "folder.pdf"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(without_warnings(run.err),
            std::string(demo_progress) + "export-pdf: cannot write folder.pdf: Is a directory\n");
  EXPECT_TRUE(stdfs::is_directory(app.work / "folder.pdf"));
  EXPECT_TRUE(stdfs::is_empty(app.work / "folder.pdf"));
  EXPECT_EQ(app.work.names(app.work.path()), before);

  // A folder that does not exist: nothing is created on the way.
  run = app.run({"--export-pdf", "missing/out.pdf"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(without_warnings(run.err),
            std::string(demo_progress) + "export-pdf: cannot write missing/out.pdf: No such file or directory\n");
  EXPECT_EQ(app.work.names(app.work.path()), before);
}

TEST(ExportPdfProgram, missing_images_warn_once_per_slide_and_image) {
  struct Case {
    std::vector<std::pair<std::size_t, std::string>> images;
    std::vector<std::size_t> warned_slides;
  };
  const std::vector<Case> cases = {
      {{{2, "assets/absent.png"}, {5, "assets/absent.png"}}, {2, 5}},
      {{{2, "assets/absent.png"}, {2, "assets/absent.png"}}, {2}},
      {{{1, "assets/ok.png"}}, {}},
  };
  for (const Case& c : cases) {
    const App app;
    core::DeckBundle bundle = deck_bundle(5, c.images);
    bundle.assets["assets/ok.png"] = png_bytes();
    save(app.work / "talk.deck", bundle);
    const AppRun run = app.run({"--export-pdf", "out.pdf", "--open", "talk.deck"});
    EXPECT_EQ(run.status, 0);
    std::string expected;
    for (std::size_t page = 1; page <= 5; ++page) expected += "export-pdf : slide " + std::to_string(page) + " sur 5\n";
    for (const std::size_t slide : c.warned_slides) {
      expected += "export-pdf : avertissement : slide " + std::to_string(slide) +
                  ": image \"assets/absent.png\" is missing or could not be decoded: it is missing from the PDF\n";
    }
    EXPECT_EQ(run.err, expected);
    pdf::testing::expect_qpdf_clean(pdf::testing::PdfFile(read_text(app.work / "out.pdf")));
  }
}

TEST(ExportPdfProgram, an_undecodable_asset_is_one_warning_and_the_deck_still_exports) {
  const App app;
  core::DeckBundle bundle = deck_bundle(1, {{1, "assets/broken.png"}});
  std::string broken = png_bytes();
  broken.resize(broken.size() / 2);
  bundle.assets["assets/broken.png"] = broken;
  save(app.work / "talk.deck", bundle);
  const AppRun run = app.run({"--export-pdf", "out.pdf", "--open", "talk.deck"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "lumivale: warning: failed to decode image asset assets/broken.png: truncated PNG data\n"
            "export-pdf : slide 1 sur 1\n"
            "export-pdf : avertissement : slide 1: image \"assets/broken.png\" is missing or could not be decoded: it "
            "is missing from the PDF\n");
  pdf::testing::expect_qpdf_clean(pdf::testing::PdfFile(read_text(app.work / "out.pdf")));
}

}  // namespace
}  // namespace lumivale::app::cli
