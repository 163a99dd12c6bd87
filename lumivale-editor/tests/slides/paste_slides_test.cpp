#include "lumivale/editor/slides/paste_slides.hpp"

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../editor/editor_support.hpp"
#include "../net/relayed_peer.hpp"
#include "lumivale/core/templates/template_queries.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/editor/editor/undo.hpp"
#include "lumivale/editor/fragment/fragment.hpp"
#include "lumivale/editor/text_edit/session.hpp"
#include "lumivale/ulid/ulid.hpp"
#include "template_source_support.hpp"

namespace lumivale::editor {
namespace {

using testing::binding_of;
using testing::compact;
using testing::element_id;
using testing::free_slide;
using testing::icon;
using testing::keyed;
using testing::MapTemplates;
using testing::RelayedPeer;
using testing::slide_id;

core::Element image(std::uint64_t n, std::string asset) {
  core::Element element = icon(n);
  element.kind = core::ImageElement{.asset = std::move(asset)};
  return element;
}

core::Element grouped(core::Element element, const core::Ulid& group) {
  element.group = group;
  return element;
}

const core::PropOverride* prop_override(const core::TemplateBinding& binding, std::string_view key,
                                        std::string_view prop) {
  for (const auto& entry : binding.overrides) {
    const auto* found = std::get_if<core::PropOverride>(&entry);
    if (found && found->key == key && found->prop == prop) return found;
  }
  return nullptr;
}

std::string asset_of(const core::Slide& slide, std::string_view key) {
  const core::Element* element = keyed(slide, key);
  const auto* picture = element ? element->kind.as<core::ImageElement>() : nullptr;
  return picture ? picture->asset : "(none)";
}

Fragment slides_fragment(std::vector<core::Slide> slides, core::AssetMap assets = {},
                         std::map<core::SlideId, core::Color> backgrounds = {}) {
  return {std::move(slides), ulid::to_text(core::Ulid{8, 8}), slide_id(1), std::move(assets), std::move(backgrounds)};
}

std::vector<core::Slide> items(const Fragment& fragment) { return std::get<std::vector<core::Slide>>(fragment.content); }

EditorState free_deck(std::size_t count) {
  std::vector<core::Slide> slides;
  for (std::size_t i = 0; i < count; ++i) slides.push_back(free_slide(i + 1));
  return open_editor(testing::deck_of(std::move(slides)), {});
}

TEST(PasteSlides, EveryPasteGetsItsOwnIdsAndGroups) {
  const core::Ulid old_group{9, 1};
  const std::string old_text = ulid::to_text(old_group);
  core::Deck deck = testing::deck_with_cover();
  deck.slides[0] = testing::cover_slide(deck, 1,
                                        {core::new_prop_override("title", "group", json::Value(old_text)),
                                         core::new_prop_override("subtitle", "group", json::Value("not-an-id"))});
  deck.slides[0].elements.push_back(grouped(icon(91), old_group));
  deck.slides[0].elements.push_back(grouped(icon(92), old_group));
  EditorState state = open_editor(std::move(deck), {});
  const MapTemplates none;
  const Fragment fragment = *copy_slide_fragment(state);
  RelayedPeer peer(state);
  paste_slides(state, fragment, items(fragment), none);
  peer.check();
  state.current_slide = 0;
  paste_slides(state, fragment, items(fragment), none);

  ASSERT_EQ(state.deck.slides.size(), 3u);
  std::set<core::SlideId> slide_ids;
  std::set<core::ElementId> element_ids;
  std::set<core::Ulid> groups;
  for (const auto& slide : state.deck.slides) {
    EXPECT_TRUE(slide_ids.insert(slide.id).second);
    for (const auto& element : slide.elements) {
      EXPECT_TRUE(element_ids.insert(element.id).second) << "element ids differ across pastes";
      if (element.template_key) {
        EXPECT_EQ(element.id, core::template_element_id(slide.id, *element.template_key));
      }
    }
  }
  for (std::size_t n : {1u, 2u}) {
    SCOPED_TRACE(n);
    const core::Slide& pasted = state.deck.slides[n];
    const std::size_t count = pasted.elements.size();
    const auto& a = pasted.elements[count - 2];
    const auto& b = pasted.elements[count - 1];
    ASSERT_TRUE(a.group && b.group);
    EXPECT_EQ(a.group, b.group) << "one group stays one group";
    EXPECT_NE(*a.group, old_group);
    EXPECT_TRUE(groups.insert(*a.group).second) << "each paste its own group";
    const core::TemplateBinding& binding = binding_of(pasted);
    EXPECT_EQ(prop_override(binding, "title", "group")->value, json::Value(ulid::to_text(*a.group)));
    EXPECT_EQ(prop_override(binding, "subtitle", "group")->value, json::Value("not-an-id"));
  }
}

TEST(PasteSlides, SlidesFollowTheCurrentOneWhichBecomesTheFirstPasted) {
  EditorState state = free_deck(10);
  state.current_slide = 3;
  state.selected_ids = {element_id(1)};
  state.table_cell_selection = TableCellSelection{element_id(1), {0, 0}, {0, 1}};
  state.guides = {SnapGuide{.position = 5}};
  const Fragment fragment = slides_fragment({free_slide(21), free_slide(22), free_slide(23, {icon(5, 1700.0)})});
  const HistoryDepth depth = history_depth(state);
  RelayedPeer peer(state);
  EXPECT_TRUE(paste_slides(state, fragment, items(fragment), MapTemplates()).empty());
  peer.check();

  ASSERT_EQ(state.deck.slides.size(), 13u);
  EXPECT_EQ(state.deck.slides[3].id, slide_id(4));
  EXPECT_EQ(state.deck.slides[7].id, slide_id(5));
  for (std::size_t i : {4u, 5u, 6u}) EXPECT_TRUE(state.deck.slides[i].id.value.high != 1) << "fresh ids";
  EXPECT_EQ(state.deck.slides[6].elements.size(), 1u) << "fragment order";
  EXPECT_EQ(state.current_slide, 4u);
  EXPECT_TRUE(state.selected_ids.empty());
  EXPECT_FALSE(state.table_cell_selection);
  EXPECT_TRUE(state.guides.empty());
  EXPECT_TRUE(state.slide_focus);
  EXPECT_EQ(history_depth(state), depth + 1) << "one change";
}

TEST(PasteSlides, AnotherSlideSizeIsTakenWithoutScaling) {
  EditorState state = free_deck(1);
  core::Slide small = free_slide(30, {icon(5, 700.0)});
  small.size = {1000, 500};
  const Fragment fragment = slides_fragment({small});
  paste_slides(state, fragment, items(fragment), MapTemplates());
  const core::Slide& pasted = state.deck.slides[1];
  EXPECT_EQ(pasted.size, state.deck.size);
  EXPECT_EQ(pasted.elements[0].transform, small.elements[0].transform);
}

TEST(PasteSlides, NothingWithoutSlidesToPasteOrAfter) {
  struct Case {
    const char* name;
    std::function<EditorState()> make;
    std::vector<core::Slide> slides;
  };
  const std::vector<Case> cases = {
      {"no slides pasted", [] { return free_deck(2); }, {}},
      {"a deck without slides", [] { return free_deck(0); }, {free_slide(30, {image(3, "assets/a.png")})}},
      {"busy",
       [] {
         EditorState s = free_deck(2);
         s.text_edit = TextEditSession{.target_id = element_id(1), .editor = render::TextEditor(20.0f)};
         return s;
       },
       {free_slide(30, {image(3, "assets/a.png")})}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = c.make();
    const std::string before = compact(state.deck);
    const Fragment fragment = slides_fragment(c.slides, {{"assets/a.png", "A"}});
    EXPECT_TRUE(paste_slides(state, fragment, c.slides, MapTemplates()).empty());
    EXPECT_EQ(compact(state.deck), before);
    EXPECT_TRUE(state.assets.empty());
  }
}

TEST(PasteSlides, BindingsAreRepointedOrDroppedAndBackgroundsFollowTheTheme) {
  const core::Color source_bg{1, 2, 3, 255};
  const core::Color own_bg{200, 100, 50, 255};
  core::Deck base = testing::deck_with_cover();
  base.theme.colors.background = core::Color{10, 20, 30, 255};
  base.theme.background_image = core::BackgroundImage{.asset = "assets/theme.png"};
  struct Case {
    const char* name;
    std::string pack;                     // of the pasted binding
    std::optional<core::Color> recorded;  // the copying theme's background
    core::Color background;               // the pasted slide's own
    bool own_picture;
    bool bound;
    core::Color expected_bg;
    std::optional<std::string> expected_picture;
  };
  const std::vector<Case> cases = {
      {"the copying theme's background becomes this theme's", "standard", source_bg, source_bg, false, true,
       base.theme.colors.background, "assets/theme.png"},
      {"no recorded background: this theme's", "standard", std::nullopt, own_bg, false, true,
       base.theme.colors.background, "assets/theme.png"},
      {"an own colour stays", "standard", source_bg, own_bg, false, true, own_bg, std::nullopt},
      {"an own picture stays under the theme colour", "standard", source_bg, source_bg, true, true,
       base.theme.colors.background, "assets/own.png"},
      {"a template found nowhere: detached, own background", "nowhere", source_bg, source_bg, false, false, source_bg,
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core::Deck deck = base;
    deck.active_theme_id = "house";
    deck.active_theme_revision_id = "r2";
    deck.theme_revisions.push_back({"house", "r2", deck.theme});
    EditorState state = open_editor(deck, {});
    core::Slide copied = state.deck.slides[0];
    copied.background = core::Background(c.background);
    if (c.own_picture) copied.background_image = core::BackgroundImage{.asset = "assets/own.png"};
    auto* binding = copied.template_binding->binding();
    binding->pack = c.pack;
    binding->theme_id = "elsewhere";
    binding->theme_revision_id = "r1";
    std::map<core::SlideId, core::Color> recorded;
    if (c.recorded) recorded.emplace(copied.id, *c.recorded);
    const Fragment fragment = slides_fragment({copied}, {}, recorded);
    paste_slides(state, fragment, items(fragment), MapTemplates());

    const core::Slide& pasted = state.deck.slides[1];
    EXPECT_EQ(pasted.background, core::Background(c.expected_bg));
    EXPECT_EQ(pasted.background_image ? std::optional(pasted.background_image->asset) : std::nullopt,
              c.expected_picture);
    if (!c.bound) {
      EXPECT_FALSE(pasted.template_binding);
      for (const auto& element : pasted.elements) EXPECT_FALSE(element.template_key);
      EXPECT_EQ(pasted.elements.size(), copied.elements.size());
      continue;
    }
    const core::TemplateBinding& pinned = binding_of(pasted);
    EXPECT_EQ(pinned.theme_id, "house");
    EXPECT_EQ(pinned.theme_revision_id, "r2");
    EXPECT_EQ(pinned.chart_labels, core::default_chart_labels(testing::cover_template(), deck.language));
  }
}

TEST(PasteSlides, RepointedToNoThemeWhenTheDeckPinsNone) {
  core::Deck deck = testing::deck_with_cover();
  deck.active_theme_id.reset();
  deck.active_theme_revision_id.reset();
  EditorState state = open_editor(std::move(deck), {});
  core::Slide copied = state.deck.slides[0];
  copied.template_binding->binding()->theme_id = "elsewhere";
  copied.template_binding->binding()->theme_revision_id = "r1";
  const Fragment fragment = slides_fragment({copied});
  paste_slides(state, fragment, items(fragment), MapTemplates());
  const core::TemplateBinding& binding = binding_of(state.deck.slides[1]);
  EXPECT_FALSE(binding.theme_id);
  EXPECT_FALSE(binding.theme_revision_id);
  EXPECT_EQ(keyed(state.deck.slides[1], "title")->kind.as<core::TextElement>()->content, "Hello");
}

// Every picture of the slide was taken by other bytes in this deck and lands under "-2".
TEST(PasteSlides, RenamedPicturesAreFollowedEverywhere) {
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
  const core::AssetMap pictures = {{"assets/bg.png", "B"},   {"assets/hero.png", "H"}, {"assets/img.png", "I"},
                                   {"assets/lit.png", "T"},  {"assets/logo.png", "L"}, {"assets/ov.png", "V"},
                                   {"assets/p.png", "P"},    {"assets/unused.png", "U"}};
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
  EXPECT_EQ(added, (std::vector<std::string>{"assets/bg-2.png", "assets/hero-2.png", "assets/img-2.png",
                                             "assets/lit-2.png", "assets/logo-2.png", "assets/ov-2.png",
                                             "assets/p-2.png"}));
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
      {"hero", "assets/hero-2.png"},      {"logo", "assets/logo-2.png"},    {"S[0].pic", "assets/p-2.png"},
      {"S[1].pic", "assets/p-2.png"},     {"S[2].pic", "assets/ov-2.png"},  {"S[0].photo", "assets/lit-2.png"},
      {"S[1].photo", "assets/lit-2.png"}, {"S[2].photo", "assets/lit-2.png"}};
  for (const auto& [key, asset] : shown) EXPECT_EQ(asset_of(pasted, key), asset) << key;

  const core::Template* stored = core::find_deck_template(state.deck.templates, "library", "album");
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, testing::album_template());
  EXPECT_TRUE(core::find_deck_template(crdt::read_document(*state.document).templates, "library", "album"))
      << "in the document's templates root";
}

TEST(PasteSlides, TemplatePicturesAreTracedToTheirSources) {
  TemplateImageSources sources;
  collect_template_image_sources(testing::album_template().elements, std::nullopt, sources);
  EXPECT_EQ(sources.image_slots, (std::set<std::string>{"hero"}));
  EXPECT_EQ(sources.item_fields, (std::set<std::pair<std::string, std::string>>{{"S", "pic"}}));
  EXPECT_EQ(sources.literal_assets,
            (std::map<std::string, std::string>{{"S[*].photo", "assets/lit.png"}, {"logo", "assets/logo.png"}}));

  const std::map<std::string, std::string> renames = {{"assets/lit.png", "assets/lit-2.png"},
                                                      {"assets/logo.png", "assets/logo-2.png"}};
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"logo", "assets/logo-2.png"},     {"S[2].photo", "assets/lit-2.png"}, {"S[17].photo", "assets/lit-2.png"},
      {"S[*].photo", "assets/lit-2.png"}, {"S[].photo", std::nullopt},        {"S[+1].photo", std::nullopt},
      {"S[x].photo", std::nullopt},       {"S[2]photo", std::nullopt},        {"hero", std::nullopt},
      {"S[0].pic", std::nullopt},
  };
  for (const auto& [key, expected] : cases) {
    SCOPED_TRACE(key);
    const auto made = asset_path_override(sources, renames, key);
    EXPECT_EQ(made ? std::optional(std::string(made->value.as_string())) : std::nullopt, expected);
    if (made) {
      EXPECT_EQ(made->key, key);
      EXPECT_EQ(made->prop, "asset");
    }
  }
  EXPECT_FALSE(asset_path_override(sources, {}, "logo")) << "a path that kept its name";
}

TEST(PasteSlides, PastingASlidesFragmentPastesSlides) {
  EditorState state = free_deck(2);
  const Fragment fragment = slides_fragment({free_slide(30, {image(3, "assets/a.png")})}, {{"assets/a.png", "A"}});
  EXPECT_EQ(paste_fragment(state, fragment, MapTemplates()), std::vector<std::string>{"assets/a.png"});
  ASSERT_EQ(state.deck.slides.size(), 3u);
  EXPECT_EQ(state.current_slide, 1u);
  EXPECT_EQ(state.deck.slides[1].elements[0].kind.as<core::ImageElement>()->asset, "assets/a.png");
}

}  // namespace
}  // namespace lumivale::editor
