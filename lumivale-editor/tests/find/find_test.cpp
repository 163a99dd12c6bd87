#include "lumivale/editor/find/find.hpp"

#include <gtest/gtest.h>

#include "../session/editor_support.hpp"
#include "find_support.hpp"

namespace lumivale::editor {

// Readable failures: slide, location and range.
void PrintTo(const FindMatch& m, std::ostream* os) {
  *os << "{slide " << m.slide_index << ", location " << m.location.index() << ", " << m.start << ".." << m.end << "}";
}

namespace {

using testing::element_id;
using testing::run;
using testing::slide_id;

TEST(FindInText, edge_cases) {
  struct Case {
    const char* name;
    std::string_view text;
    std::string_view query;
    bool match_case;
    std::vector<ByteRange> expected;
  };
  const Case cases[] = {
      {"empty query", "abc", "", false, {}},
      {"empty text", "", "a", true, {}},
      {"matches do not overlap", "aaaa", "aa", true, {{0, 2}, {2, 4}}},
      {"the rest is too short", "aaa", "aa", true, {{0, 2}}},
      {"case counts", "Strasse", "STRASSE", true, {}},
      {"case does not count", "Strasse", "STRASSE", false, {{0, 7}}},
      {"a lone dotted capital I lowers to i and a dot", "\xC4\xB0", "i", false, {{0, 2}}},
      {"but not with match case", "\xC4\xB0", "i", true, {}},
      {"a match inside an expansion covers the character, the next starts after it",
       "\xC4\xB0\xC4\xB0",
       "i",
       false,
       {{0, 2}, {2, 4}}},
      {"the dot of the expansion is passed over once matched", "\xC4\xB0\xCC\x87", "\xCC\x87", false, {{0, 2}, {2, 4}}},
      {"offsets count in the text, not its lowered copy", "\xC4\xB0x X", "x", false, {{2, 3}, {4, 5}}},
      {"final and medial sigma lower alike", "\xCE\xA3\xCE\xBF\xCF\x82", "\xCF\x83", false, {{0, 2}}},
      {"ill-formed bytes stay themselves",
       "a\xFF"
       "A",
       "a",
       false,
       {{0, 1}, {2, 3}}},
  };
  for (const Case& c : cases) EXPECT_EQ(find_in_text(c.text, c.query, c.match_case), c.expected) << c.name;
}

core::Element text_element(std::uint64_t n, std::vector<core::TextRun> runs, std::string content = {}) {
  core::Element element = testing::icon(n);
  element.kind = core::TextElement{.content = std::move(content), .runs = std::move(runs)};
  return element;
}

core::Element table_element(std::uint64_t n, std::vector<std::vector<core::Cell>> rows) {
  core::Element element = testing::icon(n);
  core::TableElement table;
  table.rows = std::move(rows);
  element.kind = std::move(table);
  return element;
}

TEST(FindMatches, slides_then_elements_cells_and_notes) {
  core::Cell covered{.text = "a"};
  covered.covered = true;
  core::Slide first =
      testing::free_slide(1, {table_element(2, {{{.text = "xa"}, covered}, {{.text = "A"}, {.text = "b"}}}),
                              text_element(1, {{.text = "Ab"}, {.text = "c a"}}, "ignored a"), testing::icon(3)});
  first.notes = "a";
  core::Slide second = testing::free_slide(2, {text_element(4, {}, "nothing here")});
  core::Slide third = testing::free_slide(3, {text_element(5, {}, "A")});
  const core::Deck deck = testing::deck_of({first, second, third});

  using match_location::Notes;
  using match_location::TableCell;
  using match_location::Text;
  const std::vector<FindMatch> expected = {
      {0, slide_id(1), TableCell{element_id(2), 0, 0}, 1, 2},
      {0, slide_id(1), TableCell{element_id(2), 1, 0}, 0, 1},
      {0, slide_id(1), Text{element_id(1)}, 0, 1},
      {0, slide_id(1), Text{element_id(1)}, 4, 5},
      {0, slide_id(1), Notes{}, 0, 1},
      {2, slide_id(3), Text{element_id(5)}, 0, 1},
  };
  EXPECT_EQ(find_matches(deck, "a", false), expected);
  EXPECT_EQ(find_matches(deck, "A", true).size(), 3u);
  EXPECT_TRUE(find_matches(deck, "", false).empty());
}

TEST(Splicing, runs_keep_their_styles_and_emptied_runs_go) {
  struct Case {
    const char* name;
    std::vector<core::TextRun> runs;
    std::size_t start, end;
    const char* replacement;
    std::vector<core::TextRun> expected;
  };
  const Case cases[] = {
      {"a span over bold and plain takes bold",
       {run("Hello ", true), run("World")},
       4,
       8,
       "X",
       {run("HellX", true), run("rld")}},
      {"a run emptied in the middle goes",
       {run("ab", true), run("cd"), run("ef")},
       1,
       4,
       "X",
       {run("aX", true), run("ef")}},
      {"the replacement goes to the first run touched even when it empties",
       {run("ab", true), run("cd")},
       0,
       3,
       "X",
       {run("X", true), run("d")}},
      {"a whole single run replaced by nothing stays, empty", {run("Hi", true)}, 0, 2, "", {run("", true)}},
      {"every run emptied: one empty run in the first one's style",
       {run("ab", true), run("c")},
       0,
       3,
       "",
       {run("", true)}},
      {"no runs", {}, 0, 0, "X", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(replace_range_in_runs(c.runs, c.start, c.end, c.replacement), c.expected) << c.name;
  }
}

TEST(Splicing, texts_and_pieces) {
  EXPECT_EQ(splice_text("Hello World", 6, 11, "There"), "Hello There");
  EXPECT_EQ(splice_text("abc", 1, 1, "X"), "aXbc");
  EXPECT_EQ(splice_text("abc", 2, 10, ""), "ab") << "an end past the text stops at it";

  std::vector<std::string> pieces = {"Hello", " ", "World"};
  replace_range_in_pieces(pieces, 3, 8, "p, w");
  EXPECT_EQ(pieces, (std::vector<std::string>{"Help, w", "", "rld"})) << "pieces become empty but stay";
}

}  // namespace
}  // namespace lumivale::editor
