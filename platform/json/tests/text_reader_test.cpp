#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "lumivale/json/codec.hpp"
#include "lumivale/json/text_reader.hpp"
#include "test_records.hpp"

namespace lumivale::json {
namespace {

struct SyntaxCase {
  std::string input;
  const char* message;  // display text, position included
};

// Every syntax error JSON text can produce, with where it stands: an error found
// at a peeked byte names that byte's column, any other the bytes consumed.
TEST(TextReader, syntax_errors_messages_and_positions) {
  const SyntaxCase cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"  \n ", "EOF while parsing a value at line 2 column 1"},
      {"[1,", "EOF while parsing a value at line 1 column 3"},
      {"[1", "EOF while parsing a list at line 1 column 2"},
      {"[1,2", "EOF while parsing a list at line 1 column 4"},
      {R"({"a":1)", "EOF while parsing an object at line 1 column 6"},
      {R"({"a")", "EOF while parsing an object at line 1 column 4"},
      {R"({"a":1,)", "EOF while parsing a value at line 1 column 7"},
      {R"("abc)", "EOF while parsing a string at line 1 column 4"},
      {R"("\u00)", "EOF while parsing a string at line 1 column 5"},
      {R"("ab\)", "EOF while parsing a string at line 1 column 4"},
      {R"({"a" 1})", "expected `:` at line 1 column 6"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {R"({"a":1 "b":2})", "expected `,` or `}` at line 1 column 8"},
      {"nulx", "expected ident at line 1 column 4"},
      {"[trux]", "expected ident at line 1 column 5"},
      {"tru", "EOF while parsing a value at line 1 column 3"},
      {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
      {"[1,x]", "expected value at line 1 column 4"},
      {"+1", "expected value at line 1 column 1"},
      {R"("\q")", "invalid escape at line 1 column 3"},
      {R"("\u12G4")", "invalid escape at line 1 column 6"},
      {"01", "invalid number at line 1 column 2"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"-a", "invalid number at line 1 column 2"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.e5", "invalid number at line 1 column 3"},
      {"1e", "EOF while parsing a value at line 1 column 2"},
      {"1e+x", "invalid number at line 1 column 4"},
      {"1e400", "number out of range at line 1 column 5"},
      {"-1e400", "number out of range at line 1 column 6"},
      {"1" + std::string(400, '0'), "number out of range at line 1 column 401"},
      {"1e99999999999", "number out of range at line 1 column 12"},
      {"\"a\xFF\"", "invalid unicode code point at line 1 column 4"},
      {"\"\xED\xA0\x80\"", "invalid unicode code point at line 1 column 5"},  // an encoded surrogate
      {"\"\xC0\xAF\"", "invalid unicode code point at line 1 column 4"},      // overlong
      {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {R"("\uDC00")", "lone leading surrogate in hex escape at line 1 column 7"},
      {R"("\uD800\u0041")", "lone leading surrogate in hex escape at line 1 column 13"},
      {R"("\uD800")", "unexpected end of hex escape at line 1 column 8"},
      {R"("\uD800\n")", "unexpected end of hex escape at line 1 column 9"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {R"({"a":1,})", "trailing comma at line 1 column 8"},
      {"1 2", "trailing characters at line 1 column 3"},
      {"{}x", "trailing characters at line 1 column 3"},
      {std::string(128, '['), "recursion limit exceeded at line 1 column 128"},
      {"{\n  \"a\": 1,\n  \"b\" 2\n}", "expected `:` at line 3 column 7"},
  };
  for (const SyntaxCase& c : cases) {
    auto value = parse(c.input);
    ASSERT_FALSE(value) << c.input;
    EXPECT_EQ(value.error().display(), c.message) << c.input;
    EXPECT_EQ(value.error().kind, ErrorKind::Syntax) << c.input;
  }
}

TEST(TextReader, nesting_budget_127_levels_read_and_the_next_fails) {
  std::string deep = std::string(127, '[') + std::string(127, ']');
  EXPECT_TRUE(parse(deep));
  std::string objects;
  for (int i = 0; i < 127; ++i) objects += "{\"a\":";
  objects += "1" + std::string(127, '}');
  EXPECT_TRUE(parse(objects));
  EXPECT_EQ(parse("{\"a\":" + objects + "}").error().display(), "recursion limit exceeded at line 1 column 636");
}

TEST(TextReader, value_tree_number_classes) {
  auto v = parse(R"([0, 18446744073709551615, -1, -9223372036854775808, 2.0, 1e2, -0,
                     18446744073709551616, -9223372036854775809, 1e-400])");
  ASSERT_TRUE(v);
  const Value::Array& a = v->as_array();
  EXPECT_EQ(a[0].kind(), Value::Kind::U64);
  EXPECT_EQ(a[1].as_u64(), 18446744073709551615ull);
  EXPECT_EQ(a[2].kind(), Value::Kind::I64);
  EXPECT_EQ(a[3].as_i64(), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(a[4].kind(), Value::Kind::F64);
  EXPECT_EQ(a[5].kind(), Value::Kind::F64);
  EXPECT_EQ(a[6].kind(), Value::Kind::F64);  // "-0" is the float minus zero
  EXPECT_TRUE(std::signbit(a[6].as_f64()));
  EXPECT_EQ(a[7].kind(), Value::Kind::F64);  // beyond 64 bits
  EXPECT_EQ(a[7].as_f64(), 18446744073709551616.0);
  EXPECT_EQ(a[8].kind(), Value::Kind::F64);
  EXPECT_EQ(a[9].as_f64(), 0.0);  // underflow is zero, not an error
  EXPECT_EQ(print(*v),
            "[0,18446744073709551615,-1,-9223372036854775808,2.0,100.0,-0.0,1.8446744073709552e+19,"
            "-9.223372036854776e+18,0.0]");
}

// Short literals take a fast path, longer ones the full reading: every length,
// at the end of the text or before more, gives the exact value of the literal.
TEST(TextReader, value_tree_numbers_of_every_length) {
  const std::string digits = "1234567890987654321";
  std::vector<std::string> literals;
  for (std::size_t n = 1; n <= digits.size(); ++n) {
    literals.push_back(digits.substr(0, n));
    literals.push_back("-" + digits.substr(0, n));
    for (std::size_t point = 1; point < n; ++point) {
      literals.push_back(digits.substr(0, point) + "." + digits.substr(point, n - point));
    }
  }
  literals.insert(literals.end(), {"0.05000000074505806", "172.45999999999998", "9007199254740993.0",
                                   "0.9007199254740993", "99999999", "100000000", "10.0e1", "7.50x"});
  for (const std::string& literal : literals) {
    Value expected;
    std::uint64_t u = 0;
    double d = 0;
    if (literal.find_first_of(".ex") == std::string::npos && literal[0] != '-') {
      std::from_chars(literal.data(), literal.data() + literal.size(), u);
      expected = Value(u);
    } else if (literal.find_first_of(".ex") == std::string::npos) {
      std::int64_t i = 0;
      std::from_chars(literal.data(), literal.data() + literal.size(), i);
      expected = Value(i);
    } else {
      std::from_chars(literal.data(), literal.data() + literal.size(), d);
      expected = Value(d);
    }
    for (const std::string& text : {literal, "[" + literal + ",1234567890]"}) {
      auto v = parse(text);
      if (literal.ends_with("x")) {
        EXPECT_FALSE(v) << text;
        continue;
      }
      ASSERT_TRUE(v) << text;
      const Value& read = v->is_array() ? v->as_array()[0] : *v;
      EXPECT_EQ(read, expected) << text;
    }
  }
}

TEST(TextReader, value_tree_keys_in_byte_order_last_duplicate_wins) {
  auto v = parse(R"({"x1":1,"b":2,"x":3,"\u00e9":4,"B":5,"b":6})");
  ASSERT_TRUE(v);
  EXPECT_EQ(print(*v), R"({"B":5,"b":6,"x":3,"x1":1,"é":4})");
  EXPECT_EQ(v->as_object().size(), 5u);
  EXPECT_EQ(v->find("b")->as_u64(), 6u);
}

// Short objects take the member order an earlier object with the same key
// prefixes had: whatever the keys, their order and repeats, each object is the
// one Object::from_members makes, read alone or after others.
TEST(TextReader, value_tree_objects_in_any_key_order) {
  using namespace std::string_literals;
  const std::vector<std::vector<std::string>> key_sets = {
      {"r", "g", "b", "a"},
      {"x", "y", "w", "h", "rotation"},
      {"abcdefgX", "abcdefgY", "abcdefg", "abcdefgh", "abcdefgXY"},  // alike in their first 7 bytes
      {"b", "a", "b", "c", "a"},                                     // repeats: the later wins
      {"k", "k\0"s, "k\0\0"s, "\xC3\xA9", ""},                       // zero bytes pad short keys too
      {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p"},
      {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q"},
  };
  std::mt19937 random(7);
  std::string all = "[";
  Array expected_all;
  for (const auto& keys : key_sets) {
    for (int round = 0; round < 6; ++round) {
      std::vector<std::string> order = keys;
      std::shuffle(order.begin(), order.end(), random);
      std::string text = "{";
      std::vector<Member> members;
      for (std::size_t i = 0; i < order.size(); ++i) {
        text += (i ? "," : "") + print(Value(order[i])) + ":" + std::to_string(i);
        members.push_back({String(order[i]), Value(i)});
      }
      text += "}";
      const Value expected(Object::from_members(std::move(members)));
      auto read = parse(text);
      ASSERT_TRUE(read) << text;
      EXPECT_EQ(print(*read), print(expected)) << text;
      all += (all.size() > 1 ? "," : "") + text;
      expected_all.push_back(expected);
    }
  }
  auto read = parse(all + "]");
  ASSERT_TRUE(read);
  EXPECT_EQ(print(*read), print(Value(std::move(expected_all))));
}

TEST(TextReader, value_tree_equality_is_kind_sensitive) {
  EXPECT_NE(*parse("1"), *parse("1.0"));
  EXPECT_EQ(*parse("1.0"), *parse("1e0"));
  EXPECT_EQ(*parse(R"({"a":[1,{"b":null}]})"), *parse(R"( { "a" : [ 1 , { "b" : null } ] } )"));
  EXPECT_NE(*parse(R"({"a":1})"), *parse(R"({"a":1,"b":1})"));
  EXPECT_EQ(Value(std::nan("")), Value());  // a tree never holds a non-finite float
}

TEST(TextReader, strings_escapes_decoded) {
  auto v = parse(R"(["\"\\\/\b\f\n\r\t", "\u00e9\u20AC\ud83d\ude00", "plain é"])");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->as_array()[0].as_string(), "\"\\/\b\f\n\r\t");
  EXPECT_EQ(v->as_array()[1].as_string(), "é€😀");
  EXPECT_EQ(v->as_array()[2].as_string(), "plain é");
}

// Short plain strings take a fast path: every length around the inline limit,
// with an escape, a non-ASCII character, a bad byte or a control byte first or
// last, as a value, a key or the whole text, reads as written or fails where
// the string does.
TEST(TextReader, strings_of_every_length_around_the_inline_limit) {
  struct Special {
    std::string written;
    std::string read;  // empty: the string fails
    const char* error;
  };
  const Special specials[] = {
      {"x", "x", nullptr},
      {"\\n", "\n", nullptr},
      {"\xC3\xA9", "\xC3\xA9", nullptr},
      {"\xFF", "", "invalid unicode code point"},
      {"\x01", "", "control character (\\u0000-\\u001F) found while parsing a string"},
  };
  for (std::size_t length = 0; length <= 18; ++length) {
    for (const Special& special : specials) {
      for (bool last : {false, true}) {
        std::string written(length, 'a');
        std::string read = written;
        std::size_t at = 0;  // where the special starts in the written string
        if (length > 0) {
          at = last ? length - 1 : 0;
          written.replace(at, 1, special.written);
          read.replace(at, 1, special.read);
        }
        const std::string quoted = "\"" + written + "\"";
        const std::string padding(20, ' ');
        const std::pair<std::string, std::size_t> texts[] = {
            {"[" + quoted + ",\"tail\"]" + padding, 1}, {"{" + quoted + ":1}" + padding, 1}, {quoted, 0}};
        for (const auto& [text, offset] : texts) {
          auto v = parse(text);
          if (length == 0 || !special.error) {
            ASSERT_TRUE(v) << text;
            if (v->is_object()) {
              ASSERT_EQ(v->as_object().size(), 1u);
              EXPECT_EQ(v->as_object().begin()->key.view(), read) << text;
            } else {
              EXPECT_EQ((v->is_array() ? v->as_array()[0] : *v).as_string(), read) << text;
            }
            continue;
          }
          ASSERT_FALSE(v) << text;
          // A control byte fails at once, a bad byte at the closing quote.
          const bool control = special.written == "\x01";
          const std::size_t column = offset + 1 + (control ? at + 1 : written.size() + 1);
          EXPECT_EQ(v.error().display(), std::string(special.error) + " at line 1 column " + std::to_string(column))
              << text;
        }
      }
    }
  }
}

// Values passed over unread are still checked as JSON, in one forward pass, and
// take nothing from the nesting budget.
TEST(TextReader, skip_checks_but_does_not_count_depth) {
  struct Case {
    std::string input;
    const char* outcome;
  };
  const Case cases[] = {
      {R"({"a":1,"b":2,"x":[[1]]})", "= {\"a\":1,\"b\":2}"},
      {R"({"a":1,"b":2,"x":{"y":[true,false,null,"s\n",-1.5e3]}})", "= {\"a\":1,\"b\":2}"},
      {R"({"a":1,"b":2,"x":1e999})", "= {\"a\":1,\"b\":2}"},  // only the form is checked
      {R"({"a":1,"b":2,"x":[1,]})", "expected value at line 1 column 21"},
      {R"({"a":1,"b":2,"x":{"y":1,}})", "key must be a string at line 1 column 25"},
      {R"({"a":1,"b":2,"x":[1 2]})", "expected `,` or `]` at line 1 column 21"},
      {R"({"a":1,"b":2,"x":{"y" 1}})", "expected `:` at line 1 column 23"},
      {R"({"a":1,"b":2,"x":[1)", "EOF while parsing a list at line 1 column 19"},
      {R"({"a":1,"b":2,"x":"\x"})", "invalid escape at line 1 column 20"},
      {"{\"a\":1,\"b\":2,\"x\":\"\x01\"}",
       "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 18"},
      {R"({"a":1,"b":2,"x":01})", "invalid number at line 1 column 19"},
      {R"({"a":1,"b":2,"x":-})", "invalid number at line 1 column 19"},
      {R"({"a":1,"b":2,"x":nope})", "expected ident at line 1 column 19"},
      {"{\"a\":1,\"b\":2,\"x\":" + std::string(5000, '[') + std::string(5000, ']') + "}", "= {\"a\":1,\"b\":2}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(test_records::outcome<test_records::Pair>(test_records::From::Text, c.input), c.outcome) << c.input;
  }
}

TEST(TextReader, raw_span_as_written) {
  TextReader reader(R"(  {"b" : [1.50, 2e0] , "a":"\u0041"} , 1)");
  auto span = reader.raw();
  ASSERT_TRUE(span);
  EXPECT_EQ(*span, R"({"b" : [1.50, 2e0] , "a":"\u0041"})");
  EXPECT_EQ(reader.finish().error().display(), "trailing characters at line 1 column 38");
}

TEST(TextReader, content_keeps_order_and_repeats) {
  TextReader reader(R"({"b":1,"a":[2.5,-3,null],"b":"x"})");
  auto content = reader.content();
  ASSERT_TRUE(content);
  const Content::Map& map = content->as_map();
  ASSERT_EQ(map.size(), 3u);
  EXPECT_EQ(map[0].key, "b");
  EXPECT_EQ(map[1].key, "a");
  EXPECT_EQ(map[2].value.as_string(), "x");
  EXPECT_EQ(map[1].value.as_seq()[1].kind(), Content::Kind::I64);
  EXPECT_EQ(map[1].value.as_seq()[2].kind(), Content::Kind::Unit);
  // As a tree the later repeat wins.
  EXPECT_EQ(print(to_value(*content)), R"({"a":[2.5,-3,null],"b":"x"})");
  EXPECT_EQ(to_content(to_value(*content)).as_map().size(), 2u);
}

// Long arrays and objects leave the shared stacks for storage of their own: the
// same trees, repeats and errors as short ones.
TEST(TextReader, long_values_read_like_short_ones) {
  auto repeat = [](std::size_t n, auto&& item) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += (i ? "," : "") + item(i);
    return out;
  };
  auto key = [](std::size_t i) { return "\"k" + std::to_string(i % 100) + "\":" + std::to_string(i); };
  Object later_wins;
  for (std::size_t i = 0; i < 150; ++i) later_wins.insert("k" + std::to_string(i % 100), Value(i));
  later_wins.insert("a", Value(true));
  const std::string zeros = repeat(3000, [](std::size_t) { return std::string("0"); });
  const std::string nested = "[" + repeat(2000, [](std::size_t i) { return "[" + std::to_string(i) + ",{}]"; }) + "]";
  const struct {
    std::string input;
    std::string outcome;  // the tree printed, or the error
  } cases[] = {
      {"{" + repeat(150, key) + R"(,"a":true})", print(Value(later_wins))},
      {"{" + repeat(1000, [](std::size_t i) { return "\"k\":" + std::to_string(i); }) + "}", R"({"k":999})"},
      {nested, nested},
      {"[" + zeros + "]", "[" + zeros + "]"},
      {"[" + zeros + ",]", "trailing comma at line 1 column 6002"},
      {"[" + zeros + " 1]", "expected `,` or `]` at line 1 column 6002"},
      {"[" + zeros, "EOF while parsing a list at line 1 column 6000"},
      {"[" + zeros + "," + std::string(127, '['), "recursion limit exceeded at line 1 column 6128"},
      {"{" + repeat(100, key) + R"(,"b" 1})", "expected `:` at line 1 column 886"},
      {"{" + repeat(100, key) + R"(,"b":1,})", "trailing comma at line 1 column 888"},
  };
  for (const auto& c : cases) {
    auto value = parse(c.input);
    EXPECT_EQ(value ? print(*value) : value.error().display(), c.outcome) << c.input.substr(0, 40);
  }
  // Content keeps every entry of a long object, in order.
  const std::string repeats = "{" + repeat(1000, [](std::size_t i) { return "\"k\":" + std::to_string(i); }) + "}";
  TextReader reader(repeats);
  auto content = reader.content();
  ASSERT_TRUE(content);
  ASSERT_EQ(content->as_map().size(), 1000u);
  EXPECT_EQ(content->as_map()[999].value.as_u64(), 999u);
}

}  // namespace
}  // namespace lumivale::json
