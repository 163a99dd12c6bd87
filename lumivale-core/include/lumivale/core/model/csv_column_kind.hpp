// How the cells of a mapped CSV column are taken: as text, which may be marked
// as required, or as numbers. The "kind" of a data source's column mapping;
// its JSON form is in json/csv_column_kind_json.hpp.
#pragma once

#include <variant>

namespace lumivale::core {

struct CsvTextColumn {
  bool required = false;  // the column is marked as required
  friend bool operator==(const CsvTextColumn&, const CsvTextColumn&) = default;
};

struct CsvNumberColumn {
  friend bool operator==(const CsvNumberColumn&, const CsvNumberColumn&) = default;
};

// Text (required or not) or number: CsvColumnKind::Text{true}, CsvColumnKind::Number{}.
struct CsvColumnKind : std::variant<CsvTextColumn, CsvNumberColumn> {
  using Text = CsvTextColumn;
  using Number = CsvNumberColumn;
  using variant::variant;
};

}  // namespace lumivale::core
