// Record reading from the three sources. Each row gives the input and what
// reading it gives from JSON text; the value tree and buffered content give the
// same without the position, unless the row says otherwise (`kSameAsText` for
// malformed text, which fails while parsing for every source).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_records.hpp"

namespace test_records {
namespace {

const std::string kLikeText = "<like text, no position>";
const std::string kSameAsText = "<same as text>";

struct Case {
  std::string input;
  std::string text;
  std::string value = kLikeText;
  std::string content = kLikeText;
};

std::string without_position(const std::string& outcome) {
  std::size_t at = outcome.rfind(" at line ");
  return at == std::string::npos ? outcome : outcome.substr(0, at);
}

std::string expected_for(const std::string& wanted, const Case& c) {
  if (wanted == kLikeText) return without_position(c.text);
  if (wanted == kSameAsText) return c.text;
  return wanted;
}

using Reader = std::string (*)(From, std::string_view);

void run(Reader read, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(read(From::Text, c.input), c.text) << "text: " << c.input;
    EXPECT_EQ(read(From::Value, c.input), expected_for(c.value, c)) << "value: " << c.input;
    EXPECT_EQ(read(From::GivenUp, c.input), expected_for(c.value, c)) << "tree given up: " << c.input;
    EXPECT_EQ(read(From::Content, c.input), expected_for(c.content, c)) << "content: " << c.input;
  }
}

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

TEST(RecordReader, scalar_rules) {
  struct Row {
    Reader read;
    Case c;
  };
  const Row rows[] = {
      {&outcome<std::uint32_t>, {"4294967295", "= 4294967295"}},
      {&outcome<std::uint32_t>,
       {"4294967296", "invalid value: integer `4294967296`, expected u32 at line 1 column 10"}},
      {&outcome<std::uint32_t>, {"-1", "invalid value: integer `-1`, expected u32 at line 1 column 2"}},
      {&outcome<std::uint32_t>, {"3.0", "invalid type: floating point `3.0`, expected u32 at line 1 column 3"}},
      {&outcome<std::uint32_t>, {"1e3", "invalid type: floating point `1000.0`, expected u32 at line 1 column 3"}},
      {&outcome<std::uint32_t>, {R"("3")", R"(invalid type: string "3", expected u32 at line 1 column 3)"}},
      {&outcome<std::uint32_t>,
       {"18446744073709551616",
        "invalid type: floating point `1.8446744073709552e19`, expected u32 at line 1 column 20"}},
      {&outcome<std::uint64_t>, {"18446744073709551615", "= 18446744073709551615"}},
      {&outcome<std::uint8_t>, {"300", "invalid value: integer `300`, expected u8 at line 1 column 3"}},
      {&outcome<std::uint8_t>, {"2.0", "invalid type: floating point `2.0`, expected u8 at line 1 column 3"}},
      {&outcome<std::int8_t>, {"-128", "= -128"}},
      {&outcome<std::int8_t>, {"128", "invalid value: integer `128`, expected i8 at line 1 column 3"}},
      {&outcome<std::int16_t>, {"-32769", "invalid value: integer `-32769`, expected i16 at line 1 column 6"}},
      {&outcome<std::int64_t>,
       {"9223372036854775808", "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 19"}},
      {&outcome<std::int64_t>,
       {"-9223372036854775809",
        "invalid type: floating point `-9.223372036854776e18`, expected i64 at line 1 column 20"}},
      {&outcome<double>, {"3", "= 3.0"}},
      {&outcome<double>, {"-0", "= -0.0"}},
      {&outcome<double>, {"-5", "= -5.0"}},
      {&outcome<double>, {"null", "invalid type: null, expected f64 at line 1 column 4"}},
      {&outcome<double>, {"1e400", "number out of range at line 1 column 5", kSameAsText, kSameAsText}},
      {&outcome<float>, {"0.1", "= 0.1"}},
      // An f32 reads the literal straight to 32 bits from text, a tree's double is
      // narrowed: beyond the f32 range both are refused, never infinite.
      {&outcome<float>, {"1e39", "invalid value: floating point `1e39`, expected f32 at line 1 column 4"}},
      {&outcome<float>, {"-1e39", "invalid value: floating point `-1e39`, expected f32 at line 1 column 5"}},
      {&outcome<float>, {"3.5e38", "invalid value: floating point `3.5e38`, expected f32 at line 1 column 6"}},
      {&outcome<float>,
       {"1" + std::string(39, '0'), "invalid value: floating point `1e39`, expected f32 at line 1 column 40"}},
      {&outcome<float>, {"1e400", "number out of range at line 1 column 5", kSameAsText, kSameAsText}},
      {&outcome<float>, {"3.4028234e38", "= 3.4028235e+38"}},
      {&outcome<float>, {"-3.4028235e38", "= -3.4028235e+38"}},
      {&outcome<float>, {"1e-50", "= 0.0"}},
      {&outcome<float>, {"-1e-50", "= -0.0"}},
      {&outcome<std::optional<float>>,
       {"1e39", "invalid value: floating point `1e39`, expected f32 at line 1 column 4"}},
      {&outcome<std::vector<float>>,
       {"[1,2e38,4e38]", "invalid value: floating point `4e38`, expected f32 at line 1 column 12"}},
      {&outcome<float>, {"[]", "invalid type: sequence, expected f32 at line 1 column 0"}},
      {&outcome<bool>, {"true", "= true"}},
      {&outcome<bool>, {"1", "invalid type: integer `1`, expected a boolean at line 1 column 1"}},
      {&outcome<bool>, {R"("true")", R"(invalid type: string "true", expected a boolean at line 1 column 6)"}},
      {&outcome<std::string>, {R"("a\tb/é")", R"(= "a\tb/é")"}},
      {&outcome<std::string>, {"null", "invalid type: null, expected a string at line 1 column 4"}},
      {&outcome<std::string>, {"{}", "invalid type: map, expected a string at line 1 column 0"}},
      {&outcome<std::optional<std::string>>, {" null", "= null"}},
      {&outcome<std::optional<std::string>>, {"5", "invalid type: integer `5`, expected a string at line 1 column 1"}},
      {&outcome<std::optional<std::string>>, {"nope", "expected ident at line 1 column 2", kSameAsText, kSameAsText}},
      {&outcome<std::optional<std::string>>,
       {"nu", "EOF while parsing a value at line 1 column 2", kSameAsText, kSameAsText}},
      {&outcome<std::vector<std::uint32_t>>, {"[ ]", "= []"}},
      {&outcome<std::vector<std::uint32_t>>, {"null", "invalid type: null, expected a sequence at line 1 column 4"}},
      {&outcome<std::vector<std::uint32_t>>,
       {"[1,-1]", "invalid value: integer `-1`, expected u32 at line 1 column 5"}},
      {&outcome<std::vector<bool>>, {"[true,false]", "= [true,false]"}},
      {&outcome<std::map<std::string, int>>, {R"({"b":1,"a":2,"b":3})", R"(= {"a":2,"b":3})"}},
      {&outcome<std::map<std::string, int>>, {"[]", "invalid type: sequence, expected a map at line 1 column 0"}},
      {&outcome<std::array<double, 2>>, {"[1,2]", "= [1.0,2.0]"}},
      {&outcome<std::array<double, 2>>, {"[1]", "invalid length 1, expected an array of length 2 at line 1 column 3"}},
      {&outcome<std::array<double, 2>>,
       {"[1,2,3]", "trailing characters at line 1 column 6", "invalid length 3, expected fewer elements in array",
        "invalid length 3, expected 2 elements in sequence"}},
      {&outcome<std::array<double, 2>>,
       {"5", "invalid type: integer `5`, expected an array of length 2 at line 1 column 1"}},
      {&outcome<std::pair<std::string, int>>, {R"(["a",1])", R"(= ["a",1])"}},
      {&outcome<std::pair<std::string, int>>,
       {R"(["a"])", "invalid length 1, expected a tuple of size 2 at line 1 column 5"}},
      // Two numbers read like a two-number array.
      {&outcome<std::pair<double, double>>, {"[1,2.5]", "= [1.0,2.5]"}},
      {&outcome<std::pair<double, double>>,
       {"[1]", "invalid length 1, expected an array of length 2 at line 1 column 3"}},
      {&outcome<std::pair<double, double>>,
       {R"({"x":1})", "invalid type: map, expected an array of length 2 at line 1 column 0"}},
      {&outcome<std::pair<double, double>>,
       {"[1,2,3]", "trailing characters at line 1 column 6", "invalid length 3, expected fewer elements in array",
        "invalid length 3, expected 2 elements in sequence"}},
      {&outcome<Value>, {R"({"b":1,"a":[1,1.0,-0]})", R"(= {"a":[1,1.0,-0.0],"b":1})"}},
      {&outcome<Value>, {R"({"a":1,"a":2})", R"(= {"a":2})"}},
  };
  for (const Row& row : rows) run(row.read, {row.c});
}

TEST(RecordReader, adapters) {
  run(&outcome<Scalars>,
      {
          {R"({"index":5,"clamped":10,"level":12})",
           R"(= {"flag":false,"i8":0,"u16":0,"i64":0,"index":5,"f32":0.0,"f64":0.0,"clamped":4.0,"level":8,"text":""})"},
          {R"({"clamped":0,"level":-3})",
           R"(= {"flag":false,"i8":0,"u16":0,"i64":0,"index":0,"f32":0.0,"f64":0.0,"clamped":0.25,"level":0,"text":""})"},
          {R"({"index":-1})", "invalid value: integer `-1`, expected usize at line 1 column 11"},
          {R"({"index":1.0})", "invalid type: floating point `1.0`, expected usize at line 1 column 12"},
          {R"({"level":1.5})", "invalid type: floating point `1.5`, expected an integer at line 1 column 12"},
          {R"({"clamped":"x"})", R"(invalid type: string "x", expected f64 at line 1 column 14)"},
      });
  run(&outcome<Adapted>,
      {
          {R"({"lenient":[1,2]})", R"(= {"lenient":[1,2],"tree":null,"raw":null,"checked":0})"},
          {R"({"lenient":"oops","checked":4})", R"(= {"lenient":null,"tree":null,"raw":null,"checked":4})"},
          {R"({"lenient":[1,}})", "expected value at line 1 column 15", kSameAsText, kSameAsText},
          {R"({"tree":{"b":[1,1.0],"a":{}}})",
           R"(= {"lenient":null,"tree":{"a":{},"b":[1,1.0]},"raw":null,"checked":0})"},
          {R"({"raw":  {"b" : 1.50}  })", R"(= {"lenient":null,"tree":null,"raw":{"b" : 1.50},"checked":0})",
           R"(= {"lenient":null,"tree":null,"raw":{"b":1.5},"checked":0})",
           R"(= {"lenient":null,"tree":null,"raw":{"b":1.5},"checked":0})"},
          {R"({"checked":3})", "checked must be even at line 1 column 13"},
          {R"({"checked":3,"raw":1})", "checked must be even at line 1 column 12"},
      });
  run(&outcome<Private>, {
                             {R"({"name":"n","count":3})", R"(= {"name":"n","count":3})"},
                             {R"(["n"])", R"(= {"name":"n","count":0})"},
                             {R"({})", "missing field `name` at line 1 column 2"},
                         });
  run(&outcome<Shapes>,
      {
          {R"({"points":[[1,2],[3,4]],"named":["a",1],"counts":{"x":1}})",
           R"(= {"points":[[1.0,2.0],[3.0,4.0]],"named":["a",1],"counts":{"x":1}})"},
          {R"({"points":[[1,2],[3]]})", "invalid length 1, expected an array of length 2 at line 1 column 20"},
      });
}

// A codec of its own places its errors right after the value it took.
TEST(RecordReader, custom_codecs) {
  run(&outcome<Styled>,
      {
          {R"({"color":"#ff8000","alpha":50})", R"(= {"color":"#ff8000","alpha":50.0})"},
          {R"({"color":"red","alpha":50})", "invalid colour `red` at line 1 column 14"},
          {R"({"color":1})", "invalid type: integer `1`, expected a string at line 1 column 10"},
          {R"({"color":"#000000","alpha":"x"})", R"(invalid type: string "x", expected f64 at line 1 column 30)"},
      });
  auto styled = lumivale::json::from_text<Styled>(R"({"color":"#000001","alpha":25})");
  ASSERT_TRUE(styled);
  EXPECT_EQ(styled->alpha, 0.25);
  EXPECT_EQ(lumivale::json::print(lumivale::json::to_value(*styled)), R"({"alpha":25.0,"color":"#000001"})");
}

TEST(RecordReader, nesting_budget) {
  // The record's own braces count: 127 levels read, the 128th fails.
  auto nested = [](int levels, const std::string& inner) {
    std::string text = R"({"a":1,"b":2,"tree":)";
    for (int i = 1; i < levels; ++i) text += "[";
    text += inner;
    for (int i = 1; i < levels; ++i) text += "]";
    return text + "}";
  };
  EXPECT_TRUE(lumivale::json::from_text<Adapted>(nested(127, "1")));
  EXPECT_EQ(lumivale::json::from_text<Adapted>(nested(128, "1")).error().display(),
            "recursion limit exceeded at line 1 column 147");
  // A value skipped under an undeclared key takes no level.
  EXPECT_TRUE(lumivale::json::from_text<Pair>([&] {
    std::string text = R"({"a":1,"b":2,"x":)";
    return text + std::string(1000, '[') + std::string(1000, ']') + "}";
  }()));
}

}  // namespace
}  // namespace test_records
