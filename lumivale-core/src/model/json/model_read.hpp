// The reading behind the named model readers, shared by the files that
// define them (model_readers.cpp, small_readers.cpp, template_readers.cpp).
#pragma once

#include <expected>
#include <string_view>

#include "lumivale/json/codec.hpp"

namespace lumivale::core::model_read {

template <class T>
json::Result<T> read(const json::Value& value) {
  return json::from_value<T>(value);
}

// The codec takes both forms; these readers are asked for one of them.
template <class T>
json::Result<T> read_in_form(const json::Value& value, json::Value::Kind form, std::string_view expected) {
  if (value.kind() != form) {
    json::ValueSource source(value);
    return std::unexpected(source.invalid_type(expected));
  }
  return json::from_value<T>(value);
}

}  // namespace lumivale::core::model_read
