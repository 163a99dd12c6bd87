// Reading the values of the shared document: every reader goes through these
// helpers. None of them fails or reports anything: an absent entry and an
// entry of an unexpected form both give none, and the caller applies its
// default.
//
// Value forms: plain text (an Any string), number (an Any double; a BigInt is
// not a number), boolean, shared text (a TextRef), JSON text (a plain text
// holding the compact JSON form of a model value), map and array.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lumivale/core/model/values.hpp"
#include "lumivale/ydoc/doc.hpp"

namespace lumivale::crdt {

using OptionalValue = std::optional<ydoc::Value>;

// A copy of a plain text; none for every other form, a shared text included.
std::optional<std::string> text_of_value(const OptionalValue& value);
// The whole content of a shared text; none for every other form.
std::optional<std::string> text_content_of_value(const ydoc::ReadTxn& txn, const OptionalValue& value);
std::optional<double> number_of_value(const OptionalValue& value);
std::optional<bool> bool_of_value(const OptionalValue& value);
std::optional<std::string> read_text_field(const ydoc::ReadTxn& txn, const ydoc::MapRef& map, std::string_view key);
// Exactly the 26-character ULID text.
std::optional<core::Ulid> parse_ulid_text(std::string_view text);

// A plain text parsed whole as the JSON form of T (only JSON white space may
// follow the value). Instantiated for: json::Value (raw), core::ChartLabels,
// core::ElementKind, core::SlotValue, std::vector<core::ThemeSnapshot>,
// core::Ulid (group id), core::Theme, core::Size, core::BackgroundImage,
// core::Background, core::PathData, ChartSeparator, Group.
template <class T>
std::optional<T> read_json_field(const OptionalValue& value);

}  // namespace lumivale::crdt
