// What the keyboard, the IME, the clipboard and the pointer do to a text edit
// session. The plain-text editor makes each change; a session that tracks runs
// then carries the same change into `working`, so that run styles and
// paragraph properties follow the text.
//
//   text_edit_commit_input(session, context, "é");
//   text_edit_move_caret(session, context, CaretDirection::Left, /*extend=*/true);
//   auto [element, records] = text_edit_current_element(session);
//
// Points are in the element's unrotated local frame. UI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lumivale/editor/text_edit/session.hpp"

namespace lumivale::editor {

// Numbered as the callers number them.
enum class CaretDirection : std::uint8_t { Left = 0, Right = 1, Up = 2, Down = 3, LineStart = 4, LineEnd = 5 };

void text_edit_insert(TextEditSession& session, render::TextContext& context, std::string_view text);
void text_edit_insert_newline(TextEditSession& session, render::TextContext& context);
// Typed text, or the text an IME commits in place of its composition.
void text_edit_commit_input(TextEditSession& session, render::TextContext& context, std::string_view text);
// Shows or changes the composition; an empty text clears it.
void text_edit_set_preedit(TextEditSession& session, render::TextContext& context, std::string_view text,
                           std::optional<text::TextRange> cursor);
// Carries a finished composition into `working`.
void text_edit_flush_composition(TextEditSession& session);
void text_edit_delete_forward(TextEditSession& session, render::TextContext& context);
void text_edit_backspace(TextEditSession& session, render::TextContext& context);
// The removed text; nothing (and no change) without a selection or while composing.
std::optional<std::string> text_edit_cut_selection(TextEditSession& session, render::TextContext& context);
void text_edit_paste_text(TextEditSession& session, render::TextContext& context, std::string_view text);
void text_edit_paste_single_line(TextEditSession& session, render::TextContext& context, std::string_view text);
// Line endings unified to LF, tabs made spaces (line feeds too when single
// line), other control characters dropped.
std::string sanitize_pasted_text(std::string_view text, bool single_line);

std::optional<std::string> text_edit_selected_text(const TextEditSession& session);
void text_edit_select_all(TextEditSession& session, render::TextContext& context);
// Against the text without composition; false (no change) off character
// boundaries, with start after end or while composing.
bool text_edit_select_byte_range(TextEditSession& session, render::TextContext& context, std::size_t start,
                                 std::size_t end);
void text_edit_move_caret(TextEditSession& session, render::TextContext& context, CaretDirection direction,
                          bool extend);
void text_edit_click_at(TextEditSession& session, render::TextContext& context, float x, float y);
// Selects the word under the point and keeps it as the anchor of a drag.
void text_edit_select_word_at(TextEditSession& session, render::TextContext& context, float x, float y);
// Extends the selection to the point, by whole words after a word selection.
void text_edit_drag_to(TextEditSession& session, render::TextContext& context, float x, float y);

// The selection range; nothing while composing.
std::optional<text::TextRange> text_edit_begin_run_tracking(TextEditSession& session);
// `working` brought up to the text without the composition, with its records.
std::pair<core::TextElement, std::vector<TextEditRecord>> text_edit_current_element(const TextEditSession& session);
std::vector<TextEditRecord> text_edit_edit_records(const TextEditSession& session);

}  // namespace lumivale::editor
