#include "lumivale/editor/slides/background.hpp"
#include "lumivale/editor/commit/commit.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../net/relayed_peer.hpp"
#include "../session/editor_support.hpp"
#include "lumivale/editor/text_edit/session.hpp"
#include "lumivale/render/slide/quality.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;
using testing::free_slide;
using testing::icon;
using testing::slide_id;

EditorState two_slides() {
  EditorState state =
      open_editor(testing::deck_of({free_slide(1, {icon(1), icon(2)}), free_slide(2, {icon(3), icon(4)})}), {});
  state.selected_ids = {element_id(1)};
  return state;
}

TEST(SlideBackground, committed_only_when_the_colour_changes) {
  EditorState state = two_slides();
  const core::Color current = std::get<core::Color>(state.deck.slides[0].background);
  set_slide_background(state, current);
  EXPECT_EQ(history_depth(state), 0u);

  const core::Color teal{0, 128, 128, 200};
  testing::RelayedPeer peer(state);
  set_slide_background(state, teal);
  EXPECT_EQ(history_depth(state), 1u);
  peer.check();
  EXPECT_EQ(state.deck.slides[0].background, core::Background(teal));
  EXPECT_EQ(state.deck.slides[1].background, core::Background(current));
  EXPECT_EQ(state.selected_ids, std::vector{element_id(1)}) << "no selection needed, none changed";
}

TEST(RevealQualityIssue, selects_the_element_on_its_slide_only_for_the_current_deck) {
  struct Case {
    const char* name;
    bool stale;  // the report came before an edit
    core::SlideId slide;
    core::ElementId element;
    bool revealed;
  };
  const Case cases[] = {
      {"another slide", false, slide_id(2), element_id(4), true},
      {"this slide", false, slide_id(1), element_id(2), true},
      {"a report from before an edit", true, slide_id(2), element_id(4), false},
      {"an element of another slide", false, slide_id(2), element_id(1), false},
      {"no such slide", false, slide_id(9), element_id(1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = two_slides();
    state.table_cell_selection = TableCellSelection{element_id(1), {}, {}};
    const std::string fingerprint = render::typographic_fit_fingerprint(state.deck, state.assets);
    if (c.stale) commit_command(state, testing::move_icon(2, 500));
    const std::vector<core::ElementId> selection = state.selected_ids;
    EXPECT_EQ(reveal_quality_issue(state, c.slide, c.element, fingerprint), c.revealed);
    if (c.revealed) {
      EXPECT_EQ(state.deck.slides[state.current_slide].id, c.slide);
      EXPECT_EQ(state.selected_ids, std::vector{c.element});
      EXPECT_FALSE(state.table_cell_selection);
      EXPECT_FALSE(state.slide_focus);
    } else {
      EXPECT_EQ(state.current_slide, 0u);
      EXPECT_EQ(state.selected_ids, selection);
    }
  }
}

TEST(RevealQualityIssue, refused_while_busy) {
  EditorState state = two_slides();
  const std::string fingerprint = render::typographic_fit_fingerprint(state.deck, state.assets);
  state.text_edit = TextEditSession{.target_id = element_id(1), .editor = TextEditor(20.0f)};
  EXPECT_FALSE(reveal_quality_issue(state, slide_id(2), element_id(4), fingerprint));
  EXPECT_EQ(state.current_slide, 0u);
}

}  // namespace
}  // namespace lumivale::editor
