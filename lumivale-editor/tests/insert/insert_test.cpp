#include "lumivale/editor/insert/insert.hpp"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../session/editor_support.hpp"
#include "../text_edit/text_edit_support.hpp"
#include "lumivale/editor/text_edit/editing.hpp"
#include "lumivale/render/slide/quality.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;

render::TextContext& context() { return testing::text_context(); }

constexpr core::Color accent{200, 30, 40, 255};
constexpr core::Color ink{20, 20, 90, 255};
constexpr core::Color surface{240, 235, 220, 255};

core::Element text_box(std::uint64_t n, std::string content) {
  core::Element element;
  element.id = element_id(n);
  element.transform = {100.0, 100.0, 400.0, 80.0, 0.0};
  element.kind = testing::text_element(std::move(content));
  return element;
}

// One slide of the given size (the deck keeps 1920 × 1080) holding an icon and a text.
EditorState editor_on(core::Size size = {1920.0, 1080.0}) {
  core::Slide slide = testing::free_slide(1, {testing::icon(1), text_box(2, "Hello")});
  slide.size = size;
  core::Deck deck = testing::deck_of({slide});
  deck.theme.colors.accent = accent;
  deck.theme.colors.text = ink;
  deck.theme.colors.surface = surface;
  return open_editor(std::move(deck), {});
}

const core::Element& front(const EditorState& state) { return state.deck.slides[0].elements.back(); }

TEST(InsertElement, each_kind_centred_in_front_and_selected_alone) {
  using Known = core::ShapeKind::Known;
  struct Case {
    const char* name;
    std::function<void(EditorState&)> insert;
    core::Transform box;
    std::function<void(const core::Element&)> check;
  };
  const Case cases[] = {
      {"icon",
       [](EditorState& s) { insert_icon(s, "rocket"); },
       {912, 492, 96, 96, 0},
       [](const core::Element& e) {
         EXPECT_EQ(*e.kind.as<core::IconElement>(), (core::IconElement{"rocket", accent, 6.0}));
       }},
      {"unknown icon name",
       [](EditorState& s) { insert_icon(s, "no-such-icon"); },
       {912, 492, 96, 96, 0},
       [](const core::Element& e) { EXPECT_EQ(e.kind.as<core::IconElement>()->name, "no-such-icon"); }},
      {"text box",
       insert_text_box,
       {750, 517.6, 420, 44.8, 0},
       [](const core::Element& e) {
         const auto* text = e.kind.as<core::TextElement>();
         ASSERT_TRUE(text);
         EXPECT_EQ(text->content, "Texte");
         EXPECT_EQ(text->font_size, 32.0f);
         EXPECT_EQ(text->color, ink);
       }},
      {"line",
       [](EditorState& s) { insert_shape(s, core::ShapeKind::of(Known::Line)); },
       {720, 528, 480, 24, 0},
       [](const core::Element& e) {
         EXPECT_EQ(*e.kind.as<core::ShapeElement>(),
                   (core::ShapeElement{.shape = core::ShapeKind::of(Known::Line), .stroke = core::Stroke{ink, 3.0}}));
       }},
      {"rectangle",
       [](EditorState& s) { insert_shape(s, core::ShapeKind::of(Known::Rectangle)); },
       {720, 405, 480, 270, 0},
       [](const core::Element& e) {
         EXPECT_EQ(*e.kind.as<core::ShapeElement>(),
                   (core::ShapeElement{.shape = core::ShapeKind::of(Known::Rectangle), .fill = surface}));
       }},
      {"path without commands",
       [](EditorState& s) { insert_shape(s, core::ShapeKind::of(Known::Path)); },
       {720, 405, 480, 270, 0},
       [](const core::Element& e) {
         EXPECT_EQ(*e.kind.as<core::ShapeElement>(),
                   (core::ShapeElement{.shape = core::ShapeKind::of(Known::Path), .fill = surface}));
       }},
      {"a kind named by text",
       [](EditorState& s) {
         insert_shape(s, core::ShapeKind{Known::Custom, "cloud"});
       },
       {720, 405, 480, 270, 0},
       [](const core::Element& e) { EXPECT_EQ(e.kind.as<core::ShapeElement>()->shape.name(), "cloud"); }},
      {"table",
       insert_table,
       {480, 360, 960, 360, 0},
       [](const core::Element& e) {
         const auto* table = e.kind.as<core::TableElement>();
         ASSERT_TRUE(table);
         EXPECT_EQ(table->rows.size(), 3u);
       }},
      {"decor",
       insert_decor,
       {480, 270, 960, 540, 0},
       [](const core::Element& e) {
         EXPECT_EQ(*e.kind.as<core::DecorElement>(), (core::DecorElement{core::DecorMotif::Topo, accent, 1.5, 12}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = editor_on();
    state.selected_ids = {element_id(1), element_id(2)};
    state.slide_focus = true;
    const auto depth = history_depth(state);
    c.insert(state);
    ASSERT_EQ(state.deck.slides[0].elements.size(), 3u);
    const core::Element& added = front(state);
    EXPECT_DOUBLE_EQ(added.transform.x, c.box.x);
    EXPECT_DOUBLE_EQ(added.transform.y, c.box.y);
    EXPECT_DOUBLE_EQ(added.transform.w, c.box.w);
    EXPECT_DOUBLE_EQ(added.transform.h, c.box.h);
    EXPECT_EQ(added.transform.rotation, 0.0);
    EXPECT_EQ(added.opacity, 1.0f);
    EXPECT_FALSE(added.locked || added.bleed || added.group || added.template_key || added.clip);
    c.check(added);
    EXPECT_EQ(state.selected_ids, std::vector{added.id});
    EXPECT_EQ(history_depth(state), depth + 1);
    EXPECT_TRUE(state.slide_focus);  // only a paste moves the focus
  }
}

TEST(InsertElement, sized_and_centred_on_the_current_slide_not_the_deck) {
  EditorState state = editor_on({300.0, 200.0});
  insert_decor(state);
  EXPECT_EQ(front(state).transform, (core::Transform{75, 50, 150, 100, 0}));
  insert_table(state);  // wider than the slide: no clamp
  EXPECT_EQ(front(state).transform, (core::Transform{-330, -80, 960, 360, 0}));
}

TEST(InsertElement, refused_while_busy_or_without_a_slide) {
  const std::function<void(EditorState&)> inserters[] = {
      [](EditorState& s) { insert_icon(s, "star"); },
      insert_text_box,
      [](EditorState& s) { insert_shape(s, core::ShapeKind::of(core::ShapeKind::Known::Ellipse)); },
      insert_table,
      insert_decor,
      [](EditorState& s) { EXPECT_FALSE(paste_text_as_element(s, "Bonjour", context())); },
  };
  struct Case {
    const char* name;
    std::function<void(EditorState&)> prepare;
  };
  const Case cases[] = {
      {"a pointer interaction", [](EditorState& s) { s.pointer_interaction = pointer::Move{}; }},
      {"a crop gesture", [](EditorState& s) { s.gesture.mode = GestureMode::CropOpen; }},
      {"an open text edit", [](EditorState& s) { ASSERT_TRUE(begin_text_edit(s, context(), element_id(2))); }},
      {"no slide", [](EditorState& s) { s = open_editor(testing::deck_of({}), {}); }},
  };
  for (const Case& c : cases) {
    for (std::size_t i = 0; i < std::size(inserters); ++i) {
      SCOPED_TRACE(::testing::Message() << c.name << ", inserter " << i);
      EditorState state = editor_on();
      c.prepare(state);
      const core::Deck before = state.deck;
      const auto generation = state.deck_generation;
      const auto selected = state.selected_ids;
      inserters[i](state);
      EXPECT_EQ(state.deck, before);
      EXPECT_EQ(state.deck_generation, generation);
      EXPECT_EQ(state.selected_ids, selected);
    }
  }
}

TEST(PasteTextAsElement, cleaned_text_width_and_height) {
  const core::Size wide{1920.0, 1080.0}, a4{595.28, 841.89}, narrow{300.0, 400.0};
  struct Case {
    const char* name;
    std::string pasted;
    core::Size slide;
    std::string content;
    double width;
  };
  const Case cases[] = {
      {"60 % of a wide slide", "Bonjour", wide, "Bonjour", 1152.0},
      {"at least 420", "Bonjour", a4, "Bonjour", 420.0},
      {"at most the slide", "Bonjour", narrow, "Bonjour", 300.0},
      {"outer line feeds dropped", "\n\nword\n", wide, "word", 1152.0},
      {"outer spaces stay", "  word ", wide, "  word ", 1152.0},
      {"a tab becomes a space", "one\ttwo", wide, "one two", 1152.0},
      {"CR LF becomes one inner line feed", "one\r\ntwo", wide, "one\ntwo", 1152.0},
      {"a lone CR too", "\r\rone\rtwo\r", wide, "one\ntwo", 1152.0},
      {"control characters dropped",
       "a\x01"
       "b\x7f",
       wide, "ab", 1152.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = editor_on(c.slide);
    state.slide_focus = true;
    state.guides = {SnapGuide{.position = 10.0, .start = 0.0, .end = 100.0}};
    const auto depth = history_depth(state);
    ASSERT_TRUE(paste_text_as_element(state, c.pasted, context()));
    const core::Element& added = front(state);
    EXPECT_EQ(added.kind.as<core::TextElement>()->content, c.content);
    EXPECT_DOUBLE_EQ(added.transform.w, c.width);
    EXPECT_GE(added.transform.h, 44.8);
    EXPECT_DOUBLE_EQ(added.transform.x, (c.slide.w - c.width) / 2.0);
    EXPECT_DOUBLE_EQ(added.transform.y, (c.slide.h - added.transform.h) / 2.0);
    EXPECT_EQ(state.selected_ids, std::vector{added.id});
    EXPECT_EQ(history_depth(state), depth + 1);
    EXPECT_TRUE(state.guides.empty());
    EXPECT_FALSE(state.slide_focus);
  }
}

TEST(PasteTextAsElement, height_follows_the_laid_out_text) {
  EditorState state = editor_on();
  ASSERT_TRUE(paste_text_as_element(state, "one", context()));
  EXPECT_DOUBLE_EQ(front(state).transform.h, 44.8);  // one line lays out lower

  ASSERT_TRUE(paste_text_as_element(state, "one\ntwo\nthree\nfour", context()));
  const core::Element& tall = front(state);
  const auto measured = render::measure_text_element(tall, context());
  ASSERT_TRUE(measured);
  EXPECT_GT(tall.transform.h, 44.8);
  EXPECT_DOUBLE_EQ(tall.transform.h, measured->layout_height);
}

TEST(PasteTextAsElement, blank_text_inserts_nothing) {
  for (const char* blank : {"", "   ", "\t\t", "\n\n", " \t\r\n ", "\u00a0\u3000"}) {
    SCOPED_TRACE(blank);
    EditorState state = editor_on();
    state.slide_focus = true;
    const auto generation = state.deck_generation;
    EXPECT_FALSE(paste_text_as_element(state, blank, context()));
    EXPECT_EQ(state.deck_generation, generation);
    EXPECT_EQ(state.deck.slides[0].elements.size(), 2u);
    EXPECT_TRUE(state.slide_focus);
  }
}

TEST(CaretEntryPoints, reach_only_an_open_text_box) {
  EditorState state = editor_on();
  ASSERT_TRUE(begin_text_edit(state, context(), element_id(2)));  // "Hello", all selected
  insert_icon(state, "star");
  EXPECT_EQ(state.deck.slides[0].elements.size(), 2u);

  insert_text_at_caret(state, context(), "Hi");
  insert_line_break_at_caret(state, context());
  move_text_caret(state, context(), CaretDirection::Left, false);
  insert_text_at_caret(state, context(), "!");
  EXPECT_EQ(text_edit_text(*state.text_edit), "Hi!\n");
  move_text_caret(state, context(), CaretDirection::LineStart, true);
  EXPECT_EQ(state.text_edit->editor.selection_range(), (text::TextRange{0, 3}));

  end_text_edit(state);
  const core::Deck before = state.deck;
  const auto generation = state.deck_generation;
  insert_text_at_caret(state, context(), "x");
  insert_line_break_at_caret(state, context());
  move_text_caret(state, context(), CaretDirection::Right, false);
  EXPECT_EQ(state.deck, before);
  EXPECT_EQ(state.deck_generation, generation);
}

}  // namespace
}  // namespace lumivale::editor
