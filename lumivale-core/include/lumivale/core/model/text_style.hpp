// Text content of a text element: its plain text (the run texts joined, or
// `content` when there are no runs), replacing a byte range of it, the single
// edit between two texts, and style changes over a range of the runs.
//
// Offsets are byte offsets into the UTF-8 plain text. The operations on an
// element move an offset that falls inside a character back to its first
// byte and limit it to the text length.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/model/element.hpp"

namespace lumivale::core {

// One requested style change over a range of text.
struct RunStyleChange {
  enum class Kind { Bold, Italic, Underline, Color, Highlight };
  Kind kind = Kind::Bold;
  bool on = false;                       // Bold, Italic, Underline
  core::Color color;                     // Color
  std::optional<core::Color> highlight;  // Highlight; absent: no highlight

  static RunStyleChange bold(bool on) { return {Kind::Bold, on, {}, {}}; }
  static RunStyleChange italic(bool on) { return {Kind::Italic, on, {}, {}}; }
  static RunStyleChange underline(bool on) { return {Kind::Underline, on, {}, {}}; }
  static RunStyleChange text_color(core::Color c) { return {Kind::Color, false, c, {}}; }
  static RunStyleChange text_highlight(std::optional<core::Color> c) { return {Kind::Highlight, false, {}, c}; }
  friend bool operator==(const RunStyleChange&, const RunStyleChange&) = default;
};

// The pending style of the rich-text editor, applied to text as it is typed.
struct RunStyle {
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<bool> underline;
  std::optional<core::Color> color;
  std::optional<std::optional<core::Color>> highlight;  // set to none: no highlight
  friend bool operator==(const RunStyle&, const RunStyle&) = default;
};

bool run_style_is_empty(const RunStyle& style);

// The changes a pending style stands for, in the order the editor applies
// them: bold, italic, underline, colour, highlight.
std::vector<RunStyleChange> run_style_changes(const RunStyle& style);

// Replacing old[start..old_end] with `inserted` (a slice of the new text)
// turns the old text into the new one.
struct TextChange {
  std::size_t start = 0;
  std::size_t old_end = 0;
  std::string_view inserted;
};

// The largest offset not above `offset` (limited to the length) that starts
// a character.
std::size_t utf8_floor_boundary(std::string_view text, std::size_t offset);

std::string text_plain_text(const TextElement& text);

// Replaces the plain text's bytes start..end with `inserted`, spreading the
// change over runs and paragraph records; `content` then holds the plain text.
// A start beyond the end inserts at the end and removes nothing.
void text_replace_range(TextElement& text, std::size_t start, std::size_t end, std::string_view inserted);

// The common prefix is taken first, then the common suffix of what is left;
// both are whole characters.
TextChange text_edit_between(std::string_view old_text, std::string_view new_text);

// Applies the change to the range; false when nothing would change (the
// element is then untouched). Over the whole text the style moves into the
// element itself.
bool apply_run_style_change(TextElement& text, std::size_t start, std::size_t end, const RunStyleChange& change);

// Cuts the run that holds `offset` strictly inside; the new second part
// copies every style field.
void split_run_at(std::vector<TextRun>& runs, std::size_t offset);

// Drops empty runs, merges neighbours of the same style, and empties the list
// when no run sets any style field.
void normalize_runs(std::vector<TextRun>& runs);

// Keeps paragraph records in step with replacing old[start..end] by
// `inserted`: joined lines keep the first line's record, new lines copy it.
void adjust_paragraphs_for_edit(std::vector<TextParagraph>& paragraphs, std::string_view old_text, std::size_t start,
                                std::size_t end, std::string_view inserted);

}  // namespace lumivale::core
