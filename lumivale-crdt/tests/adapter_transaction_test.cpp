// Commands applied in one transaction each: one update with the local origin,
// nothing written for a missing target, and numbers that are not finite
// refused before anything is written.
#include "lumivale/crdt/adapter.hpp"

#include <limits>

#include <gtest/gtest.h>

#include "command_support.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/crdt/tree_writer.hpp"

namespace lumivale::crdt {
namespace {

using namespace testing;
namespace cmd = core::cmd;

TEST(CommandDifferential, a_missing_target_writes_nothing) {
  const core::SlideId gone{core::Ulid{0, 999}};
  const core::ElementId absent{core::Ulid{0, 998}};
  const core::Command commands[] = {
      cmd::InsertElement{gone, 0, text_element(absent, "x")},
      cmd::DeleteElement{s1, absent},
      cmd::MoveElement{gone, e1, 1, 1},
      cmd::SetTransform{s1, absent, {}},
      cmd::SetElementKind{s1, absent, core::IconElement{}},
      cmd::SetZIndex{gone, e1, 0},
      cmd::SetGroup{s1, {{e1, core::Ulid{0, 1}}, {absent, core::Ulid{0, 1}}}},
      cmd::SetClip{s1, absent, std::nullopt},
      cmd::SetBackground{gone, core::Background(core::Color{})},
      cmd::SetBackgroundImage{gone, std::nullopt},
      cmd::DeleteSlide{gone},
      cmd::MoveSlide{gone, 0},
      cmd::SetNotes{gone, "x"},
      cmd::SetSlotValue{s1, "title", core::SlotValue("x")},
      cmd::SetOverride{gone, core::DeleteOverride{"x"}},
      cmd::SetOverrides{s1, {}},
      cmd::ClearOverrides{s2, absent},
      cmd::DetachTemplate{s1},
      cmd::ApplyTemplate{gone, core::TemplateBinding{"standard", "cover"}},
      cmd::RestoreTemplateState{gone, std::nullopt, {}},
      cmd::RemoveThemeRevision{"nope", "r0"},
      cmd::SetActiveTheme{"nope", "r0"},
      cmd::Batch{},
  };
  SharedDocument document = seed_document(command_deck());
  // Seeding writes the order keys of touched slides once; after that a
  // missing target leaves no trace.
  for (const core::Slide& slide : command_deck().slides) {
    ASSERT_TRUE(apply_command_to_document_plain(document, cmd::SetZIndex{slide.id, e1, 0}).has_value());
  }
  for (const core::Command& command : commands) {
    SCOPED_TRACE(std::string(core::command_op(command)));
    const ydoc::StateVector before = read(document).state_vector();
    UpdateLog log(document);
    ASSERT_TRUE(apply_command_to_document_plain(document, command).has_value());
    EXPECT_EQ(log.updates.size(), 0u);
    EXPECT_EQ(read(document).state_vector(), before);
  }
}

TEST(CommandTransactions, one_update_per_command_and_roots_without_origin) {
  SharedDocument empty;
  {
    UpdateLog log(empty);
    ASSERT_TRUE(apply_command_to_document_plain(empty, cmd::Batch{}).has_value());
    EXPECT_TRUE(log.updates.empty());  // roots come without any update; the batch writes nothing
  }
  {
    ydoc::ReadTxn txn = read(empty);
    for (std::string_view root : {"meta", "theme", "theme_revisions", "order", "slides"}) {
      EXPECT_TRUE(txn.has_root(root)) << root;
    }
    EXPECT_FALSE(txn.has_root("templates"));
  }

  SharedDocument document = seed_document(command_deck());
  UpdateLog log(document);
  const core::ElementId added{core::Ulid{0, 501}};
  ASSERT_TRUE(
      apply_command_to_document_plain(
          document,
          cmd::Batch{{cmd::SetTitle{"One"},
                      cmd::Batch{{cmd::InsertElement{s1, 0, text_element(added, "a")}, cmd::SetZIndex{s1, added, 3}}},
                      cmd::SetNotes{s3, "n"}}})
          .has_value());
  EXPECT_EQ(log.origins, std::vector<std::string>{"local"});
  const core::Deck deck = read_document(document);
  EXPECT_EQ(deck.title, "One");
  EXPECT_EQ(deck.slides[0].elements[3].id, added);
}

TEST(CommandRefusal, numbers_that_are_not_finite_write_nothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  core::Element wide = text_element(core::ElementId{core::Ulid{0, 502}}, "x");
  wide.transform.w = inf;
  core::Element faint = text_element(core::ElementId{core::Ulid{0, 503}}, "x");
  faint.opacity = std::numeric_limits<float>::quiet_NaN();
  core::Element huge = text_element(core::ElementId{core::Ulid{0, 504}}, "x");
  huge.kind.as<core::TextElement>()->font_size = std::numeric_limits<float>::infinity();
  core::Slide slide = new_slide(core::SlideId{core::Ulid{0, 701}});
  slide.size.w = nan;
  core::Theme theme = command_deck().theme;
  theme.name = "nan";
  core::Element chart = chart_element(core::ElementId{core::Ulid{0, 505}}, "");
  chart.kind.as<core::ChartElement>()->series[0].values = {1.0, -inf};
  const std::pair<core::Command, std::string> cases[] = {
      {cmd::InsertElement{s1, 0, wide}, "insert_element element"},
      {cmd::InsertElement{s1, 0, faint}, "insert_element element"},
      {cmd::SetElementKind{s1, e1, huge.kind}, "set_element_kind kind"},
      {cmd::MoveElement{s1, e1, nan, 0}, "move_element dx"},
      {cmd::SetTransform{s1, e1, {0, inf, 1, 1, 0}}, "set_transform transform"},
      {cmd::InsertSlide{slide, 0}, "insert_slide slide"},
      {cmd::RestoreTemplateState{s1, std::nullopt, {chart}}, "restore_template_state elements"},
      {cmd::Batch{{cmd::SetTitle{"ok"}, cmd::Batch{{cmd::MoveElement{s1, e1, 0, -inf}}}}}, "move_element dy"},
  };
  SharedDocument document = seed_document(command_deck());
  for (const auto& [command, place] : cases) {
    SCOPED_TRACE(place);
    const ydoc::StateVector before = read(document).state_vector();
    auto applied = apply_command_to_document_plain(document, command);
    ASSERT_FALSE(applied.has_value());
    EXPECT_EQ(applied.error().display(), "command holds a number that is not finite: " + place);
    EXPECT_EQ(read(document).state_vector(), before);
  }
  EXPECT_EQ(find_non_finite_number(cmd::SetTheme{theme}), std::nullopt);
}

}  // namespace
}  // namespace lumivale::crdt
