// A bound slide copied as a fragment travels to another deck with every
// picture it shows: from slots, literal paths and a repeat zone's records.
#include <gtest/gtest.h>

#include "../session/editor_support.hpp"
#include "lumivale/core/model/template_store.hpp"
#include "lumivale/core/templates/template_instantiate.hpp"
#include "lumivale/editor/clipboard/fragment.hpp"
#include "template_source_support.hpp"

namespace lumivale::editor {
namespace {

TEST(CopySlideFragment, a_bound_slide_travels_with_every_picture_it_shows) {
  core::Deck deck = testing::deck_of({});
  core::template_store_insert(deck.templates, "library", testing::album_template());
  core::Slide slide = testing::free_slide(1);
  core::TemplateBinding binding{.pack = "library", .id = "album"};
  binding.slots["hero"] = core::SlotValue(std::string("assets/hero.png"));
  binding.slots["S"] = core::SlotValue(std::vector<core::SlotRecord>{{{"pic", "assets/p.png"}}});
  slide.template_binding = core::SlideTemplate(std::move(binding));
  auto made = core::instantiate_template_without_hook(slide, testing::album_template(), deck.theme);
  ASSERT_TRUE(made);
  deck.slides.push_back(std::move(*made));
  const core::AssetMap pictures = {
      {"assets/hero.png", "H"}, {"assets/lit.png", "T"}, {"assets/logo.png", "L"}, {"assets/p.png", "P"}};
  core::AssetMap bundle = pictures;
  bundle.emplace("assets/unrelated.png", "U");
  const EditorState source = open_editor(std::move(deck), std::move(bundle));
  const auto copied = decode_fragment_payload(encode_fragment_payload(*copy_slide_fragment(source)));
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->assets, pictures);

  EditorState target = open_editor(testing::deck_of({testing::free_slide(1)}), {});
  const testing::MapTemplates library("library", testing::album_template());
  EXPECT_EQ(paste_fragment(target, *copied, library).size(), pictures.size());
  ASSERT_EQ(target.deck.slides.size(), 2u);
  EXPECT_EQ(testing::keyed(target.deck.slides[1], "S[0].pic")->kind.as<core::ImageElement>()->asset, "assets/p.png");
  EXPECT_TRUE(core::find_deck_template(target.deck.templates, "library", "album"));
}

}  // namespace
}  // namespace lumivale::editor
