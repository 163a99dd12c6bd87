#include "lumivale/editor/clipboard/paste_slides.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../net/relayed_peer.hpp"
#include "../session/editor_support.hpp"
#include "lumivale/core/templates/template_queries.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/editor/clipboard/fragment.hpp"
#include "paste_slides_support.hpp"
#include "template_source_support.hpp"

namespace lumivale::editor {
namespace {

using testing::binding_of;
using testing::free_slide;
using testing::image;
using testing::items;
using testing::keyed;
using testing::MapTemplates;
using testing::prop_override;
using testing::RelayedPeer;
using testing::slides_fragment;

std::string asset_of(const core::Slide& slide, std::string_view key) {
  const core::Element* element = keyed(slide, key);
  const auto* picture = element ? element->kind.as<core::ImageElement>() : nullptr;
  return picture ? picture->asset : "(none)";
}

// Every picture of the slide was taken by other bytes in this deck and lands under "-2".
TEST(PasteSlides, renamed_pictures_are_followed_everywhere) {
  core::Deck source = testing::deck_of({});
  core::Slide slide = free_slide(1, {image(3, "assets/img.png")});
  slide.background_image = core::BackgroundImage{.asset = "assets/bg.png"};
  core::TemplateBinding bound{.pack = "library", .id = "album"};
  bound.slots["title"] = core::SlotValue(std::string("Hi"));
  bound.slots["hero"] = core::SlotValue(std::string("assets/hero.png"));
  bound.slots["S"] = core::SlotValue(
      std::vector<core::SlotRecord>{{{"pic", "assets/p.png"}}, {{"pic", "assets/p.png"}}, {{"pic", "assets/p.png"}}});
  bound.overrides = {core::new_prop_override("S[2].pic", "asset", json::Value("assets/ov.png"))};
  slide.template_binding = core::SlideTemplate(bound);
  auto made = core::instantiate_template_without_hook(slide, testing::album_template(), source.theme);
  ASSERT_TRUE(made);
  const core::AssetMap pictures = {{"assets/bg.png", "B"},  {"assets/hero.png", "H"},  {"assets/img.png", "I"},
                                   {"assets/lit.png", "T"}, {"assets/logo.png", "L"},  {"assets/ov.png", "V"},
                                   {"assets/p.png", "P"},   {"assets/unused.png", "U"}};
  const Fragment fragment = slides_fragment({*made}, pictures);
  core::AssetMap taken;
  for (const auto& [path, bytes] : pictures) {
    if (path != "assets/unused.png") taken.emplace(path, "other " + bytes);
  }
  EditorState state = open_editor(testing::deck_of({free_slide(1)}), taken);
  MapTemplates library("library", testing::album_template());
  RelayedPeer peer(state);

  const auto added = paste_slides(state, fragment, items(fragment), library);
  peer.check(2);  // the template set, then the slide
  EXPECT_EQ(added,
            (std::vector<std::string>{"assets/bg-2.png", "assets/hero-2.png", "assets/img-2.png", "assets/lit-2.png",
                                      "assets/logo-2.png", "assets/ov-2.png", "assets/p-2.png"}));
  EXPECT_FALSE(state.assets.contains("assets/unused.png")) << "named by nothing pasted";
  EXPECT_EQ(library.lookups, 1);

  const core::Slide& pasted = state.deck.slides[1];
  EXPECT_EQ(pasted.elements.back().kind.as<core::ImageElement>()->asset, "assets/img-2.png");
  EXPECT_EQ(pasted.background_image->asset, "assets/bg-2.png");
  const core::TemplateBinding& binding = binding_of(pasted);
  EXPECT_EQ(*binding.slots.at("hero").text(), "assets/hero-2.png");
  for (const auto& record : *binding.slots.at("S").records()) EXPECT_EQ(record.at("pic"), "assets/p-2.png");
  EXPECT_EQ(prop_override(binding, "S[2].pic", "asset")->value, json::Value("assets/ov-2.png"));
  EXPECT_EQ(prop_override(binding, "logo", "asset")->value, json::Value("assets/logo-2.png"));
  const std::vector<std::pair<std::string, std::string>> shown = {
      {"hero", "assets/hero-2.png"},      {"logo", "assets/logo-2.png"},     {"S[0].pic", "assets/p-2.png"},
      {"S[1].pic", "assets/p-2.png"},     {"S[2].pic", "assets/ov-2.png"},   {"S[0].photo", "assets/lit-2.png"},
      {"S[1].photo", "assets/lit-2.png"}, {"S[2].photo", "assets/lit-2.png"}};
  for (const auto& [key, asset] : shown) EXPECT_EQ(asset_of(pasted, key), asset) << key;

  const core::Template* stored = core::find_deck_template(state.deck.templates, "library", "album");
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, testing::album_template());
  EXPECT_TRUE(core::find_deck_template(crdt::read_document(*state.document).templates, "library", "album"))
      << "in the document's templates root";
}

}  // namespace
}  // namespace lumivale::editor
