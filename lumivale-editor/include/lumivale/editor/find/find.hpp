// Find and replace over a whole deck: the matches of a query in every text
// element, visible table cell and speaker note, and the replacement of some
// or all of them as one checked batch (one undo step). Replacements reach
// template-bound elements through their slide's slot values where that is
// safe, otherwise through property overrides.
//
//   const auto matches = find_matches(state.deck, "straße", false);   // also finds "STRASSE"
//   const ReplaceOutcome done = replace_all(state, "Q3", "Q4", true);
//
// Offsets are UTF-8 byte offsets on character boundaries of the searched
// text: a text element's runs laid end to end (its content when it has none),
// a cell's text or the notes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "lumivale/core/commands/command.hpp"
#include "lumivale/core/model/deck.hpp"

namespace lumivale::editor {

struct EditorState;

namespace match_location {
struct Text {
  core::ElementId element;
  friend bool operator==(const Text&, const Text&) = default;
};
struct TableCell {
  core::ElementId element;
  std::uint64_t row = 0;
  std::uint64_t column = 0;  // the cell's index within its row
  friend bool operator==(const TableCell&, const TableCell&) = default;
};
struct Notes {
  friend bool operator==(const Notes&, const Notes&) = default;
};
}  // namespace match_location

struct MatchLocation : std::variant<match_location::Text, match_location::TableCell, match_location::Notes> {
  using variant::variant;
};

struct FindMatch {
  std::size_t slide_index = 0;  // in the deck searched
  core::SlideId slide_id;
  MatchLocation location;
  std::size_t start = 0;
  std::size_t end = 0;
  friend bool operator==(const FindMatch&, const FindMatch&) = default;
};

struct ReplaceOutcome {
  std::uint64_t replaced = 0;
  std::uint64_t skipped = 0;  // not written: element gone or changed, template text out of step
  friend bool operator==(const ReplaceOutcome&, const ReplaceOutcome&) = default;
};

using ByteRange = std::pair<std::size_t, std::size_t>;

// Slides in order; on each, its elements in order (a table's visible cells
// row by row), then its notes.
std::vector<FindMatch> find_matches(const core::Deck& deck, std::string_view query, bool match_case);
// The matches in the editor's deck.
std::vector<FindMatch> find_in_deck(const EditorState& state, std::string_view query, bool match_case);

// Non-overlapping, left to right. Without match case every character of both
// texts is lowered on its own (Unicode's full mapping, no context, so "İ"
// becomes "i̇" and "Σ" always "σ"); a match covers every character whose
// lowered form it touches, and the next one starts after those characters.
std::vector<ByteRange> find_in_text(std::string_view text, std::string_view query, bool match_case);

// The text before `start`, the replacement, the text from `end` on.
std::string splice_text(std::string_view text, std::size_t start, std::size_t end, std::string_view replacement);
// The replacement takes the style of the first run the range touches; runs
// the range empties are dropped, but never the last one: then one empty run
// is left in the style of the first run that had text.
std::vector<core::TextRun> replace_range_in_runs(const std::vector<core::TextRun>& runs, std::size_t start,
                                                 std::size_t end, std::string_view replacement);
// The same over plain texts in place; pieces may become empty, none goes.
void replace_range_in_pieces(std::vector<std::string>& pieces, std::size_t start, std::size_t end,
                             std::string_view replacement);

struct ReplacementResult {
  std::vector<core::Command> commands;
  ReplaceOutcome outcome;
};

// The commands that write the replacement over the matches of one slide (the
// slide of the first match); commits nothing.
ReplacementResult apply_replacements(EditorState& state, std::span<const FindMatch> matches,
                                     std::string_view replacement);
// Every slide's commands as one checked batch; a refused batch changes
// nothing and counts every match as skipped.
ReplaceOutcome apply_match_replacements(EditorState& state, std::span<const FindMatch> matches,
                                        std::string_view replacement);
// Nothing ({0, 0}) while the editor is busy.
ReplaceOutcome replace_all(EditorState& state, std::string_view query, std::string_view replacement, bool match_case);
// Searches again and replaces only when the deck still holds this very match.
ReplaceOutcome replace_find_match(EditorState& state, std::string_view query, bool match_case, const FindMatch& match,
                                  std::string_view replacement);

}  // namespace lumivale::editor
