#include <algorithm>
#include <iterator>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/find/find.hpp"
#include "lumivale/editor/session/state.hpp"

namespace lumivale::editor {

ReplaceOutcome apply_match_replacements(EditorState& state, std::span<const FindMatch> matches,
                                        std::string_view replacement) {
  std::vector<core::Command> commands;
  ReplaceOutcome total;
  for (std::size_t begin = 0; begin < matches.size();) {
    std::size_t end = begin + 1;
    while (end < matches.size() && matches[end].slide_index == matches[begin].slide_index) ++end;
    ReplacementResult slide = apply_replacements(state, matches.subspan(begin, end - begin), replacement);
    std::ranges::move(slide.commands, std::back_inserter(commands));
    total.replaced += slide.outcome.replaced;
    total.skipped += slide.outcome.skipped;
    begin = end;
  }
  if (commands.empty()) return total;
  if (!commit_command_batch(state, std::move(commands))) return {0, matches.size()};
  return total;
}

std::vector<FindMatch> find_in_deck(const EditorState& state, std::string_view query, bool match_case) {
  return find_matches(state.deck, query, match_case);
}

ReplaceOutcome replace_all(EditorState& state, std::string_view query, std::string_view replacement, bool match_case) {
  if (!can_edit(state)) return {};
  const auto matches = find_in_deck(state, query, match_case);
  return apply_match_replacements(state, matches, replacement);
}

ReplaceOutcome replace_find_match(EditorState& state, std::string_view query, bool match_case, const FindMatch& match,
                                  std::string_view replacement) {
  if (!can_edit(state)) return {};
  const auto matches = find_matches(state.deck, query, match_case);
  if (std::ranges::find(matches, match) == matches.end()) return {};
  return apply_match_replacements(state, std::span(&match, 1), replacement);
}

}  // namespace lumivale::editor
