// Committing an edited table bound to a template: only the changed rows go
// into the slide's overrides.
#include <variant>

#include <gtest/gtest.h>

#include "../side_panel/bound_support.hpp"
#include "lumivale/core/model/json/table_json_calls.hpp"
#include "lumivale/editor/table/table.hpp"

namespace lumivale::editor {
namespace {

// The rows as the table codec writes them.
json::Value rows_value(const core::TableElement& table) {
  return *core::table_element_to_value(table).as_object().find("rows");
}

TEST(TableCommit, template_table_writes_only_its_changed_rows) {
  const core::PropOverride before{"panel", "fill", json::Value("#112233")};
  EditorState state = testing::inspect_editor("grid", {before});
  const core::Element* grid = testing::keyed(state.deck.slides[0], "grid");
  ASSERT_TRUE(grid);
  core::TableElement edited = *grid->kind.as<core::TableElement>();
  edited.rows[0][0].text = "changed";
  edited.font_size = 99;  // a style field: not carried
  const HistoryDepth depth = history_depth(state);
  commit_table_edit(state, grid->id, edited);
  EXPECT_EQ(history_depth(state), depth + 1);
  // The document keeps overrides by key: "grid" before "panel".
  const auto& overrides = testing::overrides_of(state);
  ASSERT_EQ(overrides.size(), 2u);
  EXPECT_EQ(overrides[1], core::Override(before));
  const auto& rows = std::get<core::PropOverride>(overrides[0]);
  EXPECT_EQ(rows.key, "grid");
  EXPECT_EQ(rows.prop, "rows");
  EXPECT_EQ(rows.value, rows_value(edited));
  EXPECT_EQ(testing::keyed(state.deck.slides[0], "grid")->kind.as<core::TableElement>()->rows[0][0].text, "changed");

  // The rows again, now changed a second time: the override is replaced in its place.
  edited.rows[0][0].text = "again";
  commit_table_edit(state, testing::keyed(state.deck.slides[0], "grid")->id, edited);
  ASSERT_EQ(testing::overrides_of(state).size(), 2u);
  EXPECT_EQ(std::get<core::PropOverride>(testing::overrides_of(state)[0]).value, rows_value(edited));
}

}  // namespace
}  // namespace lumivale::editor
