// The records a deck keeps about imported CSV data: how the file was read and
// mapped, the snapshot of its rows, and what a binding fills on a slide (its
// target, with the aggregate of a single-value target or the columns of chart
// series). Plain values; their JSON forms are in json/data_source_json.hpp.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "lumivale/core/model/csv_column_kind.hpp"
#include "lumivale/core/model/values.hpp"

namespace lumivale::core {

enum class CsvDelimiter : std::uint8_t { Comma, Semicolon, Tab };

enum class DecimalSeparator : std::uint8_t { Point, Comma };

// How the CSV text was split.
struct CsvOptions {
  CsvDelimiter delimiter = CsvDelimiter::Comma;
  bool trim = false;  // surrounding spaces of cell texts were trimmed
  friend bool operator==(const CsvOptions&, const CsvOptions&) = default;
};

// One mapped column: its name in the CSV text and in the snapshot.
struct CsvColumn {
  std::string source;
  std::string target;
  CsvColumnKind kind;
  friend bool operator==(const CsvColumn&, const CsvColumn&) = default;
};

struct CsvMapping {
  std::string key_column;  // the target of the column that keys the rows
  DecimalSeparator decimal = DecimalSeparator::Point;
  std::vector<CsvColumn> columns;
  friend bool operator==(const CsvMapping&, const CsvMapping&) = default;
};

// One imported row ("Row" in its JSON messages): cell texts by column target.
struct CsvRow {
  std::string key;
  std::map<std::string, std::string> values;
  friend bool operator==(const CsvRow&, const CsvRow&) = default;
};

// What an import kept of a CSV file.
struct CsvSnapshot {
  std::string source_sha256;  // digest text of the imported bytes
  CsvOptions options;
  CsvMapping mapping;
  std::vector<CsvRow> rows;
  friend bool operator==(const CsvSnapshot&, const CsvSnapshot&) = default;
};

enum class AggregateOperation : std::uint8_t { Sum, Mean, Min, Max, Count };

struct AggregateFormat {
  std::uint8_t decimals = 0;
  DecimalSeparator decimal = DecimalSeparator::Point;
  friend bool operator==(const AggregateFormat&, const AggregateFormat&) = default;
};

// The single value a text or text-slot target shows.
struct DataAggregate {
  std::string column;
  AggregateOperation operation = AggregateOperation::Sum;
  AggregateFormat format;
  friend bool operator==(const DataAggregate&, const DataAggregate&) = default;
};

// The columns of one chart series; `x` only for scatter charts.
struct DataSeriesColumns {
  std::optional<std::string> x;
  std::string y;
  friend bool operator==(const DataSeriesColumns&, const DataSeriesColumns&) = default;
};

// A text element shows the aggregate of a column.
struct DataTargetText {
  SlideId slide;
  ElementId element;
  DataAggregate aggregate;
  friend bool operator==(const DataTargetText&, const DataTargetText&) = default;
};

// A template text slot shows the aggregate.
struct DataTargetTextSlot {
  SlideId slide;
  std::string slot;
  DataAggregate aggregate;
  friend bool operator==(const DataTargetTextSlot&, const DataTargetTextSlot&) = default;
};

// A template data slot takes one item per row; `columns` maps item fields to columns.
struct DataTargetSlot {
  SlideId slide;
  std::string slot;
  std::map<std::string, std::string> columns;
  friend bool operator==(const DataTargetSlot&, const DataTargetSlot&) = default;
};

struct DataTargetChart {
  SlideId slide;
  ElementId element;
  std::optional<std::string> category;
  std::vector<DataSeriesColumns> series;
  friend bool operator==(const DataTargetChart&, const DataTargetChart&) = default;
};

struct DataTargetTable {
  SlideId slide;
  ElementId element;
  std::vector<std::string> columns;
  friend bool operator==(const DataTargetTable&, const DataTargetTable&) = default;
};

// What a data binding fills, tagged by "kind" in its JSON form.
struct DataTarget : std::variant<DataTargetText, DataTargetTextSlot, DataTargetSlot, DataTargetChart, DataTargetTable> {
  using Text = DataTargetText;
  using TextSlot = DataTargetTextSlot;
  using Slot = DataTargetSlot;
  using Chart = DataTargetChart;
  using Table = DataTargetTable;
  using variant::variant;
};

}  // namespace lumivale::core
