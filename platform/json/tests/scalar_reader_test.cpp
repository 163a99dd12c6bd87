// Scalars, standard containers, adapters, codecs of their own and the nesting
// budget read from the three sources, with the conventions of
// record_reader_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader_support.hpp"

namespace test_records {
namespace {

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
