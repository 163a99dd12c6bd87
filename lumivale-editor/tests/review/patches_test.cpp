#include "lumivale/editor/review/patches.hpp"
#include "lumivale/editor/commit/commit.hpp"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../session/editor_support.hpp"
#include "lumivale/crdt/document.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/editor/session/undo.hpp"
#include "lumivale/editor/text_edit/session.hpp"

namespace lumivale::editor {
namespace {

using namespace testing;
using Kind = TextSplitError::Kind;

core::Deck three_icons() { return deck_of({free_slide(1, {icon(1), icon(2), icon(3)}), free_slide(2)}); }

core::Patch patch_of(std::vector<core::Command> commands) { return core::patch_from_commands(std::move(commands)); }

core::Template kpi_template() {
  core::Template tmpl = cover_template();
  tmpl.id = "kpi";
  tmpl.name = "KPI";
  return tmpl;
}

// Treats every two decks as equal in canonical form.
class LenientCanonical : public PlainReviewServices {
 public:
  std::expected<std::string, std::string> canonical_deck_json(const core::Deck&) override { return "same"; }
  std::expected<std::vector<core::Command>, ProtectedReviewError> apply_protected_review(const PatchReview& review,
                                                                                         const core::Deck& deck,
                                                                                         const core::AssetMap& assets,
                                                                                         core::ElementHook&) override {
    if (auto checked = check_review_source(review, deck, assets); !checked) return std::unexpected(checked.error());
    return review.commands;
  }
};

class PatchTest : public ::testing::Test {
 protected:
  EditorState state_ = open_editor(three_icons(), {});
};

TEST_F(PatchTest, applied_preview_is_one_undo_step_and_stales_on_any_edit) {
  auto preview = preview_patch(state_, patch_of({move_icon(1, 500)}));
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->generation, state_.deck_generation);
  EXPECT_EQ(preview->review.changes, std::vector<std::string>{"set_transform"});

  // An edit undone again still moved the generation.
  commit_command(state_, move_icon(2, 300));
  undo(state_);
  const std::string before = compact(state_.deck);
  auto stale = apply_patch(state_, *preview);
  ASSERT_FALSE(stale);
  EXPECT_EQ(stale.error(), ProtectedReviewError(review_error::StaleSource{}));
  EXPECT_EQ(compact(state_.deck), before);

  auto fresh = preview_patch(state_, patch_of({move_icon(1, 500)}));
  ASSERT_TRUE(fresh);
  const HistoryDepth depth = history_depth(state_);
  ASSERT_TRUE(apply_patch(state_, *fresh));
  EXPECT_EQ(state_.deck.slides[0].elements[0].transform.x, 500);
  EXPECT_EQ(history_depth(state_), depth + 1);
  undo(state_);
  EXPECT_EQ(compact(state_.deck), before);
}

TEST_F(PatchTest, refusals_leave_everything_untouched) {
  struct Case {
    const char* name;
    std::vector<core::Command> commands;
    std::function<void(EditorState&)> setup;
    ProtectedReviewError error;
  };
  const std::vector<Case> cases = {
      {"no slide left",
       {core::cmd::DeleteSlide{slide_id(1)}, core::cmd::DeleteSlide{slide_id(2)}},
       [](EditorState&) {},
       review_error::InvalidApplication{}},
      {"pointer interaction",
       {move_icon(1, 500)},
       [](EditorState& s) { s.pointer_interaction = pointer::Move{}; },
       review_error::Busy{}},
      {"text edit",
       {move_icon(1, 500)},
       [](EditorState& s) { s.text_edit = TextEditSession{.target_id = element_id(1), .editor = TextEditor(20.0f)}; },
       review_error::Busy{}},
      // The crop gesture does not hold previews back, but its commit would drop the commands.
      {"crop gesture",
       {move_icon(1, 500)},
       [](EditorState& s) { s.gesture.mode = GestureMode::CropOpen; },
       review_error::Busy{}},
  };
  for (const auto& c : cases) {
    EditorState state = open_editor(three_icons(), {});
    auto preview = preview_patch(state, patch_of(c.commands));
    ASSERT_TRUE(preview) << c.name;
    c.setup(state);
    const std::string deck = compact(state.deck);
    const std::string document = compact(crdt::read_document(*state.document));
    const std::uint64_t generation = state.deck_generation;
    const HistoryDepth depth = history_depth(state);
    auto applied = apply_patch(state, *preview);
    ASSERT_FALSE(applied) << c.name;
    EXPECT_EQ(applied.error(), c.error) << c.name << ": " << applied.error().display();
    EXPECT_EQ(compact(state.deck), deck) << c.name;
    EXPECT_EQ(compact(crdt::read_document(*state.document)), document) << c.name;
    EXPECT_EQ(state.deck_generation, generation) << c.name;
    EXPECT_EQ(history_depth(state), depth) << c.name;
  }
}

TEST_F(PatchTest, empty_patch_changes_nothing_and_is_no_proposal) {
  auto preview = preview_patch(state_, patch_of({}));
  ASSERT_TRUE(preview);
  const std::uint64_t generation = state_.deck_generation;
  EXPECT_TRUE(apply_patch(state_, *preview));
  EXPECT_EQ(state_.deck_generation, generation);
  auto proposal = apply_prepared_proposal(state_, *preview);
  ASSERT_FALSE(proposal);
  EXPECT_EQ(proposal.error().kind, Kind::InvalidPatch);
}

TEST_F(PatchTest, preview_with_templates_stores_them_on_apply) {
  core::Deck deck = deck_with_cover();
  EditorState state = open_editor(deck, {});
  const core::Command rebind = core::cmd::SetTitle{"With KPI"};
  auto preview = preview_patch_with_templates(state, patch_of({rebind}), {{"standard", kpi_template()}});
  ASSERT_TRUE(preview);
  ASSERT_TRUE(preview->base);
  EXPECT_EQ(core::find_deck_template(state.deck.templates, "standard", "kpi"), nullptr);

  const HistoryDepth depth = history_depth(state);
  ASSERT_TRUE(apply_patch(state, *preview)) << "applied";
  EXPECT_NE(core::find_deck_template(state.deck.templates, "standard", "kpi"), nullptr);
  EXPECT_NE(core::find_deck_template(crdt::read_document(*state.document).templates, "standard", "kpi"), nullptr);
  EXPECT_EQ(state.deck.title, "With KPI");
  EXPECT_EQ(history_depth(state), depth + 1);
  undo(state);
  EXPECT_EQ(state.deck.title, deck.title);
}

TEST_F(PatchTest, equal_canonical_forms_are_accepted) {
  for (const bool lenient : {false, true}) {
    EditorState state = open_editor(three_icons(), {});
    if (lenient) state.review_services = std::make_shared<LenientCanonical>();
    auto preview = preview_patch(state, patch_of({move_icon(1, 500)}));
    ASSERT_TRUE(preview);
    // The expected deck's compact form differs from what the commands give.
    preview->review.expected.title = "Renamed elsewhere";
    auto applied = apply_patch(state, *preview);
    if (lenient) {
      EXPECT_TRUE(applied);
      EXPECT_EQ(state.deck.slides[0].elements[0].transform.x, 500);
    } else {
      ASSERT_FALSE(applied);
      EXPECT_EQ(applied.error(), ProtectedReviewError(review_error::InvalidApplication{}));
    }
  }
}

TEST_F(PatchTest, prepared_proposal_reports_in_proposal_terms) {
  auto preview = preview_commands(state_, {move_icon(1, 700), move_icon(2, 710)});
  ASSERT_TRUE(preview);
  const HistoryDepth depth = history_depth(state_);
  ASSERT_TRUE(apply_prepared_proposal(state_, *preview));
  EXPECT_EQ(history_depth(state_), depth + 1);

  state_.pointer_interaction = pointer::Move{};
  auto busy = preview_commands(state_, {move_icon(1, 1)});
  ASSERT_FALSE(busy);
  EXPECT_EQ(busy.error().kind, Kind::Busy);
}

// Proposals computed against the deck's fingerprint.
class ProposalTest : public PatchTest {
 protected:
  PatchProposal proposal_for(std::vector<core::Command> commands) {
    auto source = review_fingerprint(state_.deck, state_.assets);
    EXPECT_TRUE(source);
    core::Patch patch = patch_of(std::move(commands));
    auto applied = core::apply_patch_to_deck(patch, state_.deck);
    EXPECT_TRUE(applied);
    return {fingerprint_hex(*source), std::move(patch), applied->deck};
  }

  LayoutVariantSet variants() {
    auto source = review_fingerprint(state_.deck, state_.assets);
    EXPECT_TRUE(source);
    LayoutVariantSet set{slide_id(1), fingerprint_hex(*source), {}};
    core::Deck with_template = state_.deck;
    core::template_store_insert(with_template.templates, "standard", kpi_template());
    auto fingerprint = review_fingerprint(with_template, {});
    EXPECT_TRUE(fingerprint);
    core::Patch patch = patch_of({move_icon(3, 900)});
    auto applied = core::apply_patch_to_deck(patch, with_template);
    EXPECT_TRUE(applied);
    set.candidates.push_back({"standard", kpi_template(), {fingerprint_hex(*fingerprint), patch, applied->deck}, {}});
    return set;
  }
};

TEST_F(ProposalTest, recorded_before_an_edit_is_stale) {
  PatchProposal proposal = proposal_for({move_icon(1, 640)});
  auto preview = preview_text_split_proposal(state_, proposal);
  ASSERT_TRUE(preview);
  ASSERT_TRUE(apply_prepared_proposal(state_, *preview));

  commit_command(state_, move_icon(2, 1));
  for (auto* preview_fn : {&preview_text_split_proposal, &preview_text_rewrite_proposal}) {
    auto stale = preview_fn(state_, proposal);
    ASSERT_FALSE(stale);
    EXPECT_EQ(stale.error().kind, Kind::StaleSource);
  }
}

TEST_F(ProposalTest, layout_variant_previews) {
  const LayoutVariantSet set = variants();
  auto missing = preview_layout_variant(state_, set, set.candidates.size());
  ASSERT_FALSE(missing);
  ASSERT_TRUE(std::holds_alternative<LayoutVariantError>(missing.error()));
  EXPECT_EQ(std::get<LayoutVariantError>(missing.error()).kind, LayoutVariantError::Kind::NoCandidate);

  // An unrelated edit after the preview moves the generation.
  auto preview = preview_layout_variant(state_, set, 0);
  ASSERT_TRUE(preview);
  {
    EditorState other = open_editor(three_icons(), {});
    auto again = preview_layout_variant(other, set, 0);
    ASSERT_TRUE(again);
    commit_command(other, core::cmd::SetTitle{"Elsewhere"});
    auto stale = apply_patch(other, *again);
    ASSERT_FALSE(stale);
    EXPECT_EQ(stale.error(), ProtectedReviewError(review_error::StaleSource{}));
  }

  const HistoryDepth depth = history_depth(state_);
  ASSERT_TRUE(apply_patch(state_, *preview));
  EXPECT_NE(core::find_deck_template(state_.deck.templates, "standard", "kpi"), nullptr);
  EXPECT_EQ(state_.deck.slides[0].elements[2].transform.x, 900);
  EXPECT_EQ(history_depth(state_), depth + 1);
}

}  // namespace
}  // namespace lumivale::editor
