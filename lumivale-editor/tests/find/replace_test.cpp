#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "../linked/linked_support.hpp"
#include "find_support.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/find/find.hpp"
#include "lumivale/editor/session/undo.hpp"
#include "lumivale/editor/text_edit/session.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;
using testing::run;
using testing::slide_id;

core::Element text_element(std::uint64_t n, std::vector<core::TextRun> runs, std::string content = {}) {
  core::Element element = testing::icon(n);
  element.kind = core::TextElement{.content = std::move(content), .runs = std::move(runs)};
  return element;
}

const core::TextElement& text_of(const EditorState& state, std::size_t slide, std::uint64_t n) {
  return *testing::find(state.deck.slides[slide], element_id(n))->kind.as<core::TextElement>();
}

std::string document_text(const EditorState& state) { return testing::compact(crdt::read_document(*state.document)); }

// Three free slides, "Q3" on each: in runs, in plain content, in the notes.
EditorState three_slides() {
  core::Slide notes = testing::free_slide(3, {testing::icon(3)});
  notes.notes = "Q3 notes";
  return open_editor(testing::deck_of({testing::free_slide(1, {text_element(1, {run("Q", true), run("3 plan")})}),
                                       testing::free_slide(2, {text_element(2, {}, "Q3 and Q3")}), notes}),
                     {});
}

TEST(ReplaceAll, one_undo_step_over_every_slide) {
  EditorState state = three_slides();
  const std::string before = document_text(state);
  EXPECT_EQ(replace_all(state, "q3", "Q4", false), (ReplaceOutcome{4, 0}));
  EXPECT_EQ(text_of(state, 0, 1).runs, (std::vector{run("Q4", true), run(" plan")}));
  EXPECT_EQ(text_of(state, 0, 1).content, "Q4 plan");
  EXPECT_EQ(text_of(state, 1, 2).content, "Q4 and Q4");
  EXPECT_EQ(state.deck.slides[2].notes, "Q4 notes");
  EXPECT_EQ(history_depth(state), 1u);
  undo(state);
  EXPECT_EQ(document_text(state), before);
  EXPECT_EQ(replace_all(state, "absent", "x", false), (ReplaceOutcome{0, 0}));
}

TEST(ReplaceAll, runs_keep_their_styles) {
  EditorState state =
      open_editor(testing::deck_of({testing::free_slide(
                      1, {text_element(1, {run("Hello ", true), run("World")}), text_element(2, {run("Hi", true)})})}),
                  {});
  EXPECT_EQ(replace_all(state, "o Wo", "X", true), (ReplaceOutcome{1, 0}));
  EXPECT_EQ(text_of(state, 0, 1).runs, (std::vector{run("HellX", true), run("rld")}));
  EXPECT_EQ(replace_all(state, "Hi", "", true), (ReplaceOutcome{1, 0}));
  EXPECT_EQ(text_of(state, 0, 2).runs, (std::vector{run("", true)}));
}

TEST(ReplaceAll, matches_of_one_run_read_as_replaced_left_to_right) {
  EditorState state = open_editor(
      testing::deck_of({testing::free_slide(1, {text_element(1, {run("Q3 and Q3", true), run(" big"), run(" Q3")})})}),
      {});
  EXPECT_EQ(replace_all(state, "Q3", "Quarter 4", true), (ReplaceOutcome{3, 0}));
  EXPECT_EQ(text_of(state, 0, 1).runs,
            (std::vector{run("Quarter 4 and Quarter 4", true), run(" big"), run(" Quarter 4")}));
  // The middle run is emptied and goes.
  EXPECT_EQ(replace_all(state, "4 big Q", "", true), (ReplaceOutcome{1, 0}));
  EXPECT_EQ(text_of(state, 0, 1).runs, (std::vector{run("Quarter 4 and Quarter ", true), run("uarter 4")}));
  EXPECT_EQ(text_of(state, 0, 1).content, "Quarter 4 and Quarter uarter 4");
}

TEST(ApplyReplacements, notes_come_after_the_elements) {
  core::Slide slide = testing::free_slide(1, {text_element(1, {}, "Q3 text"), text_element(2, {}, "Q3 more")});
  slide.notes = "Q3 notes, Q3";
  EditorState state = open_editor(testing::deck_of({slide}), {});
  std::vector<FindMatch> matches = find_matches(state.deck, "Q3", true);
  ASSERT_EQ(matches.size(), 4u);
  // Notes first among the targets: their command still comes last.
  std::rotate(matches.begin(), matches.begin() + 2, matches.end());
  const ReplacementResult result = apply_replacements(state, matches, "Q4");
  EXPECT_EQ(result.outcome, (ReplaceOutcome{4, 0}));
  const std::vector<core::Command> expected = {
      core::cmd::SetElementKind{slide_id(1), element_id(1), core::TextElement{.content = "Q4 text"}},
      core::cmd::SetElementKind{slide_id(1), element_id(2), core::TextElement{.content = "Q4 more"}},
      core::cmd::SetNotes{slide_id(1), "Q4 notes, Q4"},
  };
  EXPECT_EQ(result.commands, expected);
}

TEST(ReplaceAll, refused_while_busy) {
  EditorState state = three_slides();
  const FindMatch match = find_matches(state.deck, "Q3", true).front();
  state.text_edit = TextEditSession{.target_id = element_id(2), .editor = TextEditor(20.0f)};
  EXPECT_EQ(replace_all(state, "Q3", "Q4", true), (ReplaceOutcome{0, 0}));
  EXPECT_EQ(replace_find_match(state, "Q3", true, match, "Q4"), (ReplaceOutcome{0, 0}));
  EXPECT_EQ(state.deck_generation, 0u);
}

TEST(ReplaceFindMatch, only_a_match_the_deck_still_holds) {
  struct Case {
    const char* name;
    std::function<void(EditorState&)> change;
    ReplaceOutcome expected;
  };
  const Case cases[] = {
      {"unchanged", [](EditorState&) {}, {1, 0}},
      {"slide deleted", [](EditorState& s) { commit_command(s, core::cmd::DeleteSlide{slide_id(2)}); }, {0, 0}},
      {"text changed",
       [](EditorState& s) {
         commit_command(
             s, core::cmd::SetElementKind{slide_id(2), element_id(2), core::TextElement{.content = "So, Q3 and Q3"}});
       },
       {0, 0}},
  };
  for (const Case& c : cases) {
    EditorState state = three_slides();
    const FindMatch second_on_slide_2 = find_matches(state.deck, "Q3", true)[2];
    c.change(state);
    const std::string before = document_text(state);
    EXPECT_EQ(replace_find_match(state, "Q3", true, second_on_slide_2, "Q4"), c.expected) << c.name;
    if (c.expected.replaced == 0) {
      EXPECT_EQ(document_text(state), before) << c.name;
    }
  }
}

TEST(ApplyMatchReplacements, a_refused_batch_writes_nothing) {
  // "ghost" is not made by the template any more: its edit is a kind change,
  // which fails once a later step of the same batch has rebuilt the slide.
  core::Deck deck = testing::deck_with_cover();
  core::Element ghost = text_element(50, {}, "Hello ghost");
  ghost.template_key = "ghost";
  deck.slides[0].elements.push_back(ghost);
  deck.slides.push_back(testing::free_slide(2, {text_element(2, {}, "Hello")}));
  EditorState state = open_editor(deck, {});
  ASSERT_NE(testing::find(state.deck.slides[0], element_id(50)), nullptr);
  const auto all = find_matches(state.deck, "Hello", true);
  ASSERT_EQ(all.size(), 3u);
  // The title, the other slide, then the ghost: the cover slide comes twice.
  const std::vector<FindMatch> matches = {all[0], all[2], all[1]};
  const std::string before = document_text(state);
  EXPECT_EQ(apply_match_replacements(state, matches, "Hi"), (ReplaceOutcome{0, 3}));
  EXPECT_EQ(document_text(state), before);
  EXPECT_EQ(history_depth(state), 0u);
}

}  // namespace
}  // namespace lumivale::editor
