#include "lumivale/editor/text_edit/element_text.hpp"

#include <algorithm>

#include "lumivale/core/model/json/element_json.hpp"
#include "lumivale/core/model/text_style.hpp"
#include "lumivale/editor/text_edit/operations.hpp"
#include "lumivale/json/codec.hpp"

namespace lumivale::editor {
namespace {

// An empty replacement merges equal neighbouring runs and trims paragraph entries.
core::TextElement normalised(core::TextElement element) {
  core::text_replace_range(element, 0, 0, "");
  return element;
}

}  // namespace

std::optional<core::TextElement> text_edit_to_element_text(const TextEditSession& session,
                                                           const core::TextElement& reference) {
  core::TextElement element = normalised(text_edit_current_element(session).first);
  if (text_edit_text(session) != core::text_plain_text(reference)) return element;
  if (json::to_value(element) == json::to_value(normalised(reference))) return std::nullopt;
  return element;
}

bool text_edit_has_changes(const TextEditSession& session) {
  return text_edit_to_element_text(session, session.initial).has_value();
}

bool apply_text_tracking(core::TextElement& element, std::optional<float> tracking) {
  const bool runs_track = std::ranges::any_of(element.runs, [](const auto& run) { return run.tracking.has_value(); });
  if (!runs_track && element.tracking == tracking) return false;
  element.tracking = tracking;
  for (auto& run : element.runs) run.tracking.reset();
  core::text_replace_range(element, 0, 0, "");
  return true;
}

bool text_edit_apply_tracking(TextEditSession& session, std::optional<float> tracking) {
  if (!text_edit_begin_run_tracking(session)) return false;
  session.cached_layout.reset();
  return apply_text_tracking(session.working, tracking);
}

void text_edit_rebase(TextEditSession& session, const core::TextElement& element) {
  session.initial = element;
  if (text_edit_text(session) == core::text_plain_text(element)) session.working = element;
  session.edits.clear();
  session.tracks_runs = true;
  session.display_color = element.color;
  session.cached_layout.reset();
}

}  // namespace lumivale::editor
