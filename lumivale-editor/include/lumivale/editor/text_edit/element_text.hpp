// What a text session hands back to the deck: the element to store, whether
// anything changed, and letter-spacing changes made while the text is open.
//
//   if (auto stored = text_edit_to_element_text(session, session.initial)) ... // commit *stored
#pragma once

#include <optional>

#include "lumivale/editor/text_edit/session.hpp"

namespace lumivale::editor {

// The session's element with runs and paragraphs tidied; nothing when it
// stores the same as `reference` (caret moves only, or edits that cancelled out).
std::optional<core::TextElement> text_edit_to_element_text(const TextEditSession& session,
                                                           const core::TextElement& reference);
bool text_edit_has_changes(const TextEditSession& session);

// Sets the element's letter spacing and drops the runs' own; false when that
// changes nothing.
bool apply_text_tracking(core::TextElement& element, std::optional<float> tracking);
// The same on the session's working element; false while composing.
bool text_edit_apply_tracking(TextEditSession& session, std::optional<float> tracking);
// Re-anchors the session on the element as the deck now stores it.
void text_edit_rebase(TextEditSession& session, const core::TextElement& element);

}  // namespace lumivale::editor
