// A free slide holding one table, selected, for the table tests.
#pragma once

#include <string>
#include <vector>

#include "../session/editor_support.hpp"
#include "lumivale/core/model/table.hpp"
#include "lumivale/editor/session/state.hpp"

namespace lumivale::editor::testing {

// Rows of texts; "+" in a text makes that cell the top-left of a 2 x 2 merge.
inline core::TableElement table_of(const std::vector<std::vector<std::string>>& texts) {
  std::vector<core::Column> columns(texts.empty() ? 1 : texts.front().size());
  auto table = core::new_table(std::move(columns), texts).value_or(core::TableElement{});
  for (auto& row : table.rows) {
    for (auto& cell : row) {
      if (cell.text == "+") cell.row_span = cell.col_span = 2;
    }
  }
  (void)core::normalize_table(table);
  return table;
}

inline core::Element table_element(std::uint64_t n, core::TableElement table,
                                   core::Transform box = {100, 100, 300, 300, 0}) {
  core::Element element;
  element.id = element_id(n);
  element.transform = box;
  element.kind = std::move(table);
  return element;
}

// Table 7 alone on slide 1, selected.
inline EditorState table_editor(core::TableElement table, core::Transform box = {100, 100, 300, 300, 0}) {
  EditorState state = open_editor(deck_of({free_slide(1, {table_element(7, std::move(table), box), icon(8)})}), {});
  state.selected_ids = {element_id(7)};
  return state;
}

inline const core::TableElement& table_in(const EditorState& state, std::uint64_t n = 7) {
  return *find(state.deck.slides[state.current_slide], element_id(n))->kind.as<core::TableElement>();
}

}  // namespace lumivale::editor::testing
