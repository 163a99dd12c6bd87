#include <gtest/gtest.h>

#include <string>

#include "lumivale/json/raw.hpp"
#include "test_records.hpp"

namespace lumivale::json {
namespace {

using namespace test_records;

TEST(Raw, raw_json_keeps_the_bytes) {
  auto raw = RawJson::from_text("  [1.50, {\"b\" : 2}]\n");
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->text(), "[1.50, {\"b\" : 2}]");
  EXPECT_EQ(print(*raw->parse()), R"([1.5,{"b":2}])");
  EXPECT_EQ(RawJson::from_text("[1,").error().display(), "EOF while parsing a value at line 1 column 3");
  EXPECT_EQ(RawJson::from_text("1 2").error().display(), "trailing characters at line 1 column 3");
  EXPECT_EQ(to_text(*raw), "[1.50, {\"b\" : 2}]");
}

// An object whose member values stay raw: the later repeat wins, written sorted.
TEST(Raw, raw_json_map_sorted_later_wins) {
  const char* input = R"({"b": [1,  2], "a": {"x" : 1.0}, "b": 3})";
  auto map = from_text<RawJsonMap>(input);
  ASSERT_TRUE(map);
  EXPECT_EQ(to_text(*map), R"({"a":{"x" : 1.0},"b":3})");
  auto from_tree = from_value<RawJsonMap>(*parse(input));
  ASSERT_TRUE(from_tree);
  EXPECT_EQ(to_text(*from_tree), R"({"a":{"x":1.0},"b":3})");
  EXPECT_EQ(from_text<RawJsonMap>(R"({"a": [1,]})").error().display(), "expected value at line 1 column 10");
}

TEST(Raw, opaque_json_equality_on_the_parsed_form) {
  auto opaque = [](const char* text) { return *OpaqueJson::from_text(text); };
  EXPECT_EQ(opaque(R"({"a": [1, "x"], "b": null})"), opaque(R"({"b":null,"a":[1,"x"]})"));
  EXPECT_EQ(opaque(R"({"a":1,"a":2})"), opaque(R"({"a":2})"));
  EXPECT_EQ(opaque(R"("\u0041")"), opaque(R"("A")"));
  EXPECT_NE(opaque("1"), opaque("1.0"));
  EXPECT_NE(opaque("1.5"), opaque("1.50"));
  EXPECT_NE(opaque(R"(["1"])"), opaque("[1]"));
  EXPECT_EQ(opaque(" 1.50 ").text(), "1.50");
  EXPECT_EQ(print(opaque(R"({"b":1.50,"a":1})").value()), R"({"a":1,"b":1.5})");
}

TEST(Raw, opaque_json_depth_limit) {
  auto nested = [](std::size_t n, const char* inner) { return std::string(n, '[') + inner + std::string(n, ']'); };
  EXPECT_TRUE(OpaqueJson::from_text(nested(128, "")));
  EXPECT_EQ(OpaqueJson::from_text(nested(129, "")).error().display(), "opaque JSON exceeds the depth limit");
  EXPECT_EQ(OpaqueJson::from_text(nested(128, "1")).error().display(), "opaque JSON exceeds the depth limit");
  auto deep = parse(nested(100, ""));
  ASSERT_TRUE(deep);
  EXPECT_TRUE(OpaqueJson::from_value(*deep));
}

// Members a record does not declare, kept with their text in a flattened map.
TEST(Raw, undeclared_members_kept_in_a_flattened_map) {
  const char* input = R"({"b":{"x": 1.50},"status":"provided","a":[1, 2],"description":"d"})";
  auto evidence = from_text<Evidence>(input);
  ASSERT_TRUE(evidence) << evidence.error().display();
  EXPECT_EQ(to_text(*evidence), R"({"status":"provided","description":"d","a":[1, 2],"b":{"x": 1.50}})");
  EXPECT_EQ(print(to_value(*evidence)), R"({"a":[1,2],"b":{"x":1.5},"description":"d","status":"provided"})");
  auto spaced = from_text<Evidence>(R"({"status":"provided","description":"d","a":[1,2],"b":{"x":1.50}})");
  EXPECT_EQ(spaced->extra, evidence->extra);
  auto other = from_text<Evidence>(R"({"status":"provided","description":"d","a":[1,2],"b":{"x":1.5}})");
  EXPECT_NE(other->extra, evidence->extra);

  EXPECT_EQ(to_text(*from_text<Evidence>(R"({"status":"missing","description":"d","a":1,"a":2})")),
            R"({"status":"missing","description":"d","a":2})");
  EXPECT_EQ(from_text<Evidence>(R"({"status":"missing","description":"d","description":"e"})").error().display(),
            "duplicate field `description` at line 1 column 51");
  EXPECT_EQ(from_text<Evidence>(R"({"status":"missing"})").error().display(),
            "missing field `description` at line 1 column 20");
  std::string deep =
      R"({"status":"missing","description":"d","x":)" + std::string(129, '[') + std::string(129, ']') + "}";
  EXPECT_EQ(from_text<Evidence>(deep).error().display(), "opaque JSON exceeds the depth limit at line 1 column 301");
  auto from_tree = from_value<Evidence>(*parse(input));
  ASSERT_TRUE(from_tree);
  EXPECT_EQ(to_text(*from_tree), R"({"status":"provided","description":"d","a":[1,2],"b":{"x":1.5}})");
}

}  // namespace
}  // namespace lumivale::json
