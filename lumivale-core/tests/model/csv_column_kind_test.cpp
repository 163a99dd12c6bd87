// The JSON form of a CSV column kind: read in two stages (members, then the
// kind), written as {"type":...} with "required" only for text columns.
#include "lumivale/core/model/json/csv_column_kind_json.hpp"

#include <gtest/gtest.h>

namespace lumivale::core {
namespace {

// The kind read from JSON text and written back, or the error's display.
std::string reprint(std::string_view text) {
  auto kind = json::from_text<CsvColumnKind>(text);
  if (!kind) return "error: " + kind.error().display();
  return json::to_text(*kind);
}

// The same through a value tree: no positions, keys sorted on writing.
std::string reprint_value(std::string_view text) {
  auto tree = json::parse(text);
  if (!tree) return "parse error: " + tree.error().display();
  auto kind = json::from_value<CsvColumnKind>(*tree);
  if (!kind) return "error: " + kind.error().display();
  return json::print(json::to_value(*kind));
}

TEST(CsvColumnKind, reads_and_writes) {
  struct Case {
    std::string_view input;
    std::string_view text;   // through JSON text
    std::string_view value;  // through a value tree
  };
  const std::vector<Case> cases = {
      {R"({"type":"text","required":true})", R"({"type":"text","required":true})",
       R"({"required":true,"type":"text"})"},
      {R"({"type":"text","required":false})", R"({"type":"text","required":false})",
       R"({"required":false,"type":"text"})"},
      {R"({"required":false,"type":"text","label":"Price"})", R"({"type":"text","required":false})",
       R"({"required":false,"type":"text"})"},
      {R"({"type":"number","required":true})", R"({"type":"number"})", R"({"type":"number"})"},
      {R"({"type":"number","required":null})", R"({"type":"number"})", R"({"type":"number"})"},
      {R"({"type":"number"})", R"({"type":"number"})", R"({"type":"number"})"},
      {R"(["text", true])", R"({"type":"text","required":true})", R"({"required":true,"type":"text"})"},
      {R"(["number", null])", R"({"type":"number"})", R"({"type":"number"})"},
      {R"({"type":"text"})", "error: missing field `required` at line 1 column 15", "error: missing field `required`"},
      {R"({"type":"text","required":null})", "error: missing field `required` at line 1 column 31",
       "error: missing field `required`"},
      {R"({"required":false})", "error: missing field `type` at line 1 column 18", "error: missing field `type`"},
      {R"({"type":"Number"})", "error: unknown variant `Number`, expected `text` or `number` at line 1 column 17",
       "error: unknown variant `Number`, expected `text` or `number`"},
      {R"({"type":""})", "error: unknown variant ``, expected `text` or `number` at line 1 column 11",
       "error: unknown variant ``, expected `text` or `number`"},
      // The members are read before the kind is chosen.
      {R"({"type":"number","required":"yes"})",
       R"(error: invalid type: string "yes", expected a boolean at line 1 column 33)",
       R"(error: invalid type: string "yes", expected a boolean)"},
      {R"({"type":3})", "error: invalid type: integer `3`, expected a string at line 1 column 9",
       "error: invalid type: integer `3`, expected a string"},
      {R"({"type":"text","type":"number"})", "error: duplicate field `type` at line 1 column 21",
       R"({"type":"number"})"},  // a value tree keeps the later member
      {R"({"type":"text","required":true,"required":false})", "error: duplicate field `required` at line 1 column 41",
       R"({"required":false,"type":"text"})"},
      {R"(["text"])", "error: invalid length 1, expected struct Wire with 2 elements at line 1 column 8",
       "error: invalid length 1, expected struct Wire with 2 elements"},
      {"[]", "error: invalid length 0, expected struct Wire with 2 elements at line 1 column 2",
       "error: invalid length 0, expected struct Wire with 2 elements"},
      {R"(["text", true, 1])", "error: trailing characters at line 1 column 16",
       "error: invalid length 3, expected fewer elements in array"},
      {R"("text")", R"(error: invalid type: string "text", expected struct Wire at line 1 column 6)",
       R"(error: invalid type: string "text", expected struct Wire)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reprint(c.input), c.text) << c.input;
    EXPECT_EQ(reprint_value(c.input), c.value) << c.input;
  }
}

TEST(CsvColumnKind, in_memory_values) {
  EXPECT_EQ(json::to_text(CsvColumnKind{CsvColumnKind::Text{true}}), R"({"type":"text","required":true})");
  EXPECT_EQ(json::to_text(CsvColumnKind{CsvColumnKind::Number{}}, json::Layout::Pretty),
            "{\n  \"type\": \"number\"\n}");
  EXPECT_NE(CsvColumnKind{CsvColumnKind::Text{true}}, CsvColumnKind{CsvColumnKind::Text{false}});
}

// As the member of a larger record the kind reads from the middle of a text.
struct MappedColumn {
  std::string source;
  CsvColumnKind kind;
};

}  // namespace
}  // namespace lumivale::core

namespace lumivale::json {
template <>
struct Codec<core::MappedColumn> {
  static constexpr std::string_view name = "MappedColumn";
  static constexpr auto fields =
      std::make_tuple(field<&core::MappedColumn::source>("source"), field<&core::MappedColumn::kind>("kind"));
};
}  // namespace lumivale::json

namespace lumivale::core {
namespace {

TEST(CsvColumnKind, inside_an_enclosing_record) {
  auto column = json::from_text<MappedColumn>(R"({"kind":{"type":"text","required":true},"source":"Price"})");
  ASSERT_TRUE(column) << column.error().display();
  EXPECT_EQ(column->kind, (CsvColumnKind{CsvColumnKind::Text{true}}));
  EXPECT_EQ(column->source, "Price");

  auto refused = json::from_text<MappedColumn>(R"({"source":"Price","kind":{"type":"date"}})");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().display(), "unknown variant `date`, expected `text` or `number` at line 1 column 40");
}

}  // namespace
}  // namespace lumivale::core
