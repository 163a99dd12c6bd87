// JSON kept as written.
//
// `RawJson` holds the exact text of one JSON value and is written back byte for
// byte (pre-encoded member values, stored JSON texts). Read from JSON text it is
// the value's span, inner whitespace and number spelling kept; read from a value
// tree or buffered content it is the compact print. `RawJsonMap` is an object
// whose member values stay raw: a later repeated key wins and it is written with
// its keys sorted.
//
// `OpaqueJson` is a value the program carries without knowing its meaning: its
// text as written plus its tree, so that it can be written back either way. Two
// are equal when their parsed forms are (object keys in byte order, the last of
// repeated keys kept, scalars compared by their spelling: 1 and 1.0 differ, and
// so do 1.5 and 1.50). Its value may nest 128 levels (the value itself is level
// 0); deeper fails with "opaque JSON exceeds the depth limit".
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "lumivale/json/error.hpp"
#include "lumivale/json/value.hpp"

namespace lumivale::json {

class RawJson {
 public:
  /// The JSON text `null`.
  RawJson() : text_("null") {}
  /// Checks that `text` is one JSON value; surrounding whitespace is dropped.
  [[nodiscard]] static Result<RawJson> from_text(std::string_view text);
  /// Wraps text already known to be one JSON value (from a reader's span).
  static RawJson from_checked_text(std::string text) { return RawJson(std::move(text)); }

  const std::string& text() const noexcept { return text_; }
  /// The value the text stands for.
  [[nodiscard]] Result<Value> parse() const;

  friend bool operator==(const RawJson&, const RawJson&) = default;

 private:
  explicit RawJson(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

using RawJsonMap = std::map<std::string, RawJson, std::less<>>;

class OpaqueJson {
 public:
  /// Levels a value may nest: the value is level 0; a part at this level fails.
  static constexpr int kDepthLimit = 128;

  /// `null`.
  OpaqueJson() : text_("null") {}
  /// Checks one JSON value and its depth.
  [[nodiscard]] static Result<OpaqueJson> from_text(std::string_view text);
  /// From a tree; the text is its compact print.
  [[nodiscard]] static Result<OpaqueJson> from_value(const Value& value);

  const std::string& text() const noexcept { return text_; }
  const Value& value() const noexcept { return value_; }

  friend bool operator==(const OpaqueJson& a, const OpaqueJson& b);

 private:
  std::string text_;
  Value value_;
};

/// The message of an opaque value nested too deep.
inline constexpr std::string_view kOpaqueDepthMessage = "opaque JSON exceeds the depth limit";

}  // namespace lumivale::json
