#include "lumivale/editor/editor/title.hpp"

#include <algorithm>

#include "lumivale/base/utf8.hpp"

namespace lumivale::editor {

namespace {

// Ill-formed sequences become U+FFFD.
std::string lossy_utf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const base::Utf8Char c = base::decode_utf8(bytes, at);
    if (c.valid) {
      text.append(bytes.substr(at, c.length));
    } else {
      text.append(base::replacement_character_utf8);
    }
    at += c.length;
  }
  return text;
}

}  // namespace

std::string editor_title(const EditorState& state) {
  std::string title;
  if (state.source_path && state.source_path->has_filename()) {
    title = lossy_utf8(state.source_path->filename().native());
  } else {
    title = state.deck.title;
  }
  if (modified_since_saved(state)) title += " \u2022";
  title += " - Slide " + std::to_string(state.current_slide + 1) + "/" + std::to_string(state.deck.slides.size());
  return title;
}

std::expected<std::vector<core::ElementId>, GroupCandidatesError> group_candidates(const EditorState& state) {
  if (interaction_busy(state)) return std::unexpected(GroupCandidatesError::Busy);
  std::vector<core::ElementId> ids;
  if (const core::Slide* slide = current_slide(state)) {
    for (const core::Element& element : slide->elements) {
      if (std::ranges::find(state.selected_ids, element.id) != state.selected_ids.end()) ids.push_back(element.id);
    }
  }
  if (ids.size() < 2) return std::unexpected(GroupCandidatesError::TooFew);
  return ids;
}

}  // namespace lumivale::editor
