// Tagged unions read from the three sources, with the conventions of
// record_reader_test.cpp: the value tree and buffered content give the text's
// outcome without its position unless a row says otherwise. A tagged union
// reads its variant from buffered content, so an error inside the variant has
// no position of its own; it gets one only when it leaves an enclosing read of
// text (see the Fill rows).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader_support.hpp"

namespace test_records {
namespace {

TEST(UnionReader, internally_tagged) {
  const std::string radial = R"(= {"type":"radial","cx":0.5,"cy":0.5,"radius":1.0})";
  run(&outcome<GradientKind>,
      {
          {R"({"type":"radial","cx":0.5,"cy":0.5,"radius":1})", radial},
          {R"({"cx":0.5,"cy":0.5,"radius":1,"type":"radial"})", radial},
          {R"(["radial",0.5,0.5,1])", radial},
          {R"({"angle":90,"type":"linear","extra":[1]})", R"(= {"type":"linear","angle":90.0})"},
          {R"(["radial",0.5,0.5])", "invalid length 2, expected struct variant GradientKind::Radial with 3 elements"},
          {R"(["radial",0.5,0.5,1,0])", "invalid length 4, expected 3 elements in sequence"},
          {R"({"type":"linear","angle":"x"})", R"(invalid type: string "x", expected f64)"},
          {R"({"cx":1})", "missing field `type` at line 1 column 8"},
          {R"([])", "missing field `type` at line 1 column 2"},
          {R"({"type":"Linear"})", "unknown variant `Linear`, expected `linear` or `radial` at line 1 column 16"},
          {R"({"type":null})", "invalid type: null, expected variant identifier at line 1 column 12"},
          // An index names a variant only inside buffered content.
          {R"({"type":1,"cx":0.5,"cy":0.5,"radius":1})",
           "invalid type: integer `1`, expected variant identifier at line 1 column 9", kLikeText, radial},
          {R"({"type":2})", "invalid type: integer `2`, expected variant identifier at line 1 column 9", kLikeText,
           "invalid value: integer `2`, expected variant index 0 <= i < 2"},
          {R"({"type":"linear","type":"linear"})", "duplicate field `type` at line 1 column 23",
           "missing field `angle`"},
          {R"("radial")",
           R"(invalid type: string "radial", expected internally tagged enum GradientKind at line 1 column 8)"},
          {"null", "invalid type: null, expected internally tagged enum GradientKind at line 1 column 4"},
          {R"({"type":"linear","angle":1,})", "trailing comma at line 1 column 28", kSameAsText, kSameAsText},
      });
  run(&outcome<PathCommand>,
      {
          {R"({"op":"close","x":3})", R"(= {"op":"close"})"},
          {R"(["close"])", R"(= {"op":"close"})"},
          {R"(["close",3])", "invalid length 1, expected 0 elements in sequence"},
          {R"({"op":"close","op":"close"})", "duplicate field `op` at line 1 column 18", R"(= {"op":"close"})"},
          {R"({"x":1})", "missing field `op` at line 1 column 7"},
          {R"(["move_to",1])", "invalid length 1, expected struct variant PathCommand::MoveTo with 2 elements"},
      });
}

// Inside buffered content a nested tag may be an index; read straight from text
// it may not. Errors of a variant get the position of the enclosing text read.
TEST(UnionReader, nested_tags) {
  run(&outcome<ElementKind>,
      {
          {R"({"type":"shape","fill":{"kind":{"type":1,"cx":0.5,"cy":0.5,"radius":1}}})",
           R"(= {"type":"shape","fill":{"kind":{"type":"radial","cx":0.5,"cy":0.5,"radius":1.0}}})"},
          {R"({"type":"shape","fill":{"kind":{"type":2}}})",
           "invalid value: integer `2`, expected variant index 0 <= i < 2"},
          {R"({"type":"text"})", "missing field `text`"},
          {R"({"type":"table"})", "unknown variant `table`, expected `text` or `shape` at line 1 column 15"},
      });
  run(&outcome<Fill>, {
                          {R"({"kind":{"type":1,"cx":0.5,"cy":0.5,"radius":1}})",
                           "invalid type: integer `1`, expected variant identifier at line 1 column 17", kLikeText,
                           R"(= {"kind":{"type":"radial","cx":0.5,"cy":0.5,"radius":1.0}})"},
                          {R"({"kind":{"type":"linear"}})", "missing field `angle` at line 1 column 26"},
                          {R"({"kind":{"type":"linear"} , "x":1})", "missing field `angle` at line 1 column 26"},
                      });
}

TEST(UnionReader, externally_tagged) {
  run(&outcome<LineSpacing>,
      {
          {R"("auto")", R"(= "auto")"},
          {R"({"auto":null})", R"(= "auto")"},
          {R"({"points":12})", R"(= {"points":12.0})"},
          {R"({"proportion":{"value":1.5}})", R"(= {"proportion":{"value":1.5}})"},
          {R"({"proportion":[1.5]})", R"(= {"proportion":{"value":1.5}})"},
          {R"("points")", "invalid type: unit variant, expected newtype variant"},
          {R"("proportion")", "invalid type: unit variant, expected struct variant"},
          {R"({"Points":1})",
           "unknown variant `Points`, expected one of `auto`, `points`, `proportion` at line 1 column 9"},
          {R"({"points":1,"auto":null})", "expected value at line 1 column 11",
           "invalid value: map, expected map with a single key", "invalid value: map, expected map with a single key"},
          {R"({"points":"1"})", R"(invalid type: string "1", expected f64 at line 1 column 13)"},
          {R"({"proportion":{}})", "missing field `value` at line 1 column 16"},
          {"5", "expected value at line 1 column 1", "invalid type: integer `5`, expected string or map",
           "invalid type: integer `5`, expected string or map"},
          {R"({"points":1)", "EOF while parsing an object at line 1 column 11", kSameAsText, kSameAsText},
      });
}

TEST(UnionReader, adjacently_tagged) {
  run(&outcome<ConflictValue>,
      {
          {R"({"type":"metric","value":3})", R"(= {"type":"metric","value":3.0})"},
          {R"({"value":"Inter","type":"font_family"})", R"(= {"type":"font_family","value":"Inter"})"},
          {R"({"type":{"color":null},"value":[255,0,0,255]})",
           R"(= {"type":"color","value":{"r":255,"g":0,"b":0,"a":255}})"},
          {R"({"type":"metric","value":2,"note":"x"})", R"(= {"type":"metric","value":2.0})"},
          {R"(["metric",1.5])", R"(= {"type":"metric","value":1.5})"},
          {R"({"type":"metric","value":"3"})", R"(invalid type: string "3", expected f64 at line 1 column 28)"},
          {R"({"value":"3","type":"metric"})", R"(invalid type: string "3", expected f64 at line 1 column 29)"},
          {R"({"type":{"color":1},"value":[1,2,3,4]})", "invalid type: integer `1`, expected unit at line 1 column 18"},
          {R"({"type":"color"})", "missing field `value` at line 1 column 16"},
          {R"({"value":1})", "missing field `type` at line 1 column 11"},
          {R"({})", "missing field `type` at line 1 column 2"},
          {R"({"type":"bogus","value":"x"})",
           "unknown variant `bogus`, expected one of `color`, `font_family`, `metric` at line 1 column 15"},
          {R"({"type":"metric","type":"metric"})", "duplicate field `type` at line 1 column 23",
           "missing field `value`"},
          {R"(["metric"])",
           "invalid length 1, expected adjacently tagged enum EvidenceConflictValue at line 1 column 10"},
          {R"([])", "invalid length 0, expected adjacently tagged enum EvidenceConflictValue at line 1 column 2"},
          {R"(["metric",1,2])", "trailing characters at line 1 column 13",
           "invalid length 3, expected fewer elements in array", "invalid length 3, expected 2 elements in sequence"},
          {R"([{"metric":null},1])", "invalid type: map, expected variant identifier at line 1 column 1"},
          {"5", "invalid type: integer `5`, expected adjacently tagged enum EvidenceConflictValue at line 1 column 1"},
      });
  run(&outcome<RecipeInput>,
      {
          {R"({"action":"set","value":"x"})", R"(= {"action":"set","value":"x"})"},
          {R"({"value":"x","action":"set"})", R"(= {"action":"set","value":"x"})"},
          {R"({"action":"omit"})", R"(= {"action":"omit"})"},
          {R"({"action":"omit","value":null})", R"(= {"action":"omit"})"},
          {R"({"value":null,"action":"omit"})", R"(= {"action":"omit"})"},
          {R"({"action":{"omit":null}})", R"(= {"action":"omit"})"},
          {R"({"action":"omit","value":""})",
           R"(invalid type: string "", expected unit variant RecipeInput::Omit at line 1 column 27)"},
          {R"({"action":"set"})", "missing field `value` at line 1 column 16"},
          {R"({"value":1})", "missing field `action` at line 1 column 11"},
          {R"({"action":"set","value":"a","note":1})",
           R"(invalid value: string "note", expected "action" or "value" at line 1 column 34)"},
          {R"({"note":1})", R"(invalid value: string "note", expected "action" or "value" at line 1 column 7)"},
          {R"({"action":"set","value":"a","value":"b"})", "duplicate field `value` at line 1 column 35",
           R"(= {"action":"set","value":"b"})"},
          {R"({"action":"Set","value":"a"})", "unknown variant `Set`, expected `set` or `omit` at line 1 column 15"},
          {R"({"action":1})", "expected value at line 1 column 11", "invalid type: integer `1`, expected string or map",
           "invalid type: integer `1`, expected string or map"},
          {R"(["set",["x","y"]])", R"(= {"action":"set","value":["x","y"]})"},
          {R"(["set",[]])", R"(= {"action":"set","value":[]})"},
          {R"(["set",[{"k":"v"}]])", R"(= {"action":"set","value":[{"k":"v"}]})"},
          {R"(["omit",null])", R"(= {"action":"omit"})"},
          {R"(["omit"])", "invalid length 1, expected adjacently tagged enum RecipeInput at line 1 column 8"},
          {R"(["omit",null,3])", "trailing characters at line 1 column 14",
           "invalid length 3, expected fewer elements in array", "invalid length 3, expected 2 elements in sequence"},
          {R"([{"omit":null},null])", "invalid type: map, expected variant identifier at line 1 column 1"},
          {R"(["set",5])", "data did not match any variant of untagged enum SlotValue at line 1 column 9"},
          {R"({"action":"set","value":5})",
           "data did not match any variant of untagged enum SlotValue at line 1 column 26"},
      });
}

}  // namespace
}  // namespace test_records
