#include "lumivale/editor/session/title.hpp"

#include <algorithm>

#include "lumivale/base/lossy_utf8.hpp"

namespace lumivale::editor {

std::string editor_title(const EditorState& state) {
  std::string title;
  if (state.source_path && state.source_path->has_filename()) {
    title = base::lossy_utf8(state.source_path->filename().native());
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
