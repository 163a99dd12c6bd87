#include "editing_support.hpp"

#include <gtest/gtest.h>

#include <utility>

#include "../session/editor_support.hpp"
#include "lumivale/core/model/text_style.hpp"
#include "lumivale/editor/text_edit/operations.hpp"
#include "text_edit_support.hpp"

namespace lumivale::editor::testing {

core::Element text_box(std::uint64_t n, std::string content, bool locked, core::Transform box) {
  core::Element element;
  element.id = element_id(n);
  element.transform = box;
  element.locked = locked;
  element.kind = text_element(std::move(content));
  return element;
}

EditorState free_editor() {
  return open_editor(deck_of({free_slide(1, {text_box(1, "Hello"), text_box(2, "Fixed", true), icon(3)})}), {});
}

std::string shown_text(const core::Slide& slide, const core::ElementId& id) {
  const auto* element = find(slide, id);
  const auto* text = element ? element->kind.as<core::TextElement>() : nullptr;
  return text ? core::text_plain_text(*text) : "";
}

void type_at_end(EditorState& state, std::string_view typed) {
  auto& session = *state.text_edit;
  const std::size_t end = text_edit_text(session).size();
  ASSERT_TRUE(text_edit_select_byte_range(session, text_context(), end, end));
  text_edit_commit_input(session, text_context(), typed);
}

}  // namespace lumivale::editor::testing
