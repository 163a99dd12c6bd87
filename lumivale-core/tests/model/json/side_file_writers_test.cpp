// The exact texts of the identifier, scalar, array and raw map writers used to
// rewrite a deck's side files member by member.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "lumivale/core/model/json/side_file_json.hpp"
#include "lumivale/json/codec.hpp"

namespace lumivale::core {
namespace {

json::RawJson raw(std::string_view text) { return *json::RawJson::from_text(text); }

TEST(SideFileWriters, identifiers_and_scalars) {
  constexpr std::uint64_t all = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(ulid_json(Ulid{0, 0}), "\"" + std::string(26, '0') + "\"");
  EXPECT_EQ(ulid_json(Ulid{all, all}), "\"7" + std::string(25, 'Z') + "\"");
  EXPECT_EQ(id_json(SlideId{Ulid{0, 32}}), "\"00000000000000000000000010\"");
  EXPECT_EQ(id_json(ElementId{*ulid::from_text("01arz3ndektsv4rrffq69g5fav")}), "\"01ARZ3NDEKTSV4RRFFQ69G5FAV\"");
  EXPECT_EQ(string_json(""), "\"\"");
  EXPECT_EQ(string_json("a\"b\\c/\n\t\x01\x7f é"), "\"a\\\"b\\\\c/\\n\\t\\u0001\x7f é\"");
  EXPECT_EQ(u64_json(0), "0");
  EXPECT_EQ(u64_json(all), "18446744073709551615");
  EXPECT_EQ(json_empty_array(), "[]");
}

TEST(SideFileWriters, arrays_of_raw_texts_and_maps) {
  const std::vector<json::RawJson> items{raw("1"), raw("{ \"a\" :\n  [1.50] }"), raw("null")};
  EXPECT_EQ(json_array_of_raw({}), "[]");
  EXPECT_EQ(json_array_of_raw(items), "[1,{ \"a\" :\n  [1.50] },null]");

  const json::RawJsonMap first{{"b", raw("2")}, {"a", raw("\"x\"")}};
  const json::RawJsonMap empty;
  const std::vector<json::RawJsonMap> maps{first, empty};
  EXPECT_EQ(json_array_of_maps({}), "[]");
  EXPECT_EQ(json_array_of_maps(std::span(maps).last(1)), "[{}]");
  EXPECT_EQ(json_array_of_maps(maps), R"([{"a":"x","b":2},{}])");
  const std::vector<std::reference_wrapper<const json::RawJsonMap>> refs{empty, first, first};
  EXPECT_EQ(json_array_of_map_refs(refs), R"([{},{"a":"x","b":2},{"a":"x","b":2}])");
  EXPECT_EQ(json_array_of_map_refs({}), "[]");
}

// Keys in byte order whatever the stored order; values copied byte for byte.
TEST(SideFileWriters, maps_sorted_by_key_with_values_verbatim) {
  EXPECT_EQ(json_map_bytes({}), "{}");
  EXPECT_EQ(
      json_map_bytes(
          {{"schema_version", raw("1")}, {"document", raw("\"01ARZ3NDEKTSV4RRFFQ69G5FAV\"")}, {"blocks", raw("[]")}}),
      R"({"blocks":[],"document":"01ARZ3NDEKTSV4RRFFQ69G5FAV","schema_version":1})");
  EXPECT_EQ(
      json_map_bytes({{"a_b", raw("1")}, {"a", raw("2")}, {"Z", raw("3")}, {"\xC3\xA9", raw("4")}, {"q\"", raw("5")}}),
      "{\"Z\":3,\"a\":2,\"a_b\":1,\"q\\\"\":5,\"\xC3\xA9\":4}");

  // A stored pretty file rewritten through its map: one member replaced, the
  // others (unknown ones included) keep their bytes, a repeated key its last value.
  const std::string stored =
      "{\n  \"schema_version\": 1,\n  \"document\": \"00000000000000000000000001\",\n"
      "  \"x-note\": {\"keep\" : [1.0, 2e3]},\n  \"blocks\": [\n    {\"key\": \"a\"}\n  ],\n  \"x-note\": 7\n}";
  auto file = json::from_text<json::RawJsonMap>(stored);
  ASSERT_TRUE(file) << file.error().display();
  (*file)["document"] = json::RawJson::from_checked_text(ulid_json(Ulid{0, 2}));
  EXPECT_EQ(json_map_bytes(*file),
            "{\"blocks\":[\n    {\"key\": \"a\"}\n  ],\"document\":\"00000000000000000000000002\","
            "\"schema_version\":1,\"x-note\":7}");
  EXPECT_EQ(json::from_text<json::RawJsonMap>(R"({"a": 1,})").error().display(), "trailing comma at line 1 column 9");
}

}  // namespace
}  // namespace lumivale::core
