// JSON form of a CSV column kind: {"type":"text","required":true|false} or
// {"type":"number"}.
//
// Reading takes the members "type" and "required" first (an object, or the
// array [type, required]) and only then chooses the kind, so a text column must
// state "required" while a number column may carry a boolean, null or nothing
// there, and a malformed "required" is refused for either kind.
#pragma once

#include "lumivale/base/try.hpp"
#include "lumivale/core/model/csv_column_kind.hpp"
#include "lumivale/json/codec.hpp"

namespace lumivale::core::json_forms {

[[nodiscard]] json::Result<CsvColumnKind> read_csv_column_kind(json::Source& source);
void write_csv_column_kind(json::TextWriter& writer, const CsvColumnKind& kind);
json::Value csv_column_kind_value(const CsvColumnKind& kind);

}  // namespace lumivale::core::json_forms

namespace lumivale::json {

template <>
struct Codec<core::CsvColumnKind> {
  [[nodiscard]] static Result<void> read(Source& source, core::CsvColumnKind& out) {
    auto kind = LUMIVALE_TRY(core::json_forms::read_csv_column_kind(source));
    out = kind;
    return {};
  }
  static void write_text(TextWriter& writer, const core::CsvColumnKind& kind) {
    core::json_forms::write_csv_column_kind(writer, kind);
  }
  static Value to_value(const core::CsvColumnKind& kind) { return core::json_forms::csv_column_kind_value(kind); }
};

}  // namespace lumivale::json
