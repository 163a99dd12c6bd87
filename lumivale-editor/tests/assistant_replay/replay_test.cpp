#include "lumivale/editor/assistant_replay/replay.hpp"

#include <string>

#include <gtest/gtest.h>

#include "../session/editor_support.hpp"
#include "lumivale/core/model/text_style.hpp"

namespace lumivale::editor {
namespace {

using namespace std::chrono_literals;
using testing::element_id;
using testing::slide_id;

core::Element text(std::uint64_t n, std::string content, double x, double y) {
  core::Element element;
  element.id = element_id(n);
  element.transform = {x, y, 300, 60, 0};
  element.kind = core::TextElement{.content = std::move(content)};
  return element;
}

std::string text_of(const core::Element& element) {
  const auto* t = element.kind.as<core::TextElement>();
  return t ? core::text_plain_text(*t) : std::string("<not text>");
}

ReplayTime ms(std::int64_t n) { return std::chrono::milliseconds(n); }

TEST(ReplaySteps, changed_slide_table) {
  struct Case {
    std::string name;
    std::vector<core::Element> before, after;
    std::vector<std::size_t> erase, type;
    std::vector<ReplayTime> durations;
  };
  const Case cases[] = {
      {"11 to 13 characters sharing 7",
       {text(1, "Hello World", 0, 0)},
       {text(1, "Hello Wizards", 0, 0)},
       {4},
       {6},
       {ms(32 + 168)}},
      {"the erase and typing caps",
       {text(1, std::string(40, 'a'), 0, 0)},
       {text(1, std::string(50, 'b'), 0, 0)},
       {40},
       {50},
       {ms(200 + 800)}},
      {"a new text is typed whole", {}, {text(1, "abc", 0, 0)}, {0}, {3}, {ms(84)}},
      {"a former icon counts as empty text", {testing::icon(1)}, {text(1, "ab", 0, 0)}, {0}, {2}, {ms(56)}},
      {"a changed icon is a step without characters", {testing::icon(1)}, {testing::icon(1, 99)}, {0}, {0}, {ms(0)}},
      {"characters, not bytes", {text(1, "été", 0, 0)}, {text(1, "étés", 0, 0)}, {0}, {1}, {ms(28)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto steps =
        build_slide_replay_steps(ChangedSlide{testing::free_slide(1, c.before), testing::free_slide(1, c.after)});
    ASSERT_EQ(steps.size(), c.erase.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
      EXPECT_EQ(steps[i].step_kind, ReplayStepKind::Element);
      EXPECT_EQ(steps[i].erase_count, c.erase[i]);
      EXPECT_EQ(steps[i].type_count, c.type[i]);
      EXPECT_EQ(steps[i].duration, c.durations[i]);
      EXPECT_EQ(steps[i].erase_duration, std::min(ms(8) * static_cast<std::int64_t>(c.erase[i]), ms(200)));
      EXPECT_EQ(steps[i].hold, ms(100));
      EXPECT_EQ(steps[i].element_id, c.after[i].id);
      EXPECT_EQ(steps[i].rect, c.after[i].transform);
      EXPECT_EQ(steps[i].point, (core::Point{c.after[i].transform.x, c.after[i].transform.y}));
      EXPECT_EQ(steps[i].slide_id, slide_id(1));
    }
  }
}

TEST(ReplaySteps, order_slide_changes_and_whole_slides) {
  // An unchanged element that moved in the list gets no step; equal y goes left to right.
  const core::Slide before =
      testing::free_slide(1, {testing::icon(1), text(2, "a", 500, 300), text(3, "b", 100, 300), text(4, "c", 0, 200)});
  const core::Slide after = testing::free_slide(
      1, {text(2, "A", 500, 300), text(3, "B", 100, 300), text(4, "C", 900, 100), testing::icon(1)});
  const auto steps = build_slide_replay_steps(ChangedSlide{before, after});
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].element_id, element_id(4));
  EXPECT_EQ(steps[1].element_id, element_id(3));
  EXPECT_EQ(steps[2].element_id, element_id(2));

  core::Slide recoloured = before;
  recoloured.background = core::Color{1, 2, 3, 255};
  const auto colour = build_slide_replay_steps(ChangedSlide{before, recoloured});
  ASSERT_EQ(colour.size(), 1u);
  EXPECT_EQ(colour[0].step_kind, ReplayStepKind::SlideChange);
  EXPECT_TRUE(colour[0].slide_changed);
  EXPECT_EQ(colour[0].duration, ms(160));
  EXPECT_EQ(colour[0].point, (core::Point{960, 540}));
  EXPECT_EQ(colour[0].rect, std::nullopt);
  EXPECT_TRUE(colour[0].removed.empty());

  struct Removal {
    std::string name;
    std::vector<core::Element> kept;
    std::vector<core::ElementId> removed;
    core::Transform rect;
  };
  core::Element turned = testing::icon(5, 300);
  turned.transform.rotation = 90;
  const Removal removals[] = {
      {"one removed keeps its rotation",
       {testing::icon(1), text(2, "a", 500, 300), text(3, "b", 100, 300), text(4, "c", 0, 200)},
       {element_id(5)},
       turned.transform},
      {"several: their union, unrotated",
       {testing::icon(1), text(2, "a", 500, 300)},
       {element_id(3), element_id(4), element_id(5)},
       {0, 25, 400, 335, 0}},
  };
  for (const Removal& r : removals) {
    SCOPED_TRACE(r.name);
    core::Slide old_slide = before;
    old_slide.elements.push_back(turned);
    const auto removal = build_slide_replay_steps(ChangedSlide{old_slide, testing::free_slide(1, r.kept)});
    ASSERT_EQ(removal.size(), 1u);
    EXPECT_EQ(removal[0].step_kind, ReplayStepKind::SlideChange);
    EXPECT_FALSE(removal[0].slide_changed);
    EXPECT_EQ(removal[0].removed, r.removed);
    ASSERT_TRUE(removal[0].rect);
    EXPECT_NEAR(removal[0].rect->x, r.rect.x, 1e-9);
    EXPECT_NEAR(removal[0].rect->y, r.rect.y, 1e-9);
    EXPECT_NEAR(removal[0].rect->w, r.rect.w, 1e-9);
    EXPECT_NEAR(removal[0].rect->h, r.rect.h, 1e-9);
    EXPECT_EQ(removal[0].rect->rotation, r.rect.rotation);
    EXPECT_EQ(removal[0].point, (core::Point{removal[0].rect->x, removal[0].rect->y}));
  }

  const auto added = build_slide_replay_steps(AddedSlide{before});
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].step_kind, ReplayStepKind::SweepIn);
  EXPECT_EQ(added[0].duration, ms(420));
  EXPECT_EQ(added[0].point, (core::Point{0, 540}));
  const auto removed = build_slide_replay_steps(RemovedSlide{before});
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].step_kind, ReplayStepKind::FadeOut);
  EXPECT_EQ(removed[0].duration, ms(260));
  EXPECT_EQ(removed[0].point, (core::Point{960, 540}));
}

ReplayStep timed(ReplayStepKind kind, std::optional<core::Transform> rect, core::Point point, std::int64_t arrival,
                 std::int64_t start, std::int64_t erase_end, std::int64_t end) {
  ReplayStep step;
  step.step_kind = kind;
  step.rect = rect;
  step.point = point;
  step.arrival = ms(arrival);
  step.start = ms(start);
  step.erase_end = ms(erase_end);
  step.end = ms(end);
  return step;
}

// A changed slide (two element steps), an added slide and a removed one.
ReplayTimeline three_slides() {
  ReplayTimeline timeline;
  const core::Transform r0{100, 100, 200, 50, 0}, r1{500, 600, 100, 100, 0};
  timeline.steps = {
      timed(ReplayStepKind::Element, r0, {100, 100}, 300, 600, 700, 1000),
      timed(ReplayStepKind::Element, r1, {500, 600}, 1100, 1400, 1400, 1800),
      timed(ReplayStepKind::SweepIn, std::nullopt, {0, 540}, 2500, 2500, 2500, 2920),
      timed(ReplayStepKind::FadeOut, std::nullopt, {960, 540}, 3500, 3500, 3500, 3760),
  };
  const core::Slide changed = testing::free_slide(1), added = testing::free_slide(2), removed = testing::free_slide(3);
  timeline.segments = {
      {ReplaySegmentKind::Changed, changed, changed, changed.id, ms(100), ms(300), ms(2000), 0, 2},
      {ReplaySegmentKind::Added, std::nullopt, added, added.id, ms(2500), ms(2500), ms(3200), 2, 1},
      {ReplaySegmentKind::Removed, removed, std::nullopt, removed.id, ms(3500), ms(3500), ms(3900), 3, 1},
  };
  timeline.end = ms(5000);
  return timeline;
}

TEST(ReplayState, badge_table) {
  const ReplayTimeline timeline = three_slides();
  const core::Transform r0{100, 100, 200, 50, 0}, r1{500, 600, 100, 100, 0};
  struct Case {
    std::string name;
    std::int64_t t;
    bool some;
    double visibility;
    core::Point point;
    std::optional<core::Transform> active, from, to;
    double travel;
  };
  const std::optional<core::Transform> none;
  const Case cases[] = {
      {"before the first segment", 50, false, 0, {}, none, none, none, 1},
      {"invisible at badge_in - 0.12 s", 180, true, 0, {}, none, none, none, 1},
      {"fading in", 240, true, 0.5, {960, 1080}, none, none, none, 1},
      {"at an arrival: still at the previous point", 300, true, 1, {960, 1080}, none, none, r0, 0},
      {"at the start: on the step", 600, true, 1, {100, 100}, r0, r0, r0, 1},
      {"after the step's end: no active rect", 1000, true, 1, {100, 100}, none, r0, r0, 1},
      {"leaving for the next step", 1100, true, 1, {100, 100}, none, r0, r1, 0},
      {"half way there, eased", 1250, true, 1, {450, 537.5}, none, r0, r1, 0.875},
      {"fading out", 2060, true, 0.5, {500, 600}, none, r1, r1, 1},
      {"gone at end + 0.12 s", 2120, true, 0, {}, none, none, none, 1},
      {"sweeping in", 2710, true, 1, {960, 540}, none, none, none, 1},
      {"none at the timeline's end", 5000, false, 0, {}, none, none, none, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto state = assistant_replay_state_at(timeline, ms(c.t));
    ASSERT_EQ(state.has_value(), c.some);
    if (!state) continue;
    EXPECT_NEAR(state->visibility, c.visibility, 1e-12);
    EXPECT_EQ(state->badge_shown, c.visibility > 0);
    if (!state->badge_shown) continue;
    EXPECT_NEAR(state->point.x, c.point.x, 1e-9);
    EXPECT_NEAR(state->point.y, c.point.y, 1e-9);
    EXPECT_EQ(state->active, c.active);
    EXPECT_EQ(state->from, c.from);
    EXPECT_EQ(state->to, c.to);
    EXPECT_NEAR(state->travel, c.travel, 1e-12);
  }
}

TEST(ReplayState, whole_slides_and_slides_reached) {
  const ReplayTimeline timeline = three_slides();
  const auto entering = assistant_replay_state_at(timeline, ms(2710));
  ASSERT_TRUE(entering && entering->entering);
  EXPECT_NEAR(*entering->entering, 0.5, 1e-12);
  EXPECT_EQ(entering->slide_id, slide_id(2));
  EXPECT_FALSE(assistant_replay_state_at(timeline, ms(2920))->entering);

  const auto fading = assistant_replay_state_at(timeline, ms(3630));
  ASSERT_TRUE(fading);
  EXPECT_NEAR(fading->fading_opacity, 0.5, 1e-12);
  ASSERT_NE(fading->fading_slide, nullptr);
  EXPECT_EQ(fading->fading_slide->id, slide_id(3));
  EXPECT_EQ(assistant_replay_state_at(timeline, ms(3800))->fading_slide, nullptr);

  struct Case {
    std::int64_t t;
    std::vector<core::SlideId> reached;
  };
  const Case cases[] = {
      {1999, {}}, {2000, {slide_id(1)}}, {3200, {slide_id(1), slide_id(2)}}, {4500, {slide_id(1), slide_id(2)}}};
  for (const Case& c : cases) EXPECT_EQ(assistant_replay_slides_reached(timeline, ms(c.t)), c.reached) << c.t;

  ReplayStep step = timed(ReplayStepKind::Element, std::nullopt, {}, 0, 100, 100, 100);
  EXPECT_EQ(replay_step_progress(step, ms(99)), 0.0);
  EXPECT_EQ(replay_step_progress(step, ms(100)), 1.0);  // an end not after the start
}

// Text 1 is retyped, icon 2 kept, icon 3 removed, text 4 new; the background changes.
struct ChangedTimeline {
  core::Slide before =
      testing::free_slide(1, {text(1, "Hello World", 100, 100), testing::icon(2, 50), testing::icon(3, 900)});
  core::Slide after = [] {
    core::Slide slide =
        testing::free_slide(1, {text(1, "Hello Wizards", 100, 100), testing::icon(2, 50), text(4, "Hi", 500, 600)});
    slide.background = core::Color{0, 0, 0, 255};
    return slide;
  }();
  ReplayTimeline timeline;

  ChangedTimeline() {
    auto steps = build_slide_replay_steps(ChangedSlide{before, after});
    const std::int64_t times[][4] = {{200, 300, 300, 460}, {560, 700, 732, 900}, {1000, 1100, 1100, 1156}};
    for (std::size_t i = 0; i < steps.size() && i < 3; ++i) {
      steps[i].arrival = ms(times[i][0]);
      steps[i].start = ms(times[i][1]);
      steps[i].erase_end = ms(times[i][2]);
      steps[i].end = ms(times[i][3]);
    }
    timeline.steps = std::move(steps);
    timeline.segments = {{ReplaySegmentKind::Changed, before, after, after.id, ms(0), ms(200), ms(1300), 0, 3}};
    timeline.end = ms(3000);
  }
};

TEST(ReplaySlide, shown_slide_table) {
  const ChangedTimeline replay;
  ASSERT_EQ(replay.timeline.steps.size(), 3u);
  ASSERT_EQ(replay.timeline.steps[0].step_kind, ReplayStepKind::SlideChange);
  struct Case {
    std::string name;
    std::int64_t t;
    bool old_look;
    std::vector<std::string> texts;  // icons show as "<not text>"
  };
  const std::string icon = "<not text>";
  const Case cases[] = {
      {"before the slide change: old look, removed icon in place", 100, true, {"Hello World", icon, icon}},
      {"after the slide change", 500, false, {"Hello World", icon}},
      {"erasing half of 4", 716, false, {"Hello Wor", icon}},
      {"typing half of 6", 816, false, {"Hello Wiza", icon}},
      {"retyped", 900, false, {"Hello Wizards", icon}},
      {"a new text half typed", 1128, false, {"Hello Wizards", icon, "H"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto shown = replay_slide_at(replay.timeline, slide_id(1), ms(c.t));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->background, c.old_look ? replay.before.background : replay.after.background);
    std::vector<std::string> texts;
    for (const core::Element& element : shown->elements) texts.push_back(text_of(element));
    EXPECT_EQ(texts, c.texts);
  }
  EXPECT_EQ(replay_slide_at(replay.timeline, slide_id(1), ms(100))->elements[2].id, element_id(3));
  EXPECT_FALSE(replay_slide_at(replay.timeline, slide_id(1), ms(1156)));  // the last step has ended
  EXPECT_FALSE(replay_slide_at(replay.timeline, slide_id(1), ms(3000)));  // the timeline has ended
  EXPECT_FALSE(replay_slide_at(replay.timeline, slide_id(9), ms(100)));

  const ReplayTimeline whole = three_slides();
  const auto added = replay_slide_at(whole, slide_id(2), ms(2600));
  ASSERT_TRUE(added);
  EXPECT_TRUE(added->elements.empty());
  EXPECT_EQ(added->size, (core::Size{1920, 1080}));
  EXPECT_FALSE(replay_slide_at(whole, slide_id(3), ms(3600)));  // removed slides are the caller's
}

TEST(ReplaySlide, text_prefix_and_slide_comparisons) {
  struct Case {
    core::TextElement text;
    std::size_t n;
    std::string expected;
  };
  core::TextElement runs;
  runs.runs = {core::TextRun{.text = "ab"}, core::TextRun{.text = "c\xF0\x9F\x98\x80"
                                                                  "d"}};
  const Case cases[] = {
      {core::TextElement{.content = "a\xF0\x9F\x98\x80"
                                    "b"},
       2, "a\xF0\x9F\x98\x80"},
      {core::TextElement{.content = "abc"}, 0, ""},
      {core::TextElement{.content = "abc"}, 9, "abc"},
      {runs, 4, "abc\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    core::Element element = text(1, "", 0, 0);
    element.kind = c.text;
    EXPECT_EQ(text_of(element_with_text_prefix(element, c.n)), c.expected);
  }
  EXPECT_EQ(element_with_text_prefix(testing::icon(1), 0), testing::icon(1));

  const core::Slide base = testing::free_slide(1, {testing::icon(1)});
  struct Compare {
    std::string name;
    void (*change)(core::Slide&);
    bool same_look, differ;
  };
  const Compare compares[] = {
      {"equal", [](core::Slide&) {}, true, false},
      {"size", [](core::Slide& s) { s.size.w += 1e-9; }, false, true},
      {"background colour",
       [](core::Slide& s) {
         s.background = core::Color{1, 1, 1, 255};
       },
       false, true},
      {"background image", [](core::Slide& s) { s.background_image = core::BackgroundImage{.asset = "assets/a.png"}; },
       false, true},
      {"an element", [](core::Slide& s) { s.elements[0].transform.x += 1; }, true, true},
      {"notes only", [](core::Slide& s) { s.notes = "say this"; }, true, false},
  };
  for (const Compare& c : compares) {
    SCOPED_TRACE(c.name);
    core::Slide other = base;
    c.change(other);
    EXPECT_EQ(slide_appearance_equal(base, other), c.same_look);
    EXPECT_EQ(slides_differ(base, other), c.differ);
  }
}

}  // namespace
}  // namespace lumivale::editor
