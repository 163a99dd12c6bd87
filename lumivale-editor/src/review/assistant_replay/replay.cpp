#include "lumivale/editor/assistant_replay/replay.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lumivale/base/utf8.hpp"
#include "lumivale/core/model/json/deck_json_calls.hpp"
#include "lumivale/core/model/json/element_json_calls.hpp"
#include "lumivale/core/model/text_style.hpp"
#include "lumivale/editor/session/state.hpp"

namespace lumivale::editor {
namespace {

using namespace std::chrono_literals;

constexpr ReplayTime sweep_in_length = 420ms;
constexpr ReplayTime fade_out_length = 260ms;
constexpr ReplayTime slide_change_length = 160ms;
constexpr ReplayTime element_hold = 100ms;
constexpr ReplayTime erase_per_character = 8ms;
constexpr ReplayTime erase_cap = 200ms;
constexpr ReplayTime type_per_character = 28ms;
constexpr ReplayTime type_cap = 800ms;
constexpr ReplayTime badge_fade = 120ms;

double seconds(ReplayTime t) { return static_cast<double>(t.count()) / 1e9; }

std::size_t character_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += base::decode_utf8(text, at).length) ++count;
  return count;
}

// Leading characters both texts share, whole sequences compared.
std::size_t common_prefix(std::string_view a, std::string_view b) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < a.size() && at < b.size();) {
    const std::size_t la = base::decode_utf8(a, at).length;
    if (la != base::decode_utf8(b, at).length || a.substr(at, la) != b.substr(at, la)) break;
    at += la;
    ++count;
  }
  return count;
}

// Where the first n characters end, in bytes.
std::size_t prefix_bytes(std::string_view text, std::size_t n) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < n && at < text.size(); ++i) at += base::decode_utf8(text, at).length;
  return std::min(at, text.size());
}

std::string plain_text_of(const core::Element* element) {
  if (!element) return {};
  const auto* text = element->kind.as<core::TextElement>();
  return text ? core::text_plain_text(*text) : std::string();
}

core::Point centre(const core::Slide& slide) { return {slide.size.w / 2.0, slide.size.h / 2.0}; }

ReplayStep fixed_step(ReplayStepKind kind, const core::Slide& slide, core::Point point, ReplayTime length) {
  ReplayStep step;
  step.step_kind = kind;
  step.slide_id = slide.id;
  step.point = point;
  step.duration = length;
  return step;
}

std::vector<ReplayStep> changed_slide_steps(const core::Slide& before, const core::Slide& after) {
  std::vector<ReplayStep> element_steps;
  for (const core::Element& element : after.elements) {
    const core::Element* old = find_element(before, element.id);
    if (old && core::element_to_text(*old) == core::element_to_text(element)) continue;
    ReplayStep step;
    step.rect = element.transform;
    step.point = {element.transform.x, element.transform.y};
    step.element_id = element.id;
    step.slide_id = after.id;
    if (element.kind.as<core::TextElement>()) {
      const std::string old_text = plain_text_of(old);
      const std::string new_text = plain_text_of(&element);
      const std::size_t shared = common_prefix(old_text, new_text);
      step.erase_count = character_count(old_text) - shared;
      step.type_count = character_count(new_text) - shared;
    }
    const auto count = [](std::size_t n) { return static_cast<ReplayTime::rep>(n); };
    step.erase_duration = std::min(erase_per_character * count(step.erase_count), erase_cap);
    step.duration = step.erase_duration + std::min(type_per_character * count(step.type_count), type_cap);
    step.hold = element_hold;
    element_steps.push_back(std::move(step));
  }
  std::ranges::stable_sort(element_steps, [](const ReplayStep& a, const ReplayStep& b) {
    if (a.rect->y != b.rect->y) return a.rect->y < b.rect->y;
    return a.rect->x < b.rect->x;
  });

  std::vector<core::ElementId> removed;
  std::vector<core::Transform> removed_boxes;
  for (const core::Element& element : before.elements) {
    if (find_element(after, element.id)) continue;
    removed.push_back(element.id);
    removed_boxes.push_back(element.transform);
  }
  const bool appearance_changed = !slide_appearance_equal(before, after);
  std::vector<ReplayStep> steps;
  if (appearance_changed || !removed.empty()) {
    ReplayStep change = fixed_step(ReplayStepKind::SlideChange, after, centre(after), slide_change_length);
    change.slide_changed = appearance_changed;
    if (removed_boxes.size() == 1) {
      change.rect = removed_boxes.front();
    } else if (!removed_boxes.empty()) {
      const core::Rect box = core::union_rotated_bounds(removed_boxes);
      change.rect = core::Transform{box.x, box.y, box.w, box.h, 0.0};
    }
    if (change.rect) change.point = {change.rect->x, change.rect->y};
    change.removed = std::move(removed);
    steps.push_back(std::move(change));
  }
  std::ranges::move(element_steps, std::back_inserter(steps));
  return steps;
}

std::span<const ReplayStep> steps_of(const ReplayTimeline& timeline, const ReplaySegment& segment) {
  if (segment.first_step >= timeline.steps.size()) return {};
  return std::span(timeline.steps)
      .subspan(segment.first_step, std::min(segment.step_count, timeline.steps.size() - segment.first_step));
}

// The slide the segment shows: the new one, or the only one it has.
const core::Slide* shown_slide(const ReplaySegment& segment) {
  if (segment.after) return &*segment.after;
  return segment.before ? &*segment.before : nullptr;
}

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

core::Slide with_appearance_of(const core::Slide& look) {
  core::Slide slide;
  slide.id = look.id;
  slide.size = look.size;
  slide.background = look.background;
  slide.background_image = look.background_image;
  return slide;
}

}  // namespace

std::vector<ReplayStep> build_slide_replay_steps(const ReplayChange& change) {
  if (const auto* added = std::get_if<AddedSlide>(&change)) {
    const core::Slide& slide = added->slide;
    return {fixed_step(ReplayStepKind::SweepIn, slide, {0.0, slide.size.h / 2.0}, sweep_in_length)};
  }
  if (const auto* gone = std::get_if<RemovedSlide>(&change))
    return {fixed_step(ReplayStepKind::FadeOut, gone->slide, centre(gone->slide), fade_out_length)};
  const auto& changed = std::get<ChangedSlide>(change);
  return changed_slide_steps(changed.before, changed.after);
}

double replay_step_progress(const ReplayStep& step, ReplayTime t) {
  if (t < step.start) return 0.0;
  if (t >= step.end) return 1.0;
  return seconds(t - step.start) / seconds(step.end - step.start);
}

std::optional<ReplayState> assistant_replay_state_at(const ReplayTimeline& timeline, ReplayTime t) {
  if (t >= timeline.end) return std::nullopt;
  const ReplaySegment* segment = nullptr;
  for (const ReplaySegment& candidate : timeline.segments)
    if (candidate.start <= t) segment = &candidate;
  if (!segment) return std::nullopt;
  const std::span<const ReplayStep> steps = steps_of(timeline, *segment);
  const core::Slide* slide = shown_slide(*segment);

  ReplayState state;
  state.slide_id = segment->slide_id;
  if (segment->kind == ReplaySegmentKind::Added && !steps.empty() && t < steps.front().end) {
    state.entering = replay_step_progress(steps.front(), t);
  }
  if (segment->kind == ReplaySegmentKind::Removed) {
    state.fading_opacity = 1.0 - (steps.empty() ? 1.0 : replay_step_progress(steps.front(), t));
    if (state.fading_opacity > 0.0) state.fading_slide = segment->before ? &*segment->before : nullptr;
  }

  const ReplayTime fade_start = std::max(segment->start, std::max(segment->badge_in - badge_fade, ReplayTime{0}));
  if (t < segment->end) {
    state.visibility = segment->badge_in <= fade_start
                           ? 1.0
                           : clamp01(seconds(t - fade_start) / seconds(segment->badge_in - fade_start));
  } else {
    state.visibility = 1.0 - clamp01(seconds(t - segment->end) / seconds(badge_fade));
  }
  if (state.visibility <= 0.0) return state;
  state.badge_shown = true;

  const double slide_width = slide ? slide->size.w : 0.0;
  state.point = slide ? core::Point{slide->size.w / 2.0, slide->size.h} : core::Point{};
  std::optional<std::size_t> current;
  for (std::size_t i = 0; i < steps.size(); ++i)
    if (steps[i].arrival <= t) current = i;
  if (!current) return state;

  const ReplayStep& step = steps[*current];
  if (t >= step.start) {
    state.point = step.point;
    if (step.step_kind == ReplayStepKind::SweepIn) state.point.x = slide_width * replay_step_progress(step, t);
    if (t < step.end) state.active = step.rect;
    state.from = step.rect;
    state.to = step.rect;
    state.travel = 1.0;
    return state;
  }
  core::Point from_point = state.point;
  if (*current > 0) {
    const ReplayStep& previous = steps[*current - 1];
    from_point = previous.point;
    if (previous.step_kind == ReplayStepKind::SweepIn) from_point.x = slide_width;
    state.from = previous.rect;
  }
  const double u =
      seconds(t - step.arrival) / std::max(seconds(step.start - step.arrival), std::numeric_limits<double>::epsilon());
  const double rest = 1.0 - std::min(u, 1.0);
  const double eased = 1.0 - rest * rest * rest;
  state.point = {from_point.x + eased * (step.point.x - from_point.x),
                 from_point.y + eased * (step.point.y - from_point.y)};
  state.to = step.rect;
  state.travel = eased;
  return state;
}

std::vector<core::SlideId> assistant_replay_slides_reached(const ReplayTimeline& timeline, ReplayTime t) {
  std::vector<core::SlideId> reached;
  for (const ReplaySegment& segment : timeline.segments)
    if (segment.kind != ReplaySegmentKind::Removed && segment.end <= t) reached.push_back(segment.slide_id);
  return reached;
}

std::optional<core::Slide> replay_slide_at(const ReplayTimeline& timeline, const core::SlideId& slide_id,
                                           ReplayTime t) {
  if (t >= timeline.end) return std::nullopt;
  const auto segment = std::ranges::find_if(timeline.segments, [&](const ReplaySegment& s) {
    return s.kind != ReplaySegmentKind::Removed && s.slide_id == slide_id && s.after;
  });
  if (segment == timeline.segments.end()) return std::nullopt;
  const std::span<const ReplayStep> steps = steps_of(timeline, *segment);
  if (steps.empty() || t >= steps.back().end) return std::nullopt;
  const core::Slide& after = *segment->after;
  if (segment->kind == ReplaySegmentKind::Added || !segment->before) return with_appearance_of(after);

  const core::Slide& before = *segment->before;
  const auto change = std::ranges::find(steps, ReplayStepKind::SlideChange, &ReplayStep::step_kind);
  const bool old_look = change != steps.end() && t < change->start;
  core::Slide shown = with_appearance_of(old_look ? before : after);
  for (const core::Element& element : after.elements) {
    const auto step = std::ranges::find(steps, std::optional(element.id), &ReplayStep::element_id);
    if (step == steps.end() || t >= step->end) {
      shown.elements.push_back(element);
      continue;
    }
    const core::Element* old = find_element(before, element.id);
    if (t < step->erase_end) {
      if (!old) continue;  // a new element is not there yet
      if (t < step->start) {
        shown.elements.push_back(*old);
        continue;
      }
      const double p = seconds(t - step->start) / seconds(step->erase_end - step->start);
      const std::size_t erased = static_cast<std::size_t>(std::floor(static_cast<double>(step->erase_count) * p));
      const std::size_t old_count = character_count(plain_text_of(old));
      shown.elements.push_back(element_with_text_prefix(*old, old_count - std::min(erased, old_count)));
      continue;
    }
    if (t < step->start) {
      if (old) shown.elements.push_back(*old);
      continue;
    }
    const ReplayTime typing = step->end - step->erase_end;
    const double p = typing > ReplayTime{0} ? seconds(t - step->erase_end) / seconds(typing) : 1.0;
    const std::size_t typed = static_cast<std::size_t>(std::floor(static_cast<double>(step->type_count) * p));
    const std::size_t new_count = character_count(plain_text_of(&element));
    shown.elements.push_back(element_with_text_prefix(element, new_count - step->type_count + typed));
  }
  if (old_look) {
    // Removed elements stay where they were until the slide change.
    for (std::size_t i = 0; i < before.elements.size(); ++i) {
      const core::Element& element = before.elements[i];
      if (std::ranges::find(change->removed, element.id) == change->removed.end()) continue;
      shown.elements.insert(shown.elements.begin() + static_cast<std::ptrdiff_t>(std::min(i, shown.elements.size())),
                            element);
    }
  }
  return shown;
}

core::Element element_with_text_prefix(const core::Element& element, std::size_t n) {
  core::Element copy = element;
  if (auto* text = copy.kind.as<core::TextElement>()) {
    const std::string plain = core::text_plain_text(*text);
    core::text_replace_range(*text, prefix_bytes(plain, n), plain.size(), "");
  }
  return copy;
}

bool slide_appearance_equal(const core::Slide& a, const core::Slide& b) {
  if (a.size.w != b.size.w || a.size.h != b.size.h) return false;
  if (core::background_to_value(a.background) != core::background_to_value(b.background)) return false;
  if (a.background_image.has_value() != b.background_image.has_value()) return false;
  return !a.background_image ||
         core::background_image_to_value(*a.background_image) == core::background_image_to_value(*b.background_image);
}

bool slides_differ(const core::Slide& a, const core::Slide& b) {
  return !slide_appearance_equal(a, b) || core::elements_to_text(a.elements) != core::elements_to_text(b.elements);
}

}  // namespace lumivale::editor
