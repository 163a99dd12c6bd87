// Data-source records read from their stored texts: what reads, what is refused
// with which text and position, and the compact texts the writers give.
#include <gtest/gtest.h>

#include "forms_test_support.hpp"

#include <functional>
#include <string>
#include <vector>

#include "lumivale/core/model/json/data_source_json.hpp"

namespace lumivale::core {
namespace {

using forms_testing::reprint;
using forms_testing::run_cases;
using forms_testing::shown;
using Case = forms_testing::TextCase;

std::string snapshot(std::string_view text) { return shown(parse_csv_snapshot_text(text)); }
std::string aggregate(std::string_view text) { return shown(parse_data_aggregate_text(text)); }
std::string series(std::string_view text) { return shown(parse_data_series_columns_text(text)); }

std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

const std::string kSnapshot = R"({"source_sha256": "ab", "options": {"delimiter": "comma", "trim": true},)"
                              R"( "mapping": {"key_column": "k", "decimal": "point", "columns": [)"
                              R"({"source": "K", "target": "k", "kind": {"type": "text", "required": true}}]},)"
                              R"( "rows": [{"key": "1", "values": {"k": "1"}}]})";
const std::string kSnapshotPrinted = R"({"source_sha256":"ab","options":{"delimiter":"comma","trim":true},)"
                                     R"("mapping":{"key_column":"k","decimal":"point","columns":[)"
                                     R"({"source":"K","target":"k","kind":{"type":"text","required":true}}]},)"
                                     R"("rows":[{"key":"1","values":{"k":"1"}}]})";

TEST(DataSourceForms, options_and_enumerations) {
  auto options = reprint<CsvOptions>;
  run_cases({
      {options, R"({"delimiter": "tab", "trim": false, "note": [1, {"a": null}]})",
       R"({"delimiter":"tab","trim":false})"},
      {options, R"(["semicolon", true])", R"({"delimiter":"semicolon","trim":true})"},
      {options, R"({"delimiter": {"comma": null}, "trim": true})", R"({"delimiter":"comma","trim":true})"},
      {options, R"({"delimiter": "Tab", "trim": true})",
       "error: unknown variant `Tab`, expected one of `comma`, `semicolon`, `tab` at line 1 column 19"},
      {options, R"({"delimiter": {"Comma": null}, "trim": true})",
       "error: unknown variant `Comma`, expected one of `comma`, `semicolon`, `tab` at line 1 column 22"},
      {options, R"({"delimiter": 5, "trim": true})", "error: expected value at line 1 column 15"},
      {options, R"({"delimiter": null, "trim": true})", "error: expected value at line 1 column 15"},
      {options, R"({"delimiter": {"comma": 1}, "trim": true})",
       "error: invalid type: integer `1`, expected unit at line 1 column 25"},
      {options, R"({"delimiter": {"comma": null, "tab": null}, "trim": true})",
       "error: expected value at line 1 column 28"},
      {options, R"({"trim": true})", "error: missing field `delimiter` at line 1 column 14"},
      // The repeat is met before the closing brace, where the absent key would be.
      {options, R"({"trim": true, "trim": false})", "error: duplicate field `trim` at line 1 column 21"},
      {options, R"({"delimiter": "tab", "trim": 1})",
       "error: invalid type: integer `1`, expected a boolean at line 1 column 30"},
      {options, R"(["tab"])", "error: invalid length 1, expected struct CsvOptions with 2 elements at line 1 column 7"},
      {options, R"(["tab", true, 1])", "error: trailing characters at line 1 column 15"},
      {options, R"(["tab", true,])", "error: trailing comma at line 1 column 14"},
      {options, R"("tab")", R"(error: invalid type: string "tab", expected struct CsvOptions at line 1 column 5)"},
      {aggregate, R"({"column": "Sales", "operation": "avg", "format": {"decimals": 0, "decimal": "point"}})",
       "error: unknown variant `avg`, expected one of `sum`, `mean`, `min`, `max`, `count` at line 1 column 38"},
      {aggregate, R"({"column": "Sales", "operation": "count", "format": {"decimals": 2, "decimal": "dot"}})",
       "error: unknown variant `dot`, expected `point` or `comma` at line 1 column 84"},
  });
}

TEST(DataSourceForms, aggregates_and_decimals) {
  auto format = reprint<AggregateFormat>;
  run_cases({
      {aggregate, R"({"column": "Sales", "operation": "mean", "format": {"decimals": 2, "decimal": {"comma": null}}})",
       R"({"column":"Sales","operation":"mean","format":{"decimals":2,"decimal":"comma"}})"},
      {aggregate, R"(["Sales", "max", [1, "point"]])",
       R"({"column":"Sales","operation":"max","format":{"decimals":1,"decimal":"point"}})"},
      {aggregate, R"({"column": "Sales", "operation": "sum"})", "error: missing field `format` at line 1 column 39"},
      {aggregate, R"({"column": "Sales", "operation": "sum", "format": "x"})",
       R"(error: invalid type: string "x", expected struct AggregateFormat at line 1 column 53)"},
      {format, R"({"decimals": 255, "decimal": "point"})", R"({"decimals":255,"decimal":"point"})"},
      {format, R"({"decimals": 256, "decimal": "point"})",
       "error: invalid value: integer `256`, expected u8 at line 1 column 16"},
      {format, R"({"decimals": -1, "decimal": "point"})",
       "error: invalid value: integer `-1`, expected u8 at line 1 column 15"},
      {format, R"({"decimals": 2.0, "decimal": "point"})",
       "error: invalid type: floating point `2.0`, expected u8 at line 1 column 16"},
      {format, R"({"decimals": 2e0, "decimal": "point"})",
       "error: invalid type: floating point `2.0`, expected u8 at line 1 column 16"},
  });
}

TEST(DataSourceForms, series_columns) {
  auto one = reprint<DataSeriesColumns>;
  run_cases({
      {series, R"([{"y": "Total"}, {"x": null, "y": "Total"}, {"x": "Month", "y": "Total", "z": 1}])",
       R"([{"x":null,"y":"Total"},{"x":null,"y":"Total"},{"x":"Month","y":"Total"}])"},
      {series, "[]", "[]"},
      {series, R"({"y": "Total"})", "error: invalid type: map, expected a sequence at line 1 column 0"},
      {one, R"({"x": "Month"})", "error: missing field `y` at line 1 column 14"},
      {one, R"(["Month"])",
       "error: invalid length 1, expected struct DataSeriesColumns with 2 elements at line 1 column 9"},
      {one, R"([null, "Total"])", R"({"x":null,"y":"Total"})"},
      {one, R"({"x": null, "x": "Month", "y": "Total"})", "error: duplicate field `x` at line 1 column 15"},
  });
}

TEST(DataSourceForms, rows_columns_and_kinds) {
  auto row = reprint<CsvRow>;
  auto column = reprint<CsvColumn>;
  run_cases({
      {row, R"({"key": "r1", "values": {"b": "2", "a": "1", "b": "3"}})", R"({"key":"r1","values":{"a":"1","b":"3"}})"},
      {row, R"({"key": "r1", "values": {"a": 1}})",
       "error: invalid type: integer `1`, expected a string at line 1 column 31"},
      {row, R"({"key": "r1", "values": ["1"]})", "error: invalid type: sequence, expected a map at line 1 column 24"},
      {column, R"({"source": "A", "target": "a", "kind": {"type": "text"}})",
       "error: missing field `required` at line 1 column 55"},
      {column, R"({"source": "A", "target": "a", "kind": {"type": "number", "required": true}})",
       R"({"source":"A","target":"a","kind":{"type":"number"}})"},
      {column, R"({"source": "A", "target": "a", "kind": ["text", false]})",
       R"({"source":"A","target":"a","kind":{"type":"text","required":false}})"},
      {column, R"({"source": "A", "target": "a", "kind": {"type": "date"}})",
       "error: unknown variant `date`, expected `text` or `number` at line 1 column 55"},
      {column, R"({"source": "A", "target": "a", "kind": "text"})",
       R"(error: invalid type: string "text", expected struct Wire at line 1 column 45)"},
  });
}

TEST(DataSourceForms, whole_snapshot_texts) {
  const std::string deep_note = R"({"note": )" + nested(500) + ", " + kSnapshot.substr(1);
  run_cases({
      {snapshot, kSnapshot, kSnapshotPrinted},
      {snapshot, "\n\n" + kSnapshot + "\r\n\t \n", kSnapshotPrinted},
      {snapshot, R"(["ab", ["comma", true], ["k", "point", []], []])",
       R"({"source_sha256":"ab","options":{"delimiter":"comma","trim":true},)"
       R"("mapping":{"key_column":"k","decimal":"point","columns":[]},"rows":[]})"},
      // An undeclared member is skipped whatever its depth.
      {snapshot, deep_note, kSnapshotPrinted},
      {snapshot, deep_note.substr(0, 400), "error: EOF while parsing a list at line 1 column 400"},
      {snapshot, kSnapshot + "\n{}", "error: trailing characters at line 2 column 1"},
      {snapshot, "\xEF\xBB\xBF" + kSnapshot, "error: expected value at line 1 column 1"},
      {snapshot, "", "error: EOF while parsing a value at line 1 column 0"},
      {snapshot, R"({"rows": [], "rows": []})", "error: duplicate field `rows` at line 1 column 19"},
      {snapshot, R"({"options": {"delimiter": "tab", "trim": true}})",
       "error: missing field `source_sha256` at line 1 column 47"},
      {snapshot, "{\"source_sha256\": \"ab\",\n \"options\": {\"delimiter\": \"pipe\"}}",
       "error: unknown variant `pipe`, expected one of `comma`, `semicolon`, `tab` at line 2 column 32"},
      {snapshot, R"(["ab", ["comma", true], ["k", "point", []]])",
       "error: invalid length 3, expected struct Wire with 4 elements at line 1 column 43"},
  });
}

// Every object or array being read counts towards the limit of 127, the
// enclosing ones and an enumeration's one-member object included.
TEST(DataSourceForms, nesting_limit_counts_enclosing_levels) {
  auto read_inside = [](std::size_t enclosing, std::string_view record) -> std::string {
    std::string text = std::string(enclosing, '[') + std::string(record) + std::string(enclosing, ']');
    json::TextSource source(text);
    for (std::size_t i = 0; i < enclosing; ++i) {
      if (auto r = source.begin_array(); !r) return "error: " + r.error().display();
      if (auto r = source.next_element(true); !r) return "error: " + r.error().display();
    }
    return shown(json::read<CsvOptions>(source));
  };
  const std::string_view as_name = R"({"delimiter": "tab", "trim": true})";
  const std::string_view as_object = R"({"delimiter": {"tab": null}, "trim": true})";
  EXPECT_EQ(read_inside(126, as_name), R"({"delimiter":"tab","trim":true})");
  EXPECT_EQ(read_inside(127, as_name), "error: recursion limit exceeded at line 1 column 128");
  EXPECT_EQ(read_inside(125, as_object), R"({"delimiter":"tab","trim":true})");
  EXPECT_EQ(read_inside(126, as_object), "error: recursion limit exceeded at line 1 column 141");
}

TEST(DataSourceWriters, compact_record_texts) {
  const CsvColumn number_column{"Amount", "amount", CsvColumnKind::Number{}};
  const CsvColumn text_column{"Name", "na\"me", CsvColumnKind::Text{true}};
  const CsvMapping mapping{"na\"me", DecimalSeparator::Comma, {text_column, number_column}};
  EXPECT_EQ(csv_options_json({CsvDelimiter::Tab, false}), R"({"delimiter":"tab","trim":false})");
  EXPECT_EQ(csv_column_kind_json(CsvColumnKind::Number{}), R"({"type":"number"})");
  EXPECT_EQ(csv_column_kind_json(CsvColumnKind::Text{false}), R"({"type":"text","required":false})");
  EXPECT_EQ(csv_column_json(text_column),
            R"({"source":"Name","target":"na\"me","kind":{"type":"text","required":true}})");
  EXPECT_EQ(csv_mapping_json(mapping), R"({"key_column":"na\"me","decimal":"comma","columns":[)"
                                       R"({"source":"Name","target":"na\"me","kind":{"type":"text","required":true}},)"
                                       R"({"source":"Amount","target":"amount","kind":{"type":"number"}}]})");
  const CsvSnapshot empty{"00ff", {CsvDelimiter::Semicolon, true}, {"k", DecimalSeparator::Point, {}}, {}};
  EXPECT_EQ(csv_snapshot_json(empty), R"({"source_sha256":"00ff","options":{"delimiter":"semicolon","trim":true},)"
                                      R"("mapping":{"key_column":"k","decimal":"point","columns":[]},"rows":[]})");
  auto back = parse_csv_snapshot_text(kSnapshot);
  ASSERT_TRUE(back);
  EXPECT_EQ(parse_csv_snapshot_text(csv_snapshot_json(*back)), back);
}

TEST(DataSourceWriters, target_members_in_their_order) {
  const SlideId slide{Ulid{0, 1}};
  const ElementId element{Ulid{0, 2}};
  const DataAggregate sum{"amount", AggregateOperation::Sum, {2, DecimalSeparator::Comma}};
  const std::string s = R"("slide":"00000000000000000000000001")";
  const std::string e = R"("element":"00000000000000000000000002")";
  const std::string a =
      R"("aggregate":{"column":"amount","operation":"sum","format":{"decimals":2,"decimal":"comma"}})";
  EXPECT_EQ(data_target_json(DataTarget::Text{slide, element, sum}),
            R"({"kind":"text",)" + s + "," + e + "," + a + "}");
  EXPECT_EQ(data_target_json(DataTarget::TextSlot{slide, "total", sum}),
            R"({"kind":"text_slot",)" + s + R"(,"slot":"total",)" + a + "}");
  EXPECT_EQ(data_target_json(DataTarget::Slot{slide, "people", {{"name", "Name"}, {"age", "Age"}}}),
            R"({"kind":"slot",)" + s + R"(,"slot":"people","columns":{"age":"Age","name":"Name"}})");
  EXPECT_EQ(
      data_target_json(DataTarget::Chart{slide, element, std::nullopt, {{std::nullopt, "y"}, {"x", "y2"}}}),
      R"({"kind":"chart",)" + s + "," + e + R"(,"category":null,"series":[{"x":null,"y":"y"},{"x":"x","y":"y2"}]})");
  EXPECT_EQ(data_target_json(DataTarget::Chart{slide, element, "Month", {}}),
            R"({"kind":"chart",)" + s + "," + e + R"(,"category":"Month","series":[]})");
  EXPECT_EQ(data_target_json(DataTarget::Table{slide, element, {"b", "a"}}),
            R"({"kind":"table",)" + s + "," + e + R"(,"columns":["b","a"]})");
}

}  // namespace
}  // namespace lumivale::core
