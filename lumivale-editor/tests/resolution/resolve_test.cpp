#include "lumivale/editor/resolution/resolve.hpp"

#include <gtest/gtest.h>

#include "../session/editor_support.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;

TEST(ResolveElement, only_live_template_elements_have_a_key) {
  core::Deck deck = testing::deck_with_cover();
  deck.slides.push_back(testing::free_slide(2, {testing::icon(1)}));
  // A template element whose key the template no longer makes.
  core::Element stale = testing::icon(2);
  stale.template_key = "retired";
  deck.slides[0].elements.push_back(stale);
  // Bound to a template missing from the store.
  core::Slide orphan = testing::cover_slide(deck, 3);
  orphan.template_binding->binding()->id = "gone";
  deck.slides.push_back(orphan);
  // Keys without any binding.
  core::Slide unbound = testing::cover_slide(deck, 4);
  unbound.template_binding.reset();
  deck.slides.push_back(unbound);
  EditorState state = open_editor(std::move(deck), {});

  const auto title_on = [&](std::size_t slide) { return testing::keyed(state.deck.slides[slide], "title")->id; };
  struct Case {
    const char* name;
    std::size_t slide;
    core::ElementId element;
    std::optional<std::string> key;
  };
  const Case cases[] = {
      {"template element", 0, title_on(0), "title"},
      {"free element on a bound slide", 0, element_id(90), std::nullopt},
      {"key no longer made", 0, element_id(2), std::nullopt},
      {"free slide", 1, element_id(1), std::nullopt},
      {"template missing from the store", 2, title_on(2), std::nullopt},
      {"slide without binding", 3, title_on(3), std::nullopt},
      {"element not on the slide", 1, title_on(0), std::nullopt},
      {"slide index past the end", 4, title_on(0), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(resolve_element(state, c.slide, c.element), c.key) << c.name;
}

TEST(CellRangeContains, both_corners_included_in_any_order) {
  const TableCellSelection range{element_id(1), {3, 4}, {1, 2}};
  struct Case {
    std::size_t row;
    std::size_t column;
    bool inside;
  };
  const Case cases[] = {{1, 2, true},  {3, 4, true},  {2, 3, true},  {1, 4, true}, {3, 2, true},
                        {0, 2, false}, {4, 4, false}, {2, 1, false}, {2, 5, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(cell_range_contains(range, c.row, c.column), c.inside) << c.row << "," << c.column;
  }
}

}  // namespace
}  // namespace lumivale::editor
