#include "slide_commands_support.hpp"

#include "../session/editor_support.hpp"

namespace lumivale::editor::testing {

EditorState three_slides(std::size_t current) {
  EditorState state = open_editor(deck_of({free_slide(1, {icon(1)}), free_slide(2), free_slide(3)}), {});
  state.current_slide = current;
  state.selected_ids = {testing::element_id(1)};
  return state;
}

}  // namespace lumivale::editor::testing
