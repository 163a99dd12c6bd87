#include "lumivale/editor/text_edit/text_editor.hpp"

#include <gtest/gtest.h>

#include <string>

#include "lumivale/render/text/text_context.hpp"

namespace lumivale::editor {
namespace {

TextEditor editor_with(std::string_view text) {
  TextEditor editor(20.0f);
  editor.set_text(text);
  return editor;
}

struct ClusterCase {
  const char* name;
  std::string cluster;
  std::string left_by_backspace;  // of the cluster
};

// Backspace after each cluster, and Delete before it, with text on both sides.
TEST(TextEditor, deletion_takes_clusters_as_users_see_them) {
  const ClusterCase cases[] = {
      {"combining acute", "e\xCC\x81", "e"},
      {"hot beverage", "\xE2\x98\x95", ""},
      {"heart with variation selector", "\xE2\x9D\xA4\xEF\xB8\x8F", ""},
      {"thumbs up with skin tone", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", ""},
      {"family", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", ""},
      {"technologist", "\xF0\x9F\xA7\x91\xE2\x80\x8D\xF0\x9F\x92\xBB", ""},
      {"flag", "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", ""},
      {"CR LF", "\r\n", ""},
      {"line separator", "\xE2\x80\xA8", ""},
      {"Hebrew letter", "\xD7\x90", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto editor = editor_with("a" + c.cluster + "b");
    ASSERT_TRUE(editor.select_byte_range(1 + c.cluster.size(), 1 + c.cluster.size()));
    editor.delete_backward();
    EXPECT_EQ(editor.text(), "a" + c.left_by_backspace + "b");
    EXPECT_EQ(editor.focus().index, 1 + c.left_by_backspace.size());

    editor.set_text("a" + c.cluster + "b");
    ASSERT_TRUE(editor.select_byte_range(1, 1));
    editor.delete_forward();
    EXPECT_EQ(editor.text(), "ab");
    EXPECT_EQ(editor.focus().index, 1u);
  }
}

TEST(TextEditor, deletion_at_the_ends_and_of_selections) {
  auto editor = editor_with("abc");
  editor.select_byte_range(0, 0);
  editor.delete_backward();
  EXPECT_EQ(editor.text(), "abc");
  editor.select_byte_range(3, 3);
  editor.delete_forward();
  EXPECT_EQ(editor.text(), "abc");
  editor.select_byte_range(3, 1);  // backwards selections delete the same
  editor.delete_backward();
  EXPECT_EQ(editor.text(), "a");
  EXPECT_EQ(editor.focus(), (Cursor{1, Affinity::Downstream}));
}

TEST(TextEditor, selection_refuses_offsets_inside_characters) {
  auto editor = editor_with("\xC3\xA9t\xC3\xA9");  // été
  const auto generation = editor.generation();
  EXPECT_FALSE(editor.select_byte_range(1, 3));
  EXPECT_FALSE(editor.select_byte_range(0, 99));
  EXPECT_EQ(editor.generation(), generation);
  EXPECT_TRUE(editor.select_byte_range(5, 2));
  EXPECT_EQ(editor.selection_range(), (text::TextRange{2, 5}));
  editor.insert_or_replace_selection("a");
  EXPECT_EQ(editor.text(),
            "\xC3\xA9"
            "a");
  EXPECT_EQ(editor.focus().index, 3u);
  editor.select_all();
  EXPECT_EQ(editor.selection_range(), (text::TextRange{0, 3}));
  EXPECT_GT(editor.generation(), generation);
}

TEST(TextEditor, composition_replaces_itself_and_leaves_the_rest_alone) {
  auto editor = editor_with("ab");
  editor.select_byte_range(1, 1);
  editor.set_composition("ka", std::nullopt);
  EXPECT_EQ(editor.text(), "akab");
  EXPECT_EQ(editor.composition(), (text::TextRange{1, 3}));
  EXPECT_EQ(editor.text_without_composition(), "ab");
  EXPECT_FALSE(editor.caret_visible());
  EXPECT_EQ(editor.focus().index, 1u);

  editor.set_composition("\xE3\x81\x8B", text::TextRange{3, 3});  // か, caret after it
  EXPECT_EQ(editor.text(),
            "a\xE3\x81\x8B"
            "b");
  EXPECT_EQ(editor.composition(), (text::TextRange{1, 4}));
  EXPECT_TRUE(editor.caret_visible());
  EXPECT_EQ(editor.focus().index, 4u);

  editor.clear_composition();
  EXPECT_EQ(editor.text(), "ab");
  EXPECT_FALSE(editor.composition());
  EXPECT_EQ(editor.focus().index, 1u);

  editor.set_composition("x", std::nullopt);
  editor.insert_or_replace_selection("\xE6\xBC\xA2");  // committed text takes the composition's place
  EXPECT_EQ(editor.text(),
            "a\xE6\xBC\xA2"
            "b");
  EXPECT_FALSE(editor.composition());
  EXPECT_EQ(editor.focus().index, 4u);
}

TEST(TextEditor, settings_are_kept_for_the_layout) {
  TextEditor editor(18.0f);
  EXPECT_FLOAT_EQ(editor.default_style().size, 18.0f);
  editor.set_width(0.0f);
  EXPECT_FALSE(editor.width());
  editor.set_width(120.0f);
  EXPECT_EQ(editor.width(), 120.0f);
  editor.set_alignment(text::Alignment::Justify);
  editor.set_default_style(text::FontWeight{700});
  EXPECT_FLOAT_EQ(editor.default_style().weight, 700.0f);
  EXPECT_TRUE(editor.layout_dirty());
  editor.refresh_layout();
  EXPECT_FALSE(editor.layout_dirty());
  editor.select_all();
  EXPECT_FALSE(editor.layout_dirty());
  editor.insert_or_replace_selection("x");
  EXPECT_TRUE(editor.layout_dirty());
}

render::TextContext& context() {
  static render::TextContext shared = render::new_text_context();
  return shared;
}

render::ParagraphLayout laid_out(std::string content) {
  core::TextElement element;
  element.content = std::move(content);
  element.font_family = "DejaVu Sans";
  element.font_size = 20.0f;
  return std::move(render::layout_text_element(element, 0.0, context()).paragraphs.front());
}

TEST(TextEditorQueries, words_around_offsets) {
  const auto paragraph = laid_out("Hello, big world");
  struct Case {
    std::size_t offset;
    text::TextRange word;
  };
  for (const Case c : {Case{0, {0, 5}}, Case{3, {0, 5}}, Case{5, {5, 6}}, Case{6, {6, 7}}, Case{8, {7, 10}},
                       Case{15, {11, 16}}, Case{16, {16, 16}}}) {
    EXPECT_EQ(word_around(paragraph, c.offset), c.word) << c.offset;
  }
}

// "ab " then Hebrew alef bet, drawn bet then alef.
TEST(TextEditorQueries, clusters_beside_a_caret_follow_the_drawing) {
  const auto paragraph = laid_out("ab \xD7\x90\xD7\x91");
  struct Case {
    Cursor cursor;
    std::optional<text::TextRange> left;
    std::optional<text::TextRange> right;
  };
  const Case cases[] = {
      {{0, Affinity::Downstream}, std::nullopt, text::TextRange{0, 1}},
      {{1, Affinity::Downstream}, text::TextRange{0, 1}, text::TextRange{1, 2}},
      {{5, Affinity::Downstream}, text::TextRange{5, 7}, text::TextRange{3, 5}},
      {{3, Affinity::Downstream}, text::TextRange{3, 5}, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto beside = visual_clusters_beside(paragraph, c.cursor);
    EXPECT_EQ(beside.left ? std::optional(beside.left->cluster.range) : std::nullopt, c.left) << c.cursor.index;
    EXPECT_EQ(beside.right ? std::optional(beside.right->cluster.range) : std::nullopt, c.right) << c.cursor.index;
  }
}

}  // namespace
}  // namespace lumivale::editor
