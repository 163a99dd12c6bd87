// Untagged unions, enums and flattened tags read from the three sources, with
// the conventions of union_reader_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader_support.hpp"

namespace test_records {
namespace {

TEST(UnionReader, untagged) {
  run(&outcome<ColorRef>, {
                              {R"({"r":1,"g":2,"b":3,"a":4})", R"(= {"r":1,"g":2,"b":3,"a":4})"},
                              {R"([1,2,3,4])", R"(= {"r":1,"g":2,"b":3,"a":4})"},
                              {R"("accent")", R"(= "accent")"},
                              {R"({"role":"accent","b":[1,1.0]})", R"(= {"b":[1,1.0],"role":"accent"})"},
                              {R"([1,2,3,4,5])", R"(= [1,2,3,4,5])"},
                          });
  run(&outcome<SlotValue>, {
                               {R"("x")", R"(= "x")"},
                               {R"([])", R"(= [])"},
                               {R"(["a","b"])", R"(= ["a","b"])"},
                               {R"([{"k":"v"}])", R"(= [{"k":"v"}])"},
                               {"5", "data did not match any variant of untagged enum SlotValue"},
                               {R"(["a",1])", "data did not match any variant of untagged enum SlotValue"},
                               {R"(["a",)", "EOF while parsing a value at line 1 column 5", kSameAsText, kSameAsText},
                           });
}

// An alternative that keeps a tree is first only tried, without the tree, and
// read again once it reads; a nested one leaves that to the outer union.
TEST(UnionReader, untagged_keeping_trees) {
  run(&outcome<Change>,
      {
          {R"({"key":"a","value":[1,{"b":2.0}]})", R"(= {"key":"a","value":[1,{"b":2.0}]})"},
          {R"({"key":"a"})", R"(= {"key":"a"})"},
          {R"({"value":null,"key":"a"})", R"(= {"key":"a","value":null})"},
          {R"({"key":"a","value":1,"x":0})", "data did not match any variant of untagged enum Change"},
      });
  run(&outcome<Bound>,
      {
          {R"({"id":"t","changes":[{"key":"a","value":{"c":[3]}},{"key":"b"},{"key":"c","value":"v"}]})",
           R"(= {"id":"t","changes":[{"key":"a","value":{"c":[3]}},{"key":"b"},{"key":"c","value":"v"}]})"},
          {R"({"id":"t","changes":[{"key":"a","value":{"c":[3]}},{"key":"b","x":1}]})",
           R"(= {"changes":[{"key":"a","value":{"c":[3]}},{"key":"b","x":1}],"id":"t"})"},
          {R"([1,{"id":"t"}])", R"(= [1,{"id":"t"}])"},
      });
}

TEST(UnionReader, unit_enums_and_open_enums) {
  run(&outcome<Job>,
      {
          {R"({"kind":"website"})", R"(= {"kind":"website","shape":"fill"})"},
          {R"({"kind":"Website"})",
           "unknown variant `Website`, expected `presentation` or `website` at line 1 column 17"},
          {R"({"kind":"website","shape":"hexagon"})", R"(= {"kind":"website","shape":"hexagon"})"},
          {R"({"kind":"website","shape":{"contain":null}})", R"(= {"kind":"website","shape":"contain"})"},
          {R"({"kind":"website","shape":{"hexagon":null}})",
           "unknown variant `hexagon`, expected one of `fill`, `cover`, `contain` at line 1 column 36"},
          {R"({"kind":0})", "expected value at line 1 column 9", "invalid type: integer `0`, expected string or map",
           "invalid type: integer `0`, expected string or map"},
      });
}

// `level` beside the marker's tag and fields in one object.
TEST(UnionReader, flattened_tag) {
  run(&outcome<TextList>,
      {
          {R"({"level":2,"kind":"number","scheme":"roman","start":3})",
           R"(= {"level":2,"kind":"number","scheme":"roman","start":3})"},
          {R"({"scheme":"alpha","kind":"number"})", R"(= {"level":0,"kind":"number","scheme":"alpha","start":1})"},
          {R"({"kind":"bullet","glyph":"•","level":12})", R"(= {"level":8,"kind":"bullet","glyph":"•"})"},
          {R"({"level":1})", "missing field `kind` at line 1 column 11"},
          {R"({"kind":1,"glyph":"x"})", "missing field `scheme` at line 1 column 22"},
          {R"({"kind":"bullet","glyph":"a","kind":"bullet"})", "duplicate field `kind` at line 1 column 45",
           R"(= {"level":0,"kind":"bullet","glyph":"a"})"},
          {R"({"level":1,"level":2,"kind":"bullet","glyph":"x"})", "duplicate field `level` at line 1 column 18",
           R"(= {"level":2,"kind":"bullet","glyph":"x"})"},
          {R"([1,"bullet"])", "invalid type: sequence, expected struct TextList at line 1 column 0"},
      });
  auto list = lumivale::json::from_text<TextList>(R"({"kind":"bullet","glyph":"-","level":1})");
  ASSERT_TRUE(list);
  EXPECT_EQ(lumivale::json::print(lumivale::json::to_value(*list)), R"({"glyph":"-","kind":"bullet","level":1})");
}

}  // namespace
}  // namespace test_records
