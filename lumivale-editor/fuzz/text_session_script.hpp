// Bytes read as a script of text edit operations (typing, composition,
// deletion, cut, paste, caret moves, clicks, word selection and drags) on a
// small styled element of three paragraphs in Latin, Hebrew, Arabic and
// emoji, and the invariants that must hold after every step. Shared by the
// fuzz target and the random-sequence test.
//
//   auto session = script_session(context);
//   ScriptReader in{bytes};
//   while (!in.done()) {
//     run_script_step(session, context, in);
//     if (auto broken = broken_session_invariant(session)) fail(*broken);
//   }
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lumivale/base/utf8.hpp"
#include "lumivale/core/model/json/element_json.hpp"
#include "lumivale/core/model/text_style.hpp"
#include "lumivale/editor/text_edit/operations.hpp"
#include "lumivale/json/codec.hpp"

namespace lumivale::editor::script {

struct ScriptReader {
  std::span<const std::uint8_t> bytes;
  bool done() const { return bytes.empty(); }
  std::uint8_t byte() {
    if (bytes.empty()) return 0;
    const std::uint8_t b = bytes.front();
    bytes = bytes.subspan(1);
    return b;
  }
};

// Runs of their own style over paragraphs with their own spacing.
inline core::TextElement script_element() {
  core::TextElement text;
  text.font_family = "DejaVu Sans";
  text.font_size = 18.0f;
  text.color = {10, 20, 30, 255};
  text.runs = {core::TextRun{.text = "Hi \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D "},       // Hebrew
               core::TextRun{.text = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7\n",  // Arabic
                             .color = core::Color{200, 0, 0, 255}},
               core::TextRun{.text = "x\xF0\x9F\x98\x80y\ne\xCC\x81", .size = 26.0f},  // emoji, e + accent
               core::TextRun{.text = " end", .italic = true}};
  text.runs[3].weight = core::FontWeight::Bold;
  text.paragraphs = {core::TextParagraph{},
                     core::TextParagraph{.line_spacing = core::LineSpacing{core::LineSpacing::Kind::Proportion, 1.5f}}};
  return text;
}

inline TextEditSession script_session(render::TextContext& context) {
  TextEditSession session = new_text_edit_session(context, core::ElementId{}, script_element(), 220.0);
  session.frame = ElementFrame{0.0, 0.0, 220.0, 120.0, 0.0};
  return session;
}

inline constexpr std::array<std::string_view, 8> typed_texts = {
    "a", "\xD7\x90", "\xD8\xA8", "\xF0\x9F\x91\x8D", "e\xCC\x81", " ", "\xE2\x80\xAB", "ok",
};
inline constexpr std::array<std::string_view, 6> pasted_texts = {
    "a\r\nb\rc\td", std::string_view("x\0y", 3),
    "\xC2\x85z",    "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85\n\xF0\x9F\x98\x80",
    "\xFF\xFE",     "line\n\nline",
};

// One operation, chosen and parameterised by the next bytes.
inline void run_script_step(TextEditSession& s, render::TextContext& context, ScriptReader& in) {
  const std::uint8_t op = in.byte();
  const std::uint8_t a = in.byte();
  // Points reach a little outside the 220 by 120 frame on every side.
  const auto x = [&] { return float(a) - 20.0f; };
  const auto y = [&] { return float(in.byte()) * 0.6f - 10.0f; };
  switch (op % 17) {
    case 0:
      text_edit_commit_input(s, context, typed_texts[std::size_t(a) % typed_texts.size()]);
      break;
    case 1:
      text_edit_insert_newline(s, context);
      break;
    case 2: {
      const std::string_view text = typed_texts[std::size_t(a) % typed_texts.size()];
      const std::size_t at = std::size_t(in.byte()) % (text.size() + 1);
      text_edit_set_preedit(s, context, text, text::TextRange{at, at});
      break;
    }
    case 3:
      text_edit_set_preedit(s, context, "", std::nullopt);
      break;
    case 4:
      text_edit_flush_composition(s);
      break;
    case 5:
      text_edit_delete_forward(s, context);
      break;
    case 6:
      text_edit_backspace(s, context);
      break;
    case 7:
      (void)text_edit_cut_selection(s, context);
      break;
    case 8:
      text_edit_paste_text(s, context, pasted_texts[std::size_t(a) % pasted_texts.size()]);
      break;
    case 9:
      text_edit_paste_single_line(s, context, pasted_texts[std::size_t(a) % pasted_texts.size()]);
      break;
    case 10:
      text_edit_move_caret(s, context, CaretDirection(a % 6), (a & 8) != 0);
      break;
    case 11:
      text_edit_click_at(s, context, x(), y());
      break;
    case 12:
      text_edit_select_word_at(s, context, x(), y());
      break;
    case 13:
      text_edit_drag_to(s, context, x(), y());
      break;
    case 14: {
      const std::size_t length = text_edit_text(s).size();
      (void)text_edit_select_byte_range(s, context, std::size_t(a) % (length + 1),
                                        std::size_t(in.byte()) % (length + 1));
      break;
    }
    case 15:
      text_edit_select_all(s, context);
      break;
    default:
      (void)text_edit_caret_rect(s, context);
      break;
  }
}

// What went wrong after a step; nothing when the session is sound.
inline std::optional<std::string> broken_session_invariant(const TextEditSession& s) {
  const std::string shown(s.editor.text());
  const std::string text = text_edit_text(s);
  if (!base::is_valid_utf8(shown)) return "the shown text is not UTF-8";
  if (!starts_character(shown, s.editor.anchor().index) || !starts_character(shown, s.editor.focus().index))
    return "the selection ends off a character boundary";
  if (const auto composing = s.editor.composition();
      composing && (!starts_character(shown, composing->start) || !starts_character(shown, composing->end)))
    return "the composition ends off a character boundary";
  for (const auto& record : s.edits) {
    if (!base::is_valid_utf8(record.inserted) || record.start > record.old_end) return "a malformed edit record";
  }
  if (!s.composition && core::text_plain_text(s.working) != text) return "the working element shows another text";
  core::TextElement current = text_edit_current_element(s).first;
  if (core::text_plain_text(current) != text) return "the current element shows another text";
  for (const auto& run : current.runs) {
    if (!base::is_valid_utf8(run.text)) return "a run splits a character";
  }
  core::text_replace_range(current, 0, 0, "");
  const auto decoded = json::from_value<core::TextElement>(json::to_value(current));
  if (!decoded || *decoded != current) return "the element does not round-trip through its codec";
  return std::nullopt;
}

}  // namespace lumivale::editor::script
