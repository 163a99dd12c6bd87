// Record reading from the three sources. Each row gives the input and what
// reading it gives from JSON text; the value tree and buffered content give the
// same without the position, unless the row says otherwise (`kSameAsText` for
// malformed text, which fails while parsing for every source).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader_support.hpp"

namespace test_records {
namespace {

TEST(RecordReader, object_and_array_forms) {
  run(&outcome<Pair>,
      {
          {R"({"b":1,"a":2})", R"(= {"a":2,"b":1})"},
          {" \n{ \"a\" : 1 ,\t\"b\":2 }\r\n ", R"(= {"a":1,"b":2})"},
          {R"([1,2])", R"(= {"a":1,"b":2})"},
          {R"({"\u0061":1,"b":2})", R"(= {"a":1,"b":2})"},
          {R"({"a":1})", "missing field `b` at line 1 column 7"},
          {R"({"A":1,"b":2})", "missing field `a` at line 1 column 13"},
          {R"({})", "missing field `a` at line 1 column 2"},
          {R"({"a":1,"a":2,"b":3})", "duplicate field `a` at line 1 column 10", R"(= {"a":2,"b":3})"},
          {R"({"a" : 1 , "a" : 2})", "duplicate field `a` at line 1 column 15", "missing field `b`"},
          {R"([1])", "invalid length 1, expected struct Pair with 2 elements at line 1 column 3"},
          {R"([])", "invalid length 0, expected struct Pair with 2 elements at line 1 column 2"},
          {R"([1,2,3])", "trailing characters at line 1 column 6", "invalid length 3, expected fewer elements in array",
           "invalid length 3, expected 2 elements in sequence"},
          {R"([1,2,])", "trailing comma at line 1 column 6", kSameAsText, kSameAsText},
          {R"([1 2])", "expected `,` or `]` at line 1 column 4", kSameAsText, kSameAsText},
          {R"({"a":1,"b":2,})", "trailing comma at line 1 column 14", kSameAsText, kSameAsText},
          {R"({"a":1 "b":2})", "expected `,` or `}` at line 1 column 8", kSameAsText, kSameAsText},
          {R"({"a":1,"b"})", "expected `:` at line 1 column 11", kSameAsText, kSameAsText},
          {R"({"a":1,"b":2} x)", "trailing characters at line 1 column 15", kSameAsText, kSameAsText},
          {R"({"a":1,2:2})", "key must be a string at line 1 column 8", kSameAsText, kSameAsText},
          {"", "EOF while parsing a value at line 1 column 0", kSameAsText, kSameAsText},
          {"5", "invalid type: integer `5`, expected struct Pair at line 1 column 1"},
          {"null", "invalid type: null, expected struct Pair at line 1 column 4"},
          {R"("x\"y")", R"(invalid type: string "x\"y", expected struct Pair at line 1 column 6)"},
          {"nul", "EOF while parsing a value at line 1 column 3", kSameAsText, kSameAsText},
          {R"({"a":"1","b":1})", R"(invalid type: string "1", expected u32 at line 1 column 8)"},
          {R"({"a":[1],"b":1})", "invalid type: sequence, expected u32 at line 1 column 5"},
          {R"({"a":null,"b":1})", "invalid type: null, expected u32 at line 1 column 9"},
          // A bad value is reported before a missing field; of two bad values the
          // first met: document order, or key order from a tree.
          {R"({"a":-1})", "invalid value: integer `-1`, expected u32 at line 1 column 7"},
          {R"({"b":-2,"a":-1})", "invalid value: integer `-2`, expected u32 at line 1 column 7",
           "invalid value: integer `-1`, expected u32"},
          {"{\n  \"a\": 1,\n  \"b\": true\n}", "invalid type: boolean `true`, expected u32 at line 3 column 11"},
      });
}

TEST(RecordReader, undeclared_keys_skipped_or_refused) {
  run(&outcome<Pair>, {
                          {R"({"a":1,"x":[[1]],"b":2,"x":{"y":null}})", R"(= {"a":1,"b":2})"},
                          {R"({"a":1,"b":2,"x":[1,}})", "expected value at line 1 column 21", kSameAsText, kSameAsText},
                      });
  run(&outcome<StrictPair>,
      {
          {R"({"a":1,"b":2,"x":[[1]]})", "unknown field `x`, expected `a` or `b` at line 1 column 16"},
          {R"({"a":1,"b":2,"x" :1})", "unknown field `x`, expected `a` or `b` at line 1 column 17"},
          {R"({"b":1,"a":2})", R"(= {"a":2,"b":1})"},
      });
  run(&outcome<StrictEmpty>, {{R"({"x":1})", "unknown field `x`, there are no fields at line 1 column 4"}});
  run(&outcome<Empty>,
      {
          {"{}  \n ", "= {}"},
          {"[]", "= {}"},
          {"[1]", "trailing characters at line 1 column 2", "invalid length 1, expected fewer elements in array",
           "invalid length 1, expected 0 elements in sequence"},
          {"{}x", "trailing characters at line 1 column 3", kSameAsText, kSameAsText},
      });
}

TEST(RecordReader, array_form_defaults_fill_the_end) {
  run(&outcome<Defaulted>,
      {
          {R"({"a":1,"b":2})", R"(= {"a":1,"c":7,"b":2})"},
          {R"([1])", "invalid length 2, expected struct Defaulted with 3 elements at line 1 column 3"},
          {R"([1,2])", "invalid length 2, expected struct Defaulted with 3 elements at line 1 column 5"},
          {R"([1,2,3])", R"(= {"a":1,"c":2,"b":3})"},
      });
  run(&outcome<DataGroup>,
      {
          {R"({"direct":["b","a","b"]})", R"(= {"direct":["a","b"],"prefix":null})"},
          {R"([["x"]])", "invalid length 1, expected struct DataGroup with 2 elements at line 1 column 7"},
          {R"([["x"],null])", R"(= {"direct":["x"],"prefix":null})"},
          {R"({"direct":[],"prefix":"p"})", R"(= {"direct":[],"prefix":"p"})"},
          {R"({"direct":"x"})", R"(invalid type: string "x", expected a sequence at line 1 column 13)"},
      });
  run(&outcome<Group>,
      {
          {R"({"generation":"g","scope":{"prefix":null}})", "missing field `direct` at line 1 column 41"},
          {R"({"generation":"g","scope":[["a"],"p"],"extra":true})",
           R"(= {"generation":"g","scope":{"direct":["a"],"prefix":"p"}})"},
      });
}

TEST(RecordReader, presences) {
  run(&outcome<Presences>,
      {
          {R"({"required":"r","array_default":1})",
           R"(= {"required":"r","optional":null,"may_end":null,"defaulted":5,"from_function":9,"array_default":1})"},
          {R"({"required":"r"})", "missing field `array_default` at line 1 column 16"},
          {R"(["r"])", "invalid length 1, expected struct Presences with 6 elements at line 1 column 5"},
          {R"(["r",null])",
           R"(= {"required":"r","optional":null,"may_end":null,"defaulted":5,"from_function":9,"array_default":3})"},
          {R"(["r","o","m",1,2,4])",
           R"(= {"required":"r","optional":"o","may_end":"m","defaulted":1,"from_function":2,"array_default":4})"},
          // `skipped` has no key: given, it is an undeclared key.
          {R"({"required":"r","array_default":1,"skipped":5,"optional":null})",
           R"(= {"required":"r","optional":null,"may_end":null,"defaulted":5,"from_function":9,"array_default":1})"},
          {R"({"required":null})", "invalid type: null, expected a string at line 1 column 16"},
          {R"({"required":"r","array_default":1,"defaulted":null})",
           "invalid type: null, expected u32 at line 1 column 50"},
          {R"({"required":"r","array_default":1,"optional":5})",
           "invalid type: integer `5`, expected a string at line 1 column 46"},
      });
  auto skipped = lumivale::json::from_text<Presences>(R"({"required":"r","array_default":1,"skipped":5})");
  ASSERT_TRUE(skipped);
  EXPECT_EQ(skipped->skipped, 42u);  // keeps its constructed value
}

TEST(RecordReader, background_image) {
  run(&outcome<BackgroundImage>,
      {
          {R"({"asset":"a.png"})", R"(= {"asset":"a.png","fit":"cover"})"},
          {R"(["a.png"])", R"(= {"asset":"a.png","fit":"cover"})"},
          {R"(["a.png","contain"])", R"(= {"asset":"a.png","fit":"contain"})"},
          {R"({"asset":"a","fit":{"cover":null}})", R"(= {"asset":"a","fit":"cover"})"},
          {R"({"asset":"a","opacity":1})", R"(= {"asset":"a","fit":"cover"})"},
          {R"({"asset":"a","opacity":0.3,"overlay":[1,2,3,4]})",
           R"(= {"asset":"a","fit":"cover","opacity":0.3,"overlay":{"r":1,"g":2,"b":3,"a":4}})"},
          {R"({"asset":"a","overlay":null})", R"(= {"asset":"a","fit":"cover"})"},
          {R"({})", "missing field `asset` at line 1 column 2"},
          {R"({"asset":"a","asset":"b"})", "duplicate field `asset` at line 1 column 20",
           R"(= {"asset":"b","fit":"cover"})"},
          {R"({"asset":"a","fit":"stretch"})",
           "unknown variant `stretch`, expected one of `fill`, `cover`, `contain` at line 1 column 28"},
          {R"({"asset":"a","opacity":"1"})", R"(invalid type: string "1", expected f32 at line 1 column 26)"},
          {R"(["a","cover",1,null,5])", "trailing characters at line 1 column 21",
           "invalid length 5, expected fewer elements in array", "invalid length 5, expected 4 elements in sequence"},
          {R"(["a",])", "trailing comma at line 1 column 6", kSameAsText, kSameAsText},
          {R"({"asset":"a","overlay":"#fff"})",
           R"(invalid type: string "#fff", expected struct Color at line 1 column 29)"},
          {R"({"asset":"a","overlay":{"r":1,"g":2,"b":3}})", "missing field `a` at line 1 column 42"},
          {R"({"asset":"a","overlay":[1,2,3,4,5]})", "trailing characters at line 1 column 33",
           "invalid length 5, expected fewer elements in array", "invalid length 5, expected 4 elements in sequence"},
          {R"({"asset":"a","overlay":[256,0,0,0]})", "invalid value: integer `256`, expected u8 at line 1 column 27"},
          {R"({"asset":"a","overlay":[1.5,0,0,0]})",
           "invalid type: floating point `1.5`, expected u8 at line 1 column 27"},
          // A unit enum: a spelling, or an object whose one key is a spelling and
          // whose value is null ({} too from buffered content).
          {R"({"asset":"a","fit":{"cover":1}})", "invalid type: integer `1`, expected unit at line 1 column 29"},
          {R"({"asset":"a","fit":{"cover":{}}})", "invalid type: map, expected unit at line 1 column 28",
           "invalid type: map, expected unit", R"(= {"asset":"a","fit":"cover"})"},
          {R"({"asset":"a","fit":{}})", "expected value at line 1 column 21",
           "invalid value: map, expected map with a single key", "invalid value: map, expected map with a single key"},
          {R"({"asset":"a","fit":{"cover":null,"fill":null}})", "expected value at line 1 column 32",
           "invalid value: map, expected map with a single key", "invalid value: map, expected map with a single key"},
          {R"({"asset":"a","fit":1})", "expected value at line 1 column 20",
           "invalid type: integer `1`, expected string or map", "invalid type: integer `1`, expected string or map"},
          {R"({"asset":"a","fit":{"Cover":null}})",
           "unknown variant `Cover`, expected one of `fill`, `cover`, `contain` at line 1 column 27"},
          {R"({"asset":"a","fit":{1:null}})",
           "invalid type: integer `1`, expected variant identifier at line 1 column 21",
           "key must be a string at line 1 column 21", "key must be a string at line 1 column 21"},
      });
}

// Where a record's errors stand: a missing field at the closing brace, trailing
// text at its first character; then a short array form and a null number.
TEST(RecordReader, size) {
  run(&outcome<Size>, {
                          {R"({"w":1920,"h":1080})", R"(= {"w":1920.0,"h":1080.0})"},
                          {R"({"w":1})", "missing field `h` at line 1 column 7"},
                          {R"([1])", "invalid length 1, expected struct Size with 2 elements at line 1 column 3"},
                          {R"({"w":1,"h":2} x)", "trailing characters at line 1 column 15", kSameAsText, kSameAsText},
                          {R"({"w":3,"h":null})", "invalid type: null, expected f64 at line 1 column 15"},
                      });
}

}  // namespace
}  // namespace test_records
