#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "lumivale/json/writer.hpp"
#include "test_records.hpp"

namespace lumivale::json {
namespace {

using namespace test_records;

TEST(Writer, string_escaping) {
  struct Case {
    std::string text;
    const char* json;
  };
  const Case cases[] = {
      {"a/b\tc", R"("a/b\tc")"},
      {"\t\"é", R"("\t\"é")"},
      {"\\", R"("\\")"},
      {"\b\f\n\r", R"("\b\f\n\r")"},
      {std::string("\0\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
      {"\xE2\x80\xA8 \xF0\x9F\x98\x80", "\"\xE2\x80\xA8 \xF0\x9F\x98\x80\""},
      {"a long text without anything to escape in it at all",
       "\"a long text without anything to escape in it at all\""},
      {"", "\"\""},
  };
  for (const Case& c : cases) {
    std::string out;
    append_json_string(out, c.text);
    EXPECT_EQ(out, c.json);
    // And it reads back to the same text.
    auto back = parse(out);
    ASSERT_TRUE(back) << out;
    EXPECT_EQ(back->as_string(), c.text);
  }
}

TEST(Writer, pretty_layout) {
  auto v = parse(R"({"b":[],"a":1,"c":{},"d":[{"x":null},[true,"s"]]})");
  ASSERT_TRUE(v);
  EXPECT_EQ(print(*v, Layout::Pretty),
            "{\n"
            "  \"a\": 1,\n"
            "  \"b\": [],\n"
            "  \"c\": {},\n"
            "  \"d\": [\n"
            "    {\n"
            "      \"x\": null\n"
            "    },\n"
            "    [\n"
            "      true,\n"
            "      \"s\"\n"
            "    ]\n"
            "  ]\n"
            "}");
  EXPECT_EQ(print(*v), R"({"a":1,"b":[],"c":{},"d":[{"x":null},[true,"s"]]})");
  EXPECT_EQ(print(Value(), Layout::Pretty), "null");
  EXPECT_EQ(print(Value(Value::Array{}), Layout::Pretty), "[]");
}

TEST(Writer, record_printings_declaration_order_text_sorted_value) {
  Written w;
  w.present = 1;
  w.list = {1};
  w.flag = true;
  w.scale = 2;
  w.hidden = 5;
  EXPECT_EQ(to_text(w), R"({"always":null,"present":1,"null_absent":null,"list":[1],"flag":true,"scale":2.0})");
  EXPECT_EQ(print(to_value(w)), R"({"always":null,"flag":true,"list":[1],"null_absent":null,"present":1,"scale":2.0})");
  EXPECT_EQ(to_text(Written{}), R"({"always":null,"null_absent":null})");
  EXPECT_EQ(to_text(w, Layout::Pretty),
            "{\n  \"always\": null,\n  \"present\": 1,\n  \"null_absent\": null,\n  \"list\": [\n    1\n  ],\n"
            "  \"flag\": true,\n  \"scale\": 2.0\n}");

  BackgroundImage image{"a.png", Fit::Contain, 0.3f, Color{1, 2, 3, 4}};
  EXPECT_EQ(to_text(image), R"({"asset":"a.png","fit":"contain","opacity":0.3,"overlay":{"r":1,"g":2,"b":3,"a":4}})");
  EXPECT_EQ(print(to_value(image)),
            R"({"asset":"a.png","fit":"contain","opacity":0.30000001192092896,"overlay":{"a":4,"b":3,"g":2,"r":1}})");

  Pair pair{1, 0};
  EXPECT_EQ(to_text(pair, Layout::Pretty), "{\n  \"a\": 1,\n  \"b\": 0\n}");
}

TEST(Writer, union_printings_tag_first_in_text_sorted_in_value) {
  GradientKind radial = Radial{0.5, 0.25, 1};
  EXPECT_EQ(to_text(radial), R"({"type":"radial","cx":0.5,"cy":0.25,"radius":1.0})");
  EXPECT_EQ(print(to_value(radial)), R"({"cx":0.5,"cy":0.25,"radius":1.0,"type":"radial"})");
  ElementKind text = TextElement{"hi"};
  EXPECT_EQ(print(to_value(text)), R"({"text":"hi","type":"text"})");
  EXPECT_EQ(to_text(LineSpacing(Auto{})), R"("auto")");
  EXPECT_EQ(to_text(LineSpacing(1.5)), R"({"points":1.5})");
  EXPECT_EQ(to_text(ConflictValue(std::string("Inter"))), R"({"type":"font_family","value":"Inter"})");
  EXPECT_EQ(to_text(RecipeInput(Omit{})), R"({"action":"omit"})");
  EXPECT_EQ(to_text(ColorRef(std::string("accent"))), R"("accent")");
  EXPECT_EQ(print(to_value(PathCommand(Close{}))), R"({"op":"close"})");
}

TEST(Writer, non_finite_floats_are_null) {
  Size size{std::nan(""), INFINITY};
  EXPECT_EQ(to_text(size), R"({"w":null,"h":null})");
  EXPECT_EQ(print(to_value(size)), R"({"h":null,"w":null})");
}

// What a reader reads, the writer writes back, and the two printings read the same.
TEST(Writer, round_trip_through_both_printings) {
  const char* inputs[] = {
      R"({"asset":"a\"b\\c\u0001","fit":"fill","opacity":0.1,"overlay":[0,128,255,7]})",
      R"({"asset":"é€😀","opacity":1e-7})",
  };
  for (const char* input : inputs) {
    auto image = from_text<BackgroundImage>(input);
    ASSERT_TRUE(image) << image.error().display();
    std::string text = to_text(*image);
    auto again = from_text<BackgroundImage>(text);
    ASSERT_TRUE(again) << text;
    EXPECT_EQ(to_text(*again), text);
    auto from_tree = from_value<BackgroundImage>(to_value(*image));
    ASSERT_TRUE(from_tree);
    EXPECT_EQ(to_text(*from_tree), text);
    auto from_pretty = from_text<BackgroundImage>(to_text(*image, Layout::Pretty));
    ASSERT_TRUE(from_pretty);
    EXPECT_EQ(to_text(*from_pretty), text);
  }
}

TEST(Writer, quoted_texts_in_messages) {
  EXPECT_EQ(quote_for_message("a\"b\\c"), R"("a\"b\\c")");
  EXPECT_EQ(quote_for_message(std::string("\t\r\n\0\x01\x7f", 6)), R"("\t\r\n\0\u{1}\u{7f}")");
  EXPECT_EQ(quote_for_message("é'x"), "\"é'x\"");
  EXPECT_EQ(quote_for_message("e\xCC\x81"), R"("e\u{301}")");  // a combining mark
  EXPECT_EQ(quote_for_message("a\xC2\xA0"
                              "b"),
            R"("a\u{a0}b")");                                     // a space other than U+0020
  EXPECT_EQ(quote_for_message("\xE2\x80\xA8"), R"("\u{2028}")");  // line separator
  EXPECT_EQ(quote_for_message("\xEF\xBB\xBF"), R"("\u{feff}")");  // a format character
  EXPECT_EQ(quote_for_message("\xF0\x9F\x98\x80 \xE4\xB8\xAD"), "\"\xF0\x9F\x98\x80 \xE4\xB8\xAD\"");
  EXPECT_EQ(describe(Unexpected::of_string("t\"x")), R"(string "t\"x")");
}

}  // namespace
}  // namespace lumivale::json

namespace lumivale::json {
namespace {

TEST(Messages, name_lists_and_variant_names) {
  constexpr std::string_view one[] = {"a"};
  constexpr std::string_view two[] = {"a", "b"};
  constexpr std::string_view three[] = {"a", "b", "c"};
  EXPECT_EQ(msg::unknown_variant("x", one).message, "unknown variant `x`, expected `a`");
  EXPECT_EQ(msg::unknown_variant("x", two).message, "unknown variant `x`, expected `a` or `b`");
  EXPECT_EQ(msg::unknown_field("x", three).message, "unknown field `x`, expected one of `a`, `b`, `c`");
  EXPECT_EQ(msg::unknown_variant("x", {}).message, "unknown variant `x`, there are no variants");
  EXPECT_EQ(msg::expected_struct_elements("PathData", {}, 1), "struct PathData with 1 element");
  EXPECT_EQ(msg::expected_in_sequence(1), "1 element in sequence");
  EXPECT_EQ(msg::value_missing().message, "value is missing");
  EXPECT_EQ(msg::fewer_elements_in_map(3).message, "invalid length 3, expected fewer elements in map");
  Error placed = msg::missing_field("a");
  placed.line = 2;
  placed.column = 5;
  EXPECT_EQ(placed.display(), "missing field `a` at line 2 column 5");
  EXPECT_EQ(placed.debug(), "MissingField(\"missing field `a` at line 2 column 5\")");
}

}  // namespace
}  // namespace lumivale::json
