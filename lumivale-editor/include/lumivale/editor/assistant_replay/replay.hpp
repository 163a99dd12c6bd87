// Replaying the assistant's change over the slides instead of switching to the
// result at once: a badge travels from element to element, each changed text
// is erased back to what it shares with the new text and typed out, added
// slides sweep in and removed ones fade out.
//
//   auto steps = build_slide_replay_steps(ReplayChange{ChangedSlide{before, after}});
//   // ... the caller lays the steps out in time as a ReplayTimeline, then every frame:
//   if (auto state = assistant_replay_state_at(timeline, t)) paint(*state, replay_slide_at(timeline, id, t));
//
// Every answer is a function of the timeline and the instant; times are exact
// nanoseconds since the replay began.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "lumivale/core/geometry/geometry.hpp"
#include "lumivale/core/model/deck.hpp"

namespace lumivale::editor {

using ReplayTime = std::chrono::nanoseconds;

enum class ReplayStepKind : std::uint8_t { Element, SlideChange, SweepIn, FadeOut };
enum class ReplaySegmentKind : std::uint8_t { Changed = 0, Added = 1, Removed = 2 };

struct ReplayStep {
  std::optional<core::Transform> rect;
  ReplayTime arrival{};
  ReplayTime start{};
  ReplayTime end{};
  std::optional<core::ElementId> element_id;
  std::size_t erase_count = 0;
  std::size_t type_count = 0;
  ReplayTime erase_end{};
  ReplayStepKind step_kind = ReplayStepKind::Element;
  bool slide_changed = false;
  std::vector<core::ElementId> removed;
  core::SlideId slide_id;
  core::Point point;
  // What the timeline lays out: the change's own length (erase and typing
  // for an element), the erase part of it, and the hold after it.
  ReplayTime duration{};
  ReplayTime erase_duration{};
  ReplayTime hold{};
};

struct ReplaySegment {
  ReplaySegmentKind kind = ReplaySegmentKind::Changed;
  std::optional<core::Slide> before;  // the removed slide too
  std::optional<core::Slide> after;   // the added slide too
  core::SlideId slide_id;
  ReplayTime start{};
  ReplayTime badge_in{};
  ReplayTime end{};
  std::size_t first_step = 0;  // into ReplayTimeline::steps
  std::size_t step_count = 0;
};

// Segments and steps in time order; start ≤ badge_in ≤ end for a segment,
// arrival ≤ start ≤ erase_end ≤ end for a step.
struct ReplayTimeline {
  std::vector<ReplaySegment> segments;
  std::vector<ReplayStep> steps;
  ReplayTime end{};
};

struct AddedSlide {
  core::Slide slide;
};
struct RemovedSlide {
  core::Slide slide;
};
struct ChangedSlide {
  core::Slide before;
  core::Slide after;
};
using ReplayChange = std::variant<AddedSlide, RemovedSlide, ChangedSlide>;

struct ReplayState {
  std::optional<double> entering;  // an added slide's sweep-in progress
  bool badge_shown = false;
  std::optional<core::Transform> active;  // the element being changed
  std::optional<core::Transform> from;
  std::optional<core::Transform> to;
  double travel = 1.0;
  core::Point point;
  double visibility = 0.0;
  core::SlideId slide_id;
  const core::Slide* fading_slide = nullptr;  // into the timeline
  double fading_opacity = 0.0;
};

// Steps with their durations; the timeline's times are left at 0.
std::vector<ReplayStep> build_slide_replay_steps(const ReplayChange& change);
double replay_step_progress(const ReplayStep& step, ReplayTime t);
std::optional<ReplayState> assistant_replay_state_at(const ReplayTimeline& timeline, ReplayTime t);
std::vector<core::SlideId> assistant_replay_slides_reached(const ReplayTimeline& timeline, ReplayTime t);
// None when the caller shows the slide itself.
std::optional<core::Slide> replay_slide_at(const ReplayTimeline& timeline, const core::SlideId& slide_id, ReplayTime t);

// A text keeps its first n characters (whole code points); other kinds are copied.
core::Element element_with_text_prefix(const core::Element& element, std::size_t n);
// Size (exactly), background colour and image (as JSON).
bool slide_appearance_equal(const core::Slide& a, const core::Slide& b);
bool slides_differ(const core::Slide& a, const core::Slide& b);

}  // namespace lumivale::editor
