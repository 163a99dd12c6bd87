// The store's layout against the real yjs (the pinned packages of
// platform/ydoc): a deck written here loads in yjs with the expected types,
// and a deck a yjs peer wrote reads here.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "lumivale/crdt/reader.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/ulid/ulid.hpp"
#include "test_support.hpp"

namespace lumivale::crdt {
namespace {

// Runs the interop script; its output, or the reason it could not run.
std::expected<std::string, std::string> run_script(const std::string& mode, const std::string& file) {
  if (!std::filesystem::exists(std::string(LUMIVALE_YJS_PACKAGES) + "/node_modules/yjs/package.json")) {
    return std::unexpected("yjs is not installed: run scripts/install-deps.sh");
  }
  const std::string command =
      "node '" + std::string(LUMIVALE_CRDT_NODE) + "/deck_interop.mjs' " + mode + " '" + file + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::unexpected("popen failed");
  std::string output;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  const int status = pclose(pipe);
  if (status != 0) return std::unexpected("node failed (" + std::to_string(status) + "): " + output);
  return output;
}

class InteropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = (std::filesystem::temp_directory_path() / ("crdt-interop-" + ulid::to_text(ulid::generate()))).string();
  }
  void TearDown() override { std::filesystem::remove(file_); }

  // Skips when node or yjs is missing, except under CI.
  std::optional<std::string> script(const std::string& mode) {
    auto output = run_script(mode, file_);
    if (output) return *output;
    if (std::getenv("CI") != nullptr) ADD_FAILURE() << output.error();
    return std::nullopt;
  }

  std::string file_;
};

TEST_F(InteropTest, yjs_loads_a_deck_written_here) {
  core::Deck deck = core::new_deck("Quarterly review");
  core::Slide& slide = deck.slides[0];
  slide.id = core::SlideId{*ulid::from_text("01HV00000000000000000000S1")};
  slide.notes = "Say hello";
  core::TextElement text;
  text.content = "Hello";
  core::Element element;
  element.id = core::ElementId{*ulid::from_text("01HV00000000000000000000E1")};
  element.transform = {100.0, 50.5, 300.0, 40.0, 30.0};
  element.kind = text;
  slide.elements.push_back(element);
  element.id = core::ElementId{*ulid::from_text("01HV00000000000000000000E2")};
  element.kind = core::ChartElement{};
  slide.elements.push_back(element);
  SharedDocument document = seed_document(deck);
  {
    const ydoc::Bytes update = testing::read(document).encode_state_as_update_v1();
    std::ofstream(file_, std::ios::binary)
        .write(reinterpret_cast<const char*>(update.data()), static_cast<std::streamsize>(update.size()));
  }
  const std::optional<std::string> seen = script("describe");
  if (!seen) GTEST_SKIP() << "no node with yjs";
  EXPECT_EQ(*seen,
            "meta.title Y.Text Quarterly review\n"
            "meta.id string\n"
            "meta.format_version string\n"
            "meta.language string\n"
            "meta.size {\"w\":1920,\"h\":1080}\n"
            "order Y.Array string\n"
            "slide Y.Map notes Y.Text \"Say hello\"\n"
            "elements Y.Array 2\n"
            "element Y.Map transform Y.Map x=number:100 y=number:50.5 w=number:300 h=number:40 rotation=number:30"
            " opacity=number kind=string:text content Y.Text \"Hello\"\n"
            "element Y.Map transform Y.Map x=number:100 y=number:50.5 w=number:300 h=number:40 rotation=number:30"
            " opacity=number kind=string:chart\n");
}

TEST_F(InteropTest, a_deck_written_by_yjs_reads_here) {
  if (!script("write")) GTEST_SKIP() << "no node with yjs";
  std::ifstream in(file_, std::ios::binary);
  const ydoc::Bytes update{std::istreambuf_iterator<char>(in), {}};
  SharedDocument document;
  ASSERT_TRUE(document.doc().apply_update_v1(update, ydoc::Origin("remote")).has_value());
  const core::Deck deck = read_document(document);
  EXPECT_EQ(deck.title, "Written by yjs");
  EXPECT_EQ(ulid::to_text(deck.id), "01HV0000000000000000000DEC");
  EXPECT_EQ(deck.language, "en");
  EXPECT_EQ(deck.size, (core::Size{1280, 720}));
  ASSERT_EQ(deck.slides.size(), 1u);
  const core::Slide& slide = deck.slides[0];
  EXPECT_EQ(slide.notes, "Notes from yjs");
  // The element whose x is a BigInt is left out.
  ASSERT_EQ(slide.elements.size(), 1u);
  const core::Element& element = slide.elements[0];
  EXPECT_EQ(element.transform, (core::Transform{100.0, 50.0, 300.5, 40.0, -15.0}));
  EXPECT_EQ(element.opacity, 1.0f);
  ASSERT_NE(element.kind.as<core::TextElement>(), nullptr);
  EXPECT_EQ(element.kind.as<core::TextElement>()->content, "Hello from yjs");
}

}  // namespace
}  // namespace lumivale::crdt
