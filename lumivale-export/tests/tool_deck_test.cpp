// The decks of the command-line modes: the demo deck and a .deck with its
// decoded pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export_files.hpp"
#include "lumivale/core/model/template_store.hpp"
#include "lumivale/export/tool_deck.hpp"

namespace lumivale::exporting {
namespace {

TEST(ToolDeck, demo_deck_content) {
  const auto demo = build_demo_deck();
  ASSERT_TRUE(demo) << demo.error().display();
  const core::Deck& deck = demo->deck;
  EXPECT_EQ(deck.title, "Démo");
  ASSERT_EQ(deck.slides.size(), 3u);
  const std::vector<std::string> ids = {"titre", "cartes", "kpi"};
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(deck.slides[i].template_binding);
    const core::TemplateBinding* binding = deck.slides[i].template_binding->binding();
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->pack, "standard");
    EXPECT_EQ(binding->id, ids[i]);
    EXPECT_FALSE(deck.slides[i].elements.empty());
    EXPECT_TRUE(core::find_deck_template(deck.templates, "standard", ids[i]));
    EXPECT_EQ(deck.slides[i].notes.has_value(), i == 1);
  }
  EXPECT_EQ(deck.slides[1].notes, "Insister sur le délai de mise en œuvre et le budget.");
  EXPECT_TRUE(demo->images.images.empty());

  const auto again = build_demo_deck();
  ASSERT_TRUE(again);
  EXPECT_NE(again->deck.id, deck.id);
  EXPECT_NE(again->deck.slides[0].id, deck.slides[0].id);
  EXPECT_EQ(again->deck.slides[2].template_binding, deck.slides[2].template_binding);
}

TEST(ToolDeck, loading_decodes_pictures_and_reports_what_does_not_decode) {
  const Scratch folder;
  core::DeckBundle bundle = deck_bundle(1);
  const std::string jpeg = read_text(stdfs::path(LUMIVALE_IMAGE_FIXTURES) / "rgb.jpg");
  bundle.assets = {
      {"assets/a.png", png_bytes()},
      {"assets/photo.jpg", jpeg},
      {"assets/huge.png", read_text(stdfs::path(LUMIVALE_IMAGE_FIXTURES) / "huge.png")},
      {"assets/notes.txt", "hello"},
      {"assets/fonts/not-a-font.ttf", "nope"},
  };
  save(folder / "talk.deck", bundle);
  std::vector<std::string> warnings;
  const auto loaded = load_tool_deck(folder / "talk.deck", [&](std::string_view line) { warnings.emplace_back(line); });
  ASSERT_TRUE(loaded);
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "lumivale: warning: failed to decode image asset assets/huge.png: PNG image of 65535x65535 "
                          "pixels exceeds the decoding limit of 512 MiB",
                          "lumivale: warning: failed to decode image asset assets/notes.txt: unknown image format",
                      }));
  EXPECT_EQ(loaded->images.images.size(), 2u);
  const auto* a = render::find_image(loaded->images, "assets/a.png");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->width, 2u);
  ASSERT_TRUE(render::image_source_bytes(loaded->images, "assets/photo.jpg"));
  EXPECT_EQ(render::image_source_bytes(loaded->images, "assets/photo.jpg")->size(), jpeg.size());
  EXPECT_FALSE(render::image_source_bytes(loaded->images, "assets/a.png"));

  const auto missing = load_tool_deck(folder / "absent.deck", {});
  ASSERT_FALSE(missing);
}

}  // namespace
}  // namespace lumivale::exporting
