// JSON forms of the data-source records.
//
// Reading is straight from the stored text in one pass: an object (members in
// any order, undeclared ones skipped at any depth, a declared one given twice
// refused, absent required ones reported at the closing brace in declaration
// order) or an array holding every field in declaration order. Enumerations are
// their name as a string or as the one key of an object whose value is null
// ({"tab": null}). Errors end in " at line L column C".
//
//   auto snapshot = parse_csv_snapshot_text(stored);   // "struct Wire" in its messages
//   std::string text = csv_snapshot_json(*snapshot);   // compact, declaration order
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/model/data_source.hpp"
#include "lumivale/core/model/json/csv_column_kind_json.hpp"
#include "lumivale/core/model/json/values_json.hpp"

namespace lumivale::json {

template <>
struct Codec<core::CsvDelimiter> {
  static constexpr auto spellings = spelling_table<core::CsvDelimiter>({{core::CsvDelimiter::Comma, "comma"},
                                                                        {core::CsvDelimiter::Semicolon, "semicolon"},
                                                                        {core::CsvDelimiter::Tab, "tab"}});
};

template <>
struct Codec<core::DecimalSeparator> {
  static constexpr auto spellings = spelling_table<core::DecimalSeparator>(
      {{core::DecimalSeparator::Point, "point"}, {core::DecimalSeparator::Comma, "comma"}});
};

template <>
struct Codec<core::AggregateOperation> {
  static constexpr auto spellings =
      spelling_table<core::AggregateOperation>({{core::AggregateOperation::Sum, "sum"},
                                                {core::AggregateOperation::Mean, "mean"},
                                                {core::AggregateOperation::Min, "min"},
                                                {core::AggregateOperation::Max, "max"},
                                                {core::AggregateOperation::Count, "count"}});
};

template <>
struct Codec<core::CsvOptions> {
  static constexpr std::string_view name = "CsvOptions";
  static constexpr auto fields =
      std::make_tuple(field<&core::CsvOptions::delimiter>("delimiter"), field<&core::CsvOptions::trim>("trim"));
};

template <>
struct Codec<core::CsvColumn> {
  static constexpr std::string_view name = "CsvColumn";
  static constexpr auto fields =
      std::make_tuple(field<&core::CsvColumn::source>("source"), field<&core::CsvColumn::target>("target"),
                      field<&core::CsvColumn::kind>("kind"));
};

template <>
struct Codec<core::CsvMapping> {
  static constexpr std::string_view name = "CsvMapping";
  static constexpr auto fields =
      std::make_tuple(field<&core::CsvMapping::key_column>("key_column"), field<&core::CsvMapping::decimal>("decimal"),
                      field<&core::CsvMapping::columns>("columns"));
};

template <>
struct Codec<core::CsvRow> {
  static constexpr std::string_view name = "Row";
  static constexpr auto fields =
      std::make_tuple(field<&core::CsvRow::key>("key"), field<&core::CsvRow::values>("values"));
};

// The stored form of a snapshot.
template <>
struct Codec<core::CsvSnapshot> {
  static constexpr std::string_view name = "Wire";
  static constexpr auto fields = std::make_tuple(
      field<&core::CsvSnapshot::source_sha256>("source_sha256"), field<&core::CsvSnapshot::options>("options"),
      field<&core::CsvSnapshot::mapping>("mapping"), field<&core::CsvSnapshot::rows>("rows"));
};

template <>
struct Codec<core::AggregateFormat> {
  static constexpr std::string_view name = "AggregateFormat";
  static constexpr auto fields = std::make_tuple(field<&core::AggregateFormat::decimals>("decimals"),
                                                 field<&core::AggregateFormat::decimal>("decimal"));
};

template <>
struct Codec<core::DataAggregate> {
  static constexpr std::string_view name = "DataAggregate";
  static constexpr auto fields = std::make_tuple(field<&core::DataAggregate::column>("column"),
                                                 field<&core::DataAggregate::operation>("operation"),
                                                 field<&core::DataAggregate::format>("format"));
};

// "x" may be absent or null, and is always written (null when absent).
template <>
struct Codec<core::DataSeriesColumns> {
  static constexpr std::string_view name = "DataSeriesColumns";
  static constexpr auto fields =
      std::make_tuple(field<&core::DataSeriesColumns::x>("x"), field<&core::DataSeriesColumns::y>("y"));
};

template <>
struct Codec<core::DataTargetText> {
  static constexpr std::string_view name = "Text";
  static constexpr auto fields =
      std::make_tuple(field<&core::DataTargetText::slide>("slide"), field<&core::DataTargetText::element>("element"),
                      field<&core::DataTargetText::aggregate>("aggregate"));
};

template <>
struct Codec<core::DataTargetTextSlot> {
  static constexpr std::string_view name = "TextSlot";
  static constexpr auto fields =
      std::make_tuple(field<&core::DataTargetTextSlot::slide>("slide"), field<&core::DataTargetTextSlot::slot>("slot"),
                      field<&core::DataTargetTextSlot::aggregate>("aggregate"));
};

template <>
struct Codec<core::DataTargetSlot> {
  static constexpr std::string_view name = "Slot";
  static constexpr auto fields =
      std::make_tuple(field<&core::DataTargetSlot::slide>("slide"), field<&core::DataTargetSlot::slot>("slot"),
                      field<&core::DataTargetSlot::columns>("columns"));
};

// "category" is always written, null when absent.
template <>
struct Codec<core::DataTargetChart> {
  static constexpr std::string_view name = "Chart";
  static constexpr auto fields = std::make_tuple(
      field<&core::DataTargetChart::slide>("slide"), field<&core::DataTargetChart::element>("element"),
      field<&core::DataTargetChart::category>("category"), field<&core::DataTargetChart::series>("series"));
};

template <>
struct Codec<core::DataTargetTable> {
  static constexpr std::string_view name = "Table";
  static constexpr auto fields =
      std::make_tuple(field<&core::DataTargetTable::slide>("slide"), field<&core::DataTargetTable::element>("element"),
                      field<&core::DataTargetTable::columns>("columns"));
};

template <>
struct Codec<core::DataTarget> {
  static constexpr std::string_view name = "DataTarget";
  static constexpr auto tagging = internally_tagged("kind");
  static constexpr auto variants = std::make_tuple(
      struct_variant<core::DataTargetText>("text"), struct_variant<core::DataTargetTextSlot>("text_slot"),
      struct_variant<core::DataTargetSlot>("slot"), struct_variant<core::DataTargetChart>("chart"),
      struct_variant<core::DataTargetTable>("table"));
};

}  // namespace lumivale::json

namespace lumivale::core {

// Whole stored texts: one JSON value, then only whitespace.
[[nodiscard]] json::Result<CsvSnapshot> parse_csv_snapshot_text(std::string_view text);
[[nodiscard]] json::Result<DataAggregate> parse_data_aggregate_text(std::string_view text);
// A JSON array of series columns; an empty array gives no series.
[[nodiscard]] json::Result<std::vector<DataSeriesColumns>> parse_data_series_columns_text(std::string_view text);
[[nodiscard]] json::Result<DataTarget> parse_data_target_text(std::string_view text);

// Compact texts of the records, members in declaration order; a target's
// "kind" comes first.
std::string csv_options_json(const CsvOptions& options);
std::string csv_mapping_json(const CsvMapping& mapping);
std::string csv_column_json(const CsvColumn& column);
std::string csv_column_kind_json(const CsvColumnKind& kind);
std::string csv_snapshot_json(const CsvSnapshot& snapshot);
std::string data_target_json(const DataTarget& target);

}  // namespace lumivale::core
