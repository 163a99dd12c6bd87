#include "lumivale/editor/slides/template_slides.hpp"
#include "lumivale/editor/commit/commit.hpp"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../clipboard/template_source_support.hpp"
#include "../net/relayed_peer.hpp"
#include "../session/editor_support.hpp"
#include "lumivale/core/templates/template_capture.hpp"
#include "lumivale/core/templates/template_validation.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/editor/session/undo.hpp"
#include "lumivale/editor/text_edit/session.hpp"

namespace lumivale::editor {
namespace {

using testing::binding_of;
using testing::compact;
using testing::element_id;
using testing::free_slide;
using testing::RelayedPeer;

core::Theme house_style(std::uint8_t shade) {
  core::Theme style = core::default_theme();
  style.id = "house";
  style.name = "House";
  style.colors.background = core::Color{shade, 20, 30, 255};
  return style;
}

// Three slides, the last current, holding "standard/cover", the revision
// house/r1 and the picture "assets/a.png".
EditorState gallery_editor() {
  core::Deck deck = testing::deck_with_cover();
  deck.slides.push_back(free_slide(2));
  deck.slides.push_back(free_slide(3));
  deck.theme_revisions.push_back({"house", "r1", house_style(10)});
  EditorState state = open_editor(std::move(deck), {{"assets/a.png", "A"}});
  state.current_slide = 2;
  return state;
}

core::Template renamed_cover(std::string id) {
  core::Template tmpl = testing::cover_template();
  tmpl.id = std::move(id);
  return tmpl;
}

TEST(TemplateSlides, a_new_slide_follows_the_current_one_bound_without_theme) {
  EditorState state = gallery_editor();
  state.selected_ids = {element_id(1)};
  state.table_cell_selection = TableCellSelection{element_id(1), {0, 0}, {1, 1}};
  state.guides = {SnapGuide{.position = 5}};
  const HistoryDepth depth = history_depth(state);
  RelayedPeer peer(state);
  insert_template_slide(state, "standard", testing::cover_template(), std::nullopt, std::nullopt);
  peer.check();  // the stored template is not written again

  ASSERT_EQ(state.deck.slides.size(), 4u);
  EXPECT_EQ(state.current_slide, 3u) << "the last slide was current: the new one is last";
  const core::Slide& made = state.deck.slides[3];
  EXPECT_EQ(made.background, core::Background(*core::parse_hex_color("#F5F2EA")));
  EXPECT_FALSE(made.background_image);
  const core::TemplateBinding& binding = binding_of(made);
  EXPECT_EQ(binding.pack, "standard");
  EXPECT_EQ(binding.id, "cover");
  // Given without theme ids, the binding follows the deck's active revision.
  EXPECT_EQ(binding.theme_id, state.deck.active_theme_id);
  EXPECT_EQ(binding.theme_revision_id, state.deck.active_theme_revision_id);
  EXPECT_EQ(binding.slots, core::placeholder_slot_values(testing::cover_template()));
  EXPECT_TRUE(testing::keyed(made, "title")) << "instantiated";
  EXPECT_TRUE(state.selected_ids.empty());
  EXPECT_FALSE(state.table_cell_selection);
  EXPECT_TRUE(state.guides.empty());

  EXPECT_EQ(history_depth(state), depth + 1) << "inserted and bound in one step";
  undo(state);
  EXPECT_EQ(state.deck.slides.size(), 3u);
}

TEST(TemplateSlides, no_slide_where_it_cannot_stand_or_be_bound) {
  struct Case {
    const char* name;
    core::Deck deck;
    std::optional<std::string> revision;
  };
  const std::vector<Case> cases = {
      {"a deck without slides", testing::deck_of({}), std::nullopt},
      {"a named revision the deck lacks", testing::deck_of({free_slide(1)}), "missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = open_editor(c.deck, {});
    const std::string before = compact(state.deck);
    const HistoryDepth depth = history_depth(state);
    insert_template_slide(state, "standard", testing::cover_template(),
                          c.revision ? "house" : std::optional<std::string>(), c.revision);
    EXPECT_EQ(compact(state.deck), before);
    EXPECT_EQ(history_depth(state), depth);
    EXPECT_EQ(state.current_slide, 0u);
  }
}

TEST(TemplateSlides, gallery_template_brings_its_revision_pictures_and_template) {
  struct Case {
    const char* name;
    core::Template tmpl;
    std::string revision;
    std::size_t updates;  // revision list, template set, slide
    std::size_t revisions_after;
  };
  const std::vector<Case> cases = {
      {"all held already: only the slide", testing::cover_template(), "r1", 1, 2},
      {"new revision and template", renamed_cover("wide"), "r2", 3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = gallery_editor();
    const core::Theme style = c.revision == "r1" ? house_style(10) : house_style(77);
    const HistoryDepth depth = history_depth(state);
    RelayedPeer peer(state);
    ASSERT_TRUE(insert_gallery_template(state, "standard", c.tmpl, "house", c.revision, style,
                                        {{"assets/a.png", "A"}, {"assets/b.png", "B"}}));
    peer.check(c.updates);

    EXPECT_EQ(state.deck.theme_revisions.size(), c.revisions_after);
    EXPECT_EQ(state.assets, (core::AssetMap{{"assets/a.png", "A"}, {"assets/b.png", "B"}})) << "equal bytes pass";
    EXPECT_TRUE(core::find_deck_template(crdt::read_document(*state.document).templates, "standard", c.tmpl.id));
    const core::Slide& made = state.deck.slides[state.current_slide];
    EXPECT_EQ(state.current_slide, 3u);
    EXPECT_EQ(made.background, core::Background(style.colors.background));
    EXPECT_EQ(binding_of(made).theme_id, "house");
    EXPECT_EQ(binding_of(made).theme_revision_id, c.revision);
    EXPECT_EQ(history_depth(state), depth + (c.updates == 1 ? 1 : 2));
  }
}

TEST(TemplateSlides, gallery_conflicts_refuse_and_change_nothing) {
  core::Template invalid = renamed_cover("broken");
  invalid.slots.erase("title");
  ASSERT_FALSE(core::validate_template(invalid).empty());
  core::Template edited = testing::cover_template();
  edited.name = "Cover, edited";
  struct Case {
    const char* name;
    core::Template tmpl;
    std::string theme_id;
    core::Theme style;
    core::AssetMap pictures;
    std::function<void(EditorState&)> prepare;
  };
  const auto nothing = [](EditorState&) {};
  const std::vector<Case> cases = {
      {"busy",
       testing::cover_template(),
       "house",
       house_style(10),
       {},
       [](EditorState& s) { s.text_edit = TextEditSession{.target_id = element_id(1), .editor = TextEditor(20.0f)}; }},
      {"a template with problems", invalid, "house", house_style(10), {}, nothing},
      {"a style of another theme", testing::cover_template(), "other", house_style(10), {}, nothing},
      {"the same revision ids with another style", testing::cover_template(), "house", house_style(99), {}, nothing},
      {"the same template ids with other content", edited, "house", house_style(10), {}, nothing},
      {"a held picture path with other bytes",
       testing::cover_template(),
       "house",
       house_style(10),
       {{"assets/a.png", "AA"}, {"assets/b.png", "B"}},
       nothing},
      {"a side file of the program",
       testing::cover_template(),
       "house",
       house_style(10),
       {{"assets/.lumivale/outline.json", "{}"}},
       nothing},
      {"a path leaving the assets",
       testing::cover_template(),
       "house",
       house_style(10),
       {{"assets/../deck.json", "{}"}},
       nothing},
      {"a deck without slides",
       testing::cover_template(),
       "house",
       house_style(10),
       {},
       [](EditorState& s) {
         commit_command(s, core::cmd::Batch{{core::cmd::DeleteSlide{testing::slide_id(1)},
                                             core::cmd::DeleteSlide{testing::slide_id(2)},
                                             core::cmd::DeleteSlide{testing::slide_id(3)}}});
         ASSERT_TRUE(s.deck.slides.empty());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = gallery_editor();
    c.prepare(state);
    const std::string before = compact(state.deck);
    const auto templates = state.deck.templates;
    const auto assets = state.assets;
    const HistoryDepth depth = history_depth(state);
    EXPECT_FALSE(insert_gallery_template(state, "standard", c.tmpl, c.theme_id, "r1", c.style, c.pictures));
    EXPECT_EQ(compact(state.deck), before);
    EXPECT_EQ(state.deck.templates, templates);
    EXPECT_EQ(state.assets, assets);
    EXPECT_EQ(history_depth(state), depth);
  }
}

}  // namespace
}  // namespace lumivale::editor
