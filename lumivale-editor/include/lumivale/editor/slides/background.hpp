// The current slide's background colour, and bringing the element named by a
// visual-quality issue into focus. Both do nothing while the editor is busy.
//
//   if (!reveal_quality_issue(state, issue.slide, issue.element, report.fingerprint)) show_stale();
#pragma once

#include <string_view>

#include "lumivale/core/model/values.hpp"
#include "lumivale/editor/session/state.hpp"

namespace lumivale::editor {

// Nothing is committed when the slide already has that colour.
void set_slide_background(EditorState& state, const core::Color& color);

// Goes to the slide and selects the element alone. False, with nothing
// changed, when the fingerprint is not that of the deck and assets now (the
// report is about an earlier state) or the element is not on that slide.
bool reveal_quality_issue(EditorState& state, const core::SlideId& slide, const core::ElementId& element,
                          std::string_view fingerprint);

}  // namespace lumivale::editor
