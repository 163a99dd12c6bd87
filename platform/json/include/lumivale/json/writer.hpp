// Writing JSON text: a streaming writer for codecs, and the printer of value trees.
//
// `TextWriter` writes one value, compact (no whitespace at all) or pretty (each
// member or element on its own line, two spaces per level, `"key": value`,
// empty objects and arrays as `{}`/`[]`, no final newline):
//
//   TextWriter w(Layout::Pretty);
//   w.begin_object();
//   w.key("a"); w.u64(1);
//   w.key("b"); w.begin_array(); w.end_array();
//   w.end_object();
//   w.text();   // "{\n  \"a\": 1,\n  \"b\": []\n}"
//
// Strings escape `"` and `\`, write U+0008/09/0A/0C/0D as \b \t \n \f \r and the
// other control characters as \u00xx (lower-case hex); `/`, U+007F and non-ASCII
// text are copied as UTF-8. Floats follow number.hpp. `print(value)` writes a
// tree with its object keys in ascending byte order: the canonical compact text,
// or the pretty text of files such as deck.json.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "lumivale/json/value.hpp"

namespace lumivale::json {

enum class Layout : std::uint8_t { Compact, Pretty };

class TextWriter {
 public:
  explicit TextWriter(Layout layout = Layout::Compact);

  Layout layout() const noexcept { return layout_; }

  void begin_object();
  /// The key of the next member; its value is written next.
  void key(std::string_view key);
  void end_object();
  void begin_array();
  void end_array();

  void null();
  void boolean(bool value);
  void u64(std::uint64_t value);
  void i64(std::int64_t value);
  template <std::integral I>
  requires(!std::same_as<I, bool>) void integer(I value) {
    if constexpr (std::is_signed_v<I>) {
      i64(static_cast<std::int64_t>(value));
    } else {
      u64(static_cast<std::uint64_t>(value));
    }
  }
  /// By the 64-bit rule; a non-finite value is written as null.
  void f64(double value);
  /// By the 32-bit rule (0.3f is written 0.3).
  void f32(float value);
  void string(std::string_view value);
  /// One JSON value already encoded, copied byte for byte.
  void raw(std::string_view json);
  /// A value tree, object keys in ascending byte order.
  void value(const Value& value);

  const std::string& text() const& noexcept { return out_; }
  std::string take() && noexcept { return std::move(out_); }

 private:
  void before_value();
  void open(char bracket);
  void close(char bracket);
  void newline_indent(std::size_t depth);

  std::string out_;
  Layout layout_;
  bool after_key_ = false;
  std::vector<bool> has_items_;  // one per open array or object
};

/// Appends `text` as a JSON string, quotes included.
void append_json_string(std::string& out, std::string_view text);

/// The text of a value tree: compact (canonical) or pretty.
std::string print(const Value& value, Layout layout = Layout::Compact);

}  // namespace lumivale::json
