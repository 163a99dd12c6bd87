#include "lumivale/editor/arrange/align.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../session/editor_support.hpp"
#include "lumivale/editor/session/undo.hpp"
#include "lumivale/editor/text_edit/session.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;

core::Element box(std::uint64_t n, double x, double y, double w, double h, double rotation = 0.0) {
  core::Element element = testing::icon(n);
  element.transform = {x, y, w, h, rotation};
  return element;
}

core::Element line(std::uint64_t n, double x, double y, double w, double h) {
  core::Element element = box(n, x, y, w, h);
  core::ShapeElement shape;
  shape.shape = core::ShapeKind::of(core::ShapeKind::Known::Line);
  element.kind = shape;
  return element;
}

core::Element grouped(core::Element element, std::uint64_t group, bool locked = false) {
  element.group = core::Ulid{9, group};
  element.locked = locked;
  return element;
}

EditorState editor_of(std::vector<core::Element> elements, std::vector<std::uint64_t> selected) {
  EditorState state = open_editor(testing::deck_of({testing::free_slide(1, std::move(elements))}), {});
  for (std::uint64_t n : selected) state.selected_ids.push_back(element_id(n));
  return state;
}

void make_busy(EditorState& state) {
  state.text_edit = TextEditSession{.target_id = element_id(99), .editor = TextEditor(20.0f)};
}

const core::Transform& transform_of(const EditorState& state, std::uint64_t n) {
  return testing::find(state.deck.slides[0], element_id(n))->transform;
}

std::vector<double> xs(const EditorState& state) {
  std::vector<double> out;
  for (const auto& element : state.deck.slides[0].elements) out.push_back(element.transform.x);
  return out;
}

TEST(SelectionUnits, groups_move_whole_and_locked_ones_are_left_out) {
  // 1 and 3 share a group; 4 is locked in another group with 5.
  EditorState state =
      editor_of({grouped(box(1, 0, 0, 10, 10), 1), box(2, 50, 0, 10, 10), grouped(box(3, 20, 30, 10, 10), 1),
                 grouped(box(4, 0, 0, 5, 5), 2, true), grouped(box(5, 90, 90, 5, 5), 2)},
                {2, 3, 5});
  const auto units = selection_units(state);
  ASSERT_EQ(units.size(), 3u);
  EXPECT_EQ(units[0], (SelectionUnit{{element_id(2)}, {50, 0, 10, 10}, false}));
  EXPECT_EQ(units[1], (SelectionUnit{{element_id(1), element_id(3)}, {0, 0, 30, 40}, false}));
  EXPECT_EQ(units[2], (SelectionUnit{{element_id(4), element_id(5)}, {0, 0, 95, 95}, true}));
  EXPECT_EQ(unlocked_selection_units(state).size(), 2u);
  EXPECT_TRUE(can_align_selection(state));
  EXPECT_FALSE(can_distribute_selection(state));

  // Against the box of the two unlocked units; the locked group stays.
  EXPECT_FALSE(align_selection(state, AlignKind::Top)) << "both already at the shared top";
  EXPECT_TRUE(align_selection(state, AlignKind::Bottom));
  EXPECT_EQ(transform_of(state, 2).y, 30.0);
  EXPECT_EQ(transform_of(state, 3).y, 30.0);
  // The unselected member 1 moves with 3.
  EXPECT_TRUE(align_selection(state, AlignKind::Right));
  EXPECT_EQ(transform_of(state, 1).x, 30.0);
  EXPECT_EQ(transform_of(state, 3).x, 50.0);
  EXPECT_EQ(transform_of(state, 2).x, 50.0);
  EXPECT_EQ(transform_of(state, 5).x, 90.0);
  EXPECT_EQ(history_depth(state), 2u);

  // A nudge moves the selected elements themselves, a locked one too, and no group mate.
  state.selected_ids = {element_id(4)};
  nudge_selection(state, 3, 0);
  EXPECT_EQ(transform_of(state, 4).x, 3.0);
  EXPECT_EQ(transform_of(state, 5).x, 90.0);
  EXPECT_FALSE(can_align_selection(state));
  EXPECT_FALSE(align_selection(state, AlignKind::Left));
}

TEST(AlignSelection, alone_to_the_slide_by_what_shows) {
  struct Case {
    const char* name;
    core::Element element;
    AlignKind kind;
    core::Transform expected;
  };
  const Case cases[] = {
      {"turned a quarter: its box starts at 225",
       box(1, 200, 300, 100, 50, 90),
       AlignKind::Left,
       {-25, 300, 100, 50, 90}},
      {"a horizontal line has no height", line(1, 400, 100, 480, 24), AlignKind::Top, {400, -12, 480, 24, 0}},
      {"centre", box(1, 0, 0, 100, 50), AlignKind::Center, {910, 0, 100, 50, 0}},
      {"bottom", box(1, 0, 0, 100, 50), AlignKind::Bottom, {0, 1030, 100, 50, 0}},
      {"middle", box(1, 0, 0, 100, 50), AlignKind::Middle, {0, 515, 100, 50, 0}},
  };
  for (const Case& c : cases) {
    EditorState state = editor_of({c.element}, {1});
    EXPECT_TRUE(align_selection(state, c.kind)) << c.name;
    EXPECT_EQ(transform_of(state, 1), c.expected) << c.name;
    EXPECT_FALSE(align_selection(state, c.kind)) << c.name << ": already aligned";
    EXPECT_EQ(history_depth(state), 1u) << c.name;
  }
  EditorState busy = editor_of({box(1, 5, 5, 10, 10)}, {1});
  make_busy(busy);
  EXPECT_FALSE(can_align_selection(busy));
  EXPECT_FALSE(align_selection(busy, AlignKind::Left));
  EditorState none = editor_of({box(1, 5, 5, 10, 10)}, {});
  EXPECT_FALSE(align_selection(none, AlignKind::Left));
}

TEST(DistributeSelection, equal_gaps_or_nothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<core::Element> elements;
    DistributeAxis axis;
    bool changed;
    std::vector<double> xs;
  };
  const Case cases[] = {
      {"the middle one moves by 150",
       {box(1, 0, 0, 100, 10), box(2, 50, 0, 100, 10), box(3, 400, 0, 100, 10)},
       DistributeAxis::Horizontal,
       true,
       {0, 200, 400}},
      {"sorted by position, not by slide order",
       {box(1, 400, 0, 100, 10), box(2, 0, 0, 100, 10), box(3, 50, 0, 100, 10), box(4, 600, 0, 100, 10)},
       DistributeAxis::Horizontal,
       true,
       {400, 0, 200, 600}},
      {"a gap of -140 would put the middle before the first",
       {box(1, 0, 0, 100, 10), box(2, 10, 0, 300, 10), box(3, 120, 0, 100, 10)},
       DistributeAxis::Horizontal,
       false,
       {0, 10, 120}},
      {"already even",
       {box(1, 0, 0, 10, 10), box(2, 20, 0, 10, 10), box(3, 40, 0, 10, 10)},
       DistributeAxis::Horizontal,
       false,
       {0, 20, 40}},
      {"a NaN position gives no finite gap",
       {box(1, 0, 0, 10, 10), box(2, 20, 0, 10, 10), box(3, nan, 0, 10, 10)},
       DistributeAxis::Horizontal,
       false,
       {0, 20, nan}},
  };
  for (const Case& c : cases) {
    EditorState state = editor_of(c.elements, {1, 2, 3, 4});
    EXPECT_EQ(distribute_selection(state, c.axis), c.changed) << c.name;
    const auto got = xs(state);
    ASSERT_EQ(got.size(), c.xs.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (std::isnan(c.xs[i])) {
        EXPECT_TRUE(std::isnan(got[i])) << c.name;
      } else {
        EXPECT_EQ(got[i], c.xs[i]) << c.name << " at " << i;
      }
    }
    EXPECT_EQ(history_depth(state), c.changed ? 1u : 0u) << c.name;
  }

  EditorState vertical = editor_of({box(1, 0, 0, 10, 10), box(2, 0, 15, 10, 30), box(3, 0, 100, 10, 10)}, {1, 2, 3});
  EXPECT_TRUE(distribute_selection(vertical, DistributeAxis::Vertical));
  EXPECT_EQ(transform_of(vertical, 2).y, 40.0);

  EditorState two = editor_of({box(1, 0, 0, 10, 10), box(2, 300, 0, 10, 10)}, {1, 2});
  EXPECT_FALSE(can_distribute_selection(two));
  EXPECT_FALSE(distribute_selection(two, DistributeAxis::Horizontal));
}

TEST(SelectionRotation, normalised_typed_and_refused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Angle {
    double degrees;
    double expected;
  };
  for (const Angle& a : {Angle{-30, 330}, Angle{720, 0}, Angle{-1e-20, 0}, Angle{365, 5}}) {
    EditorState state = editor_of({box(1, 0, 0, 10, 10, 45), box(2, 50, 0, 10, 10)}, {1, 2});
    EXPECT_EQ(set_selection_rotation(state, a.degrees), RotationChange(true)) << a.degrees;
    EXPECT_EQ(transform_of(state, 1).rotation, a.expected) << a.degrees;
    EXPECT_EQ(transform_of(state, 2).rotation, a.expected) << a.degrees;
  }

  struct Typed {
    const char* text;
    RotationChange expected;
  };
  const Typed typed[] = {
      {"-30,5\xC2\xB0", true},
      {"", std::unexpected(RotationError::Empty)},
      {"  ", std::unexpected(RotationError::Empty)},
      {"abc", std::unexpected(RotationError::Invalid)},
      {"1e400", std::unexpected(RotationError::Invalid)},
  };
  for (const Typed& t : typed) {
    EditorState state = editor_of({box(1, 0, 0, 10, 10)}, {1});
    EXPECT_EQ(set_rotation_from_text(state, t.text), t.expected) << t.text;
  }
  EditorState typed_state = editor_of({box(1, 0, 0, 10, 10)}, {1});
  ASSERT_TRUE(set_rotation_from_text(typed_state, "-30,5\xC2\xB0"));
  EXPECT_EQ(transform_of(typed_state, 1).rotation, 329.5);
  EXPECT_EQ(set_selection_rotation(typed_state, 329.5), RotationChange(false)) << "unchanged";

  EditorState busy = editor_of({box(1, 0, 0, 10, 10)}, {1});
  make_busy(busy);
  EXPECT_EQ(set_selection_rotation(busy, nan), RotationChange(std::unexpected(RotationError::Invalid)));
  EXPECT_EQ(set_selection_rotation(busy, 10), RotationChange(std::unexpected(RotationError::Unavailable)));

  struct Refused {
    const char* name;
    std::vector<core::Element> elements;
  };
  const Refused refused[] = {
      {"a group", {box(1, 0, 0, 10, 10), grouped(box(2, 0, 0, 10, 10), 1), grouped(box(3, 0, 0, 10, 10), 1)}},
      {"a group of one", {box(1, 0, 0, 10, 10), grouped(box(2, 0, 0, 10, 10), 1)}},
      {"a line", {box(1, 0, 0, 10, 10), line(2, 0, 0, 10, 10)}},
      {"nothing unlocked", {grouped(box(1, 0, 0, 10, 10), 1, true)}},
  };
  for (const Refused& r : refused) {
    EditorState state = editor_of(r.elements, {1, 2});
    EXPECT_EQ(set_selection_rotation(state, 10), RotationChange(std::unexpected(RotationError::Unavailable))) << r.name;
    EXPECT_EQ(history_depth(state), 0u) << r.name;
  }
}

TEST(SelectionRotation, summary) {
  using State = RotationSummary::State;
  struct Case {
    const char* name;
    std::vector<core::Element> elements;
    std::vector<std::uint64_t> selected;
    RotationSummary expected;
  };
  const Case cases[] = {
      {"within 1e-9",
       {box(1, 0, 0, 10, 10, 10), box(2, 0, 0, 10, 10, 10.0000000001)},
       {1, 2},
       {State::Uniform, 10, false, true}},
      {"mixed", {box(1, 0, 0, 10, 10, 10), box(2, 0, 0, 10, 10, 11)}, {1, 2}, {State::Mixed, 0, false, true}},
      {"one line", {line(1, 0, 0, 10, 10)}, {1}, {State::Unavailable, 0, true, true}},
      {"a group",
       {grouped(box(1, 0, 0, 10, 10), 1), grouped(box(2, 0, 0, 10, 10), 1)},
       {1},
       {State::Unavailable, 0, false, true}},
      {"the locked unit is not considered beside an unlocked one",
       {grouped(box(1, 0, 0, 10, 10, 30), 1, true), box(2, 0, 0, 10, 10, 20)},
       {1, 2},
       {State::Uniform, 20, false, true}},
      {"only locked units: all are considered",
       {grouped(line(1, 0, 0, 10, 10), 1, true)},
       {1},
       {State::Unavailable, 0, true, false}},
      {"nothing selected", {box(1, 0, 0, 10, 10)}, {}, {State::Nothing, 0, false, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rotation_summary(editor_of(c.elements, c.selected)), c.expected) << c.name;
  }
}

TEST(NudgeSelection, moves_or_does_nothing) {
  EditorState state = editor_of({box(1, 0, 0, 10, 10), box(2, 50, 0, 10, 10)}, {2});
  nudge_selection(state, 0, -0.0);
  EXPECT_EQ(history_depth(state), 0u);
  nudge_selection(state, 1, -2);
  EXPECT_EQ(transform_of(state, 2), (core::Transform{51, -2, 10, 10, 0}));
  EXPECT_EQ(transform_of(state, 1).x, 0.0);
  make_busy(state);
  nudge_selection(state, 1, 1);
  EXPECT_EQ(history_depth(state), 1u);
}

TEST(TableRanges, ordered_and_unclamped) {
  const TableCellSelection selection{element_id(1), {7, 2}, {1, 9}};
  EXPECT_EQ(selected_row_range(selection), (CellRange{1, 7}));
  EXPECT_EQ(selected_column_range(selection), (CellRange{2, 9}));
}

}  // namespace
}  // namespace lumivale::editor
